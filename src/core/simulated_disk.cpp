// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/simulated_disk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "core/ascii_case.h"
#include "core/path_parts.h"
#include "core/rename_errors.h"
#include "core/resident_memory.h"

namespace zorvane {
namespace {

constexpr std::size_t kNameMax = 255;

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

int RealIdentify(const std::string& path, FileIdentity& id) {
  return IdentifyAt(AT_FDCWD, path.c_str(), id);
}

}  // namespace

// The names of one folder: every name it held when first asked about (read with one listing,
// as the walk reads it: a look-up per name costs a system call, several times the whole
// listing's share), with the renames recorded since. A folder that cannot be listed keeps only
// the renames and asks the real disk for the rest.
class SimulatedDisk::Folder {
 public:
  /// Lists the folder at once. `knownWords`: the room at least its names will take (the plan's
  /// files in it), so that a big folder's names go into one block made at the start instead of
  /// one grown and copied while it is read. `expected`: the folder the search walked at this
  /// path, when it told of one.
  Folder(std::string_view path, std::size_t knownWords,
         const std::optional<FolderIdentity>& expected)
      : path_(path.empty() ? std::string(".") : path) {
    path_.reserve(path_.size() + kNameMax + 1);
    if (faccessat(AT_FDCWD, path_.c_str(), W_OK, AT_EACCESS) != 0) writeError = errno;
    list(knownWords, expected);
  }

  /// The room `name` takes among a folder's names.
  static std::size_t WordsFor(std::string_view name) {
    return kRecordWords + (name.size() + 7) / 8;
  }

  int writeError = 0;  // errno for writing into it, 0 when allowed
  // The path leads to another folder than the one the search walked: nothing in it is renamed
  // or looked at.
  bool changedSinceSearch = false;

  int identify(std::string_view name, FileIdentity& id) {
    if (changedSinceSearch) return kFolderChangedSinceSearch;
    const Found found = find(name);
    return identify(found, name, id);
  }

  /// Asks for the index slots where `from` and `to` are looked up first and, for the `from` of
  /// a few hints before (its slot in the caches by now), for the record the slot points to.
  /// (GCC counts a function that does nothing but prefetch as one without effect, and drops its
  /// calls; this one keeps the hints' tags.)
  void prefetch(std::string_view from, std::string_view to) {
    if (index_.empty()) return;
    const std::size_t mask = index_.size() - 1;
    const std::uint64_t fromHash = hash(from);
    __builtin_prefetch(&index_[tag(fromHash) & mask]);
    __builtin_prefetch(&index_[tag(hash(to)) & mask]);
    std::uint32_t& earlier = hinted_[hints_++ % hinted_.size()];
    for (std::size_t at = earlier & mask; index_[at] != 0; at = (at + 1) & mask) {
      if (tag(index_[at]) != earlier) continue;
      __builtin_prefetch(&words_[(index_[at] & 0xFFFFFFFFull) - 1]);
      break;
    }
    earlier = tag(fromHash);
  }

  /// Renames `from` to `to` in memory, never replacing: 0, or the refusal the system gives first.
  /// A read-only file system (EROFS) is told before the names are looked up; a folder closed to
  /// writing (EACCES, or EPERM for an immutable one) after them, so that a missing file (ENOENT)
  /// or a taken name (EEXIST) is what is said then.
  int rename(std::string_view from, std::string_view to, FileIdentity& moved) {
    if (writeError != 0 && writeError != EACCES && writeError != EPERM) return writeError;
    const Found source = find(from);
    if (const int error = identify(source, from, moved)) return error;
    Found target = find(to);
    FileIdentity taken;
    if (identify(target, to, taken) == 0) return EEXIST;
    if (writeError != 0) return writeError;
    // Files only: the run's disk puts a folder back at once and refuses it.
    if (moved.folder) return EISDIR;
    if (source.at != kNone) {
      Record gone = record(source.at);
      gone.present = false;
      store(source.at, gone);
    } else {
      add(from, source.hash, {0, 0, Other, false});
      target = find(to);  // where case is ignored, `from` may be the name just added
    }
    const Record now{moved.inode, static_cast<std::uint16_t>(to.size()),
                     moved.regularFile ? Regular
                     : moved.folder    ? Directory
                                       : Other,
                     true};
    if (target.at != kNone) {
      store(target.at, now);
    } else {
      add(to, target.hash, now);
    }
    return 0;
  }

 private:
  static constexpr std::uint32_t kNone = UINT32_MAX;
  enum Type : std::uint8_t { Other, Regular, Directory };

  // Each name is kept right after a record of what is known of it, so that a look-up that finds
  // the name reads one place in memory and not two: in a folder of 100,000 names each of those
  // reads misses the caches.
  struct Record {
    std::uint64_t inode;
    std::uint16_t length;
    Type type;
    bool present;
  };
  static_assert(sizeof(Record) % sizeof(std::uint64_t) == 0);
  static constexpr std::size_t kRecordWords = sizeof(Record) / sizeof(std::uint64_t);

  struct Found {
    std::uint64_t hash;
    std::uint32_t at;  // the record's place in words_, kNone when the name is not there
  };

  Record record(std::uint32_t at) const {
    Record r;
    std::memcpy(&r, &words_[at], sizeof r);
    return r;
  }
  void store(std::uint32_t at, const Record& r) { std::memcpy(&words_[at], &r, sizeof r); }
  std::string_view name(std::uint32_t at) const {
    return {reinterpret_cast<const char*>(&words_[at + kRecordWords]), record(at).length};
  }
  // The record after the one at `at`, in the order they were added.
  std::uint32_t next(std::uint32_t at) const {
    return at + static_cast<std::uint32_t>(kRecordWords + (record(at).length + 7) / 8);
  }

  int identify(const Found& found, std::string_view name, FileIdentity& id) {
    if (found.at != kNone) {
      const Record r = record(found.at);
      if (!r.present) return ENOENT;
      id = FileIdentity();
      id.device = device_;
      id.inode = r.inode;
      id.regularFile = r.type == Regular;
      id.folder = r.type == Directory;
      return 0;
    }
    if (listed_) return ENOENT;
    return RealIdentify(fullPath(name), id);
  }

  void list(std::size_t knownWords, const std::optional<FolderIdentity>& expected) {
    struct stat self;
    if (stat(path_.c_str(), &self) != 0) return;
    device_ = self.st_dev;
    if (expected && (self.st_dev != expected->device || self.st_ino != expected->inode)) {
      changedSinceSearch = true;
      return;
    }
    DIR* dir = opendir(path_.c_str());
    if (dir == nullptr) return;
    // With room for a new name per listed one, as a run over the whole folder takes (below).
    ReserveResident(words_, 2 * knownWords);
    while (const dirent* entry = readdir(dir)) {
      const std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      Type type = entry->d_type == DT_REG ? Regular : entry->d_type == DT_DIR ? Directory : Other;
      if (entry->d_type == DT_UNKNOWN) {
        struct stat st;
        if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
          type = S_ISREG(st.st_mode) ? Regular : S_ISDIR(st.st_mode) ? Directory : Other;
        }
      }
      append(name, {entry->d_ino, static_cast<std::uint16_t>(name.size()), type, true});
    }
    closedir(dir);
    listed_ = true;
    ignoresCase_ = tellIgnoresCase();
    // Indexed once the folder is read and its letter case told (the hash folds letters where
    // case is ignored); with room for a new name per listed one, as a run over the whole folder
    // takes.
    ReserveResident(words_, words_.size());
    reserve(2 * count_);
  }

  // The first listed name with an ASCII letter, asked for with its letters' case swapped: a file
  // there that the listing does not hold means the folder ignores case (the run's rename tells
  // one file under two names the same way: FUSE FAT drivers give each name its own inode number).
  // A folder without such a name has nothing that case could confuse.
  bool tellIgnoresCase() {
    for (std::uint32_t at = 0; at < words_.size(); at = next(at)) {
      if (std::none_of(name(at).begin(), name(at).end(), IsAsciiLetter)) continue;
      std::string swapped(name(at));
      for (char& c : swapped) {
        if (IsAsciiLetter(c)) c ^= 0x20;
      }
      FileIdentity found;
      if (RealIdentify(fullPath(swapped), found) != 0) return false;
      for (std::uint32_t other = 0; other < words_.size(); other = next(other)) {
        if (name(other) == swapped) return false;
      }
      return true;
    }
    return false;
  }

  const std::string& fullPath(std::string_view name) {
    fullPath_.assign(path_);
    if (fullPath_.back() != '/') fullPath_ += '/';
    fullPath_ += name;
    return fullPath_;
  }

  std::uint64_t hash(std::string_view name) const {
    std::uint64_t h = 14695981039346656037ull;
    for (const char c : name) {
      const unsigned char byte = ignoresCase_ ? FoldAscii(c) : static_cast<unsigned char>(c);
      h = (h ^ byte) * 1099511628211ull;
    }
    return h;
  }

  bool same(std::uint32_t at, std::string_view wanted) const {
    const std::string_view stored = name(at);
    if (stored.size() != wanted.size()) return false;
    return ignoresCase_ ? SameIgnoringAsciiCase(stored, wanted) : stored == wanted;
  }

  // Each slot of the index holds the upper half of the name's hash (which also places it) beside
  // its record's place + 1, so that a probe reads a record and its name only when the hashes
  // agree.
  static std::uint32_t tag(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32); }

  Found find(std::string_view name) const {
    const std::uint64_t h = hash(name);
    if (index_.empty()) return {h, kNone};
    const std::size_t mask = index_.size() - 1;
    for (std::size_t at = tag(h) & mask; index_[at] != 0; at = (at + 1) & mask) {
      if (tag(index_[at]) != tag(h)) continue;
      const auto k = static_cast<std::uint32_t>((index_[at] & 0xFFFFFFFFull) - 1);
      if (same(k, name)) return {h, k};
    }
    return {h, kNone};
  }

  // Keeps `name` with its record, unindexed; returns its place.
  std::uint32_t append(std::string_view name, Record r) {
    const std::size_t words = WordsFor(name);
    if (words_.size() + words >= kNone) throw std::length_error("too many names in one folder");
    ReserveResident(words_, words);
    const auto at = static_cast<std::uint32_t>(words_.size());
    words_.resize(words_.size() + words);
    r.length = static_cast<std::uint16_t>(name.size());
    store(at, r);
    std::memcpy(&words_[at + kRecordWords], name.data(), name.size());
    ++count_;
    return at;
  }

  void add(std::string_view name, std::uint64_t h, Record r) {
    if (2 * (count_ + 1) > index_.size()) reserve(std::max<std::size_t>(8, index_.size()));
    place((h & 0xFFFFFFFF00000000ull) | (append(name, r) + 1ull));
  }

  void place(std::uint64_t slot) {
    const std::size_t mask = index_.size() - 1;
    std::size_t at = tag(slot) & mask;
    while (index_[at] != 0) at = (at + 1) & mask;
    index_[at] = slot;
  }

  // An index for `count` names at most half full.
  void reserve(std::size_t count) {
    std::size_t size = 16;
    while (size < 2 * count) size *= 2;
    if (size <= index_.size()) return;
    index_.clear();  // nothing of the old index is copied
    ReserveResident(index_, size);
    index_.assign(size, 0);
    // Each name's slot is asked for a few names before it is placed: in a folder of 100,000
    // names the index is far bigger than the caches, and each placing would wait for memory.
    std::array<std::uint64_t, 8> coming;
    std::size_t hashed = 0;
    for (std::uint32_t at = 0; at < words_.size(); at = next(at), ++hashed) {
      const std::uint64_t slot = (hash(name(at)) & 0xFFFFFFFF00000000ull) | (at + 1ull);
      __builtin_prefetch(&index_[tag(slot) & (size - 1)]);
      std::uint64_t& kept = coming[hashed % coming.size()];
      if (hashed >= coming.size()) place(kept);
      kept = slot;
    }
    for (std::size_t k = hashed - std::min(hashed, coming.size()); k < hashed; ++k) {
      place(coming[k % coming.size()]);
    }
  }

  std::string path_;
  std::string fullPath_;
  std::uint64_t device_ = 0;
  bool listed_ = false;
  bool ignoresCase_ = false;
  std::vector<std::uint64_t> words_;       // each name after its Record, from an 8-byte boundary
  std::size_t count_ = 0;                  // names in words_
  std::vector<std::uint64_t> index_;       // open-addressed: tag and place + 1, 0 when free
  std::array<std::uint32_t, 8> hinted_{};  // the tags of the last names prefetch() was given
  std::size_t hints_ = 0;
};

SimulatedDisk::SimulatedDisk() = default;

SimulatedDisk::~SimulatedDisk() {
  if (!reader_.joinable()) return;
  stopReading_ = true;
  reader_.join();
}

void SimulatedDisk::expectFolders(
    std::function<const FolderIdentity*(std::string_view folder)> expected) {
  expected_ = std::move(expected);
}

std::optional<FolderIdentity> SimulatedDisk::expectedFolder(std::string_view folderPath) const {
  const FolderIdentity* expected = expected_ ? expected_(folderPath) : nullptr;
  return expected ? std::optional<FolderIdentity>(*expected) : std::nullopt;
}

void SimulatedDisk::listAhead(PathListView sources,
                              const std::function<bool(std::size_t)>& isChecked) {
  if (reader_.joinable() || !aheadPaths_.empty()) return;
  std::unordered_map<std::string_view, std::size_t> seen;  // views into `sources`: their place
  std::vector<std::size_t> knownWords;                     // the checked names' room, per folder
  std::size_t k = 0;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    if (!isChecked(i)) continue;
    const std::string_view path = sources[i];
    const std::size_t nameBegin = NameBegin(path);
    const std::string_view folderPath = path.substr(0, nameBegin);
    if (aheadPaths_.empty() || aheadPaths_[k] != folderPath) {
      const auto [place, added] = seen.emplace(folderPath, aheadPaths_.size());
      if (added) {
        aheadPaths_.emplace_back(folderPath);
        knownWords.push_back(0);
      }
      k = place->second;
    }
    knownWords[k] += Folder::WordsFor(path.substr(nameBegin));
  }
  if (aheadPaths_.empty()) return;
  for (k = 0; k < aheadPaths_.size(); ++k) aheadPlace_.emplace(aheadPaths_[k], k);
  ahead_ = std::make_unique<Ahead[]>(aheadPaths_.size());
  for (k = 0; k < aheadPaths_.size(); ++k) {
    ahead_[k].knownWords = knownWords[k];
    ahead_[k].expected = expectedFolder(aheadPaths_[k]);
  }
  reader_ = std::thread([this] { readAhead(); });
}

void SimulatedDisk::list(Ahead& ahead, const std::string& path) {
  try {
    ahead.folder = std::make_unique<Folder>(path, ahead.knownWords, ahead.expected);
  } catch (...) {
    ahead.error = std::current_exception();
  }
  ahead.state.store(kListed, std::memory_order_release);
  ahead.state.notify_all();
}

bool SimulatedDisk::claimAndList(std::size_t k) {
  std::uint8_t unclaimed = kUnclaimed;
  if (!ahead_[k].state.compare_exchange_strong(unclaimed, kClaimed)) return false;
  list(ahead_[k], aheadPaths_[k]);
  return true;
}

void SimulatedDisk::readAhead() {
  for (std::size_t k = 0; k < aheadPaths_.size() && !stopReading_; ++k) claimAndList(k);
}

std::unique_ptr<SimulatedDisk::Folder> SimulatedDisk::listed(std::string_view folderPath) {
  const auto place = aheadPlace_.find(folderPath);
  if (place == aheadPlace_.end()) {
    return std::make_unique<Folder>(folderPath, 0, expectedFolder(folderPath));
  }
  Ahead& ahead = ahead_[place->second];
  // Unclaimed: the reader is behind, and this thread lists it at once.
  if (!claimAndList(place->second)) {
    // The reader is listing it now. Meanwhile this thread lists the next folders nobody has
    // claimed (the plan asks for them next), so that the two threads list side by side; with
    // none left it waits for the reader.
    std::size_t next = place->second + 1;
    while (ahead.state.load(std::memory_order_acquire) != kListed) {
      while (next < aheadPaths_.size() && !claimAndList(next)) ++next;
      if (next == aheadPaths_.size()) ahead.state.wait(kClaimed, std::memory_order_acquire);
    }
  }
  if (ahead.error) std::rethrow_exception(ahead.error);
  return std::move(ahead.folder);
}

SimulatedDisk::Folder& SimulatedDisk::folder(std::string_view folderPath) {
  if (last_ != nullptr && lastPath_ == folderPath) return *last_;
  std::string key(folderPath);
  auto it = folders_.find(key);
  // Listed before it is kept: a folder that could not be made leaves no entry behind.
  if (it == folders_.end()) it = folders_.emplace(std::move(key), listed(folderPath)).first;
  lastPath_ = folderPath;
  last_ = it->second.get();
  return *last_;
}

int SimulatedDisk::identify(const std::string& path, FileIdentity& id) {
  const std::size_t begin = NameBegin(path);
  const std::string_view name = std::string_view(path).substr(begin);
  if (name.empty()) return RealIdentify(path, id);
  return folder(std::string_view(path).substr(0, begin)).identify(name, id);
}

void SimulatedDisk::willRename(std::string_view from, std::string_view to) {
  const std::size_t begin = NameBegin(from);
  if (last_ == nullptr || from.substr(0, begin) != lastPath_) return;
  last_->prefetch(from.substr(begin), to.substr(NameBegin(to)));
}

int SimulatedDisk::rename(const std::string& from, const std::string& to, FileIdentity& renamed) {
  const std::size_t begin = NameBegin(from);
  const std::string_view fromName = std::string_view(from).substr(begin);
  const std::size_t toBegin = NameBegin(to);
  const std::string_view toName = std::string_view(to).substr(toBegin);
  if (toBegin != begin || to.compare(0, begin, from, 0, begin) != 0) return EXDEV;
  for (const std::string_view name : {fromName, toName}) {
    if (name.empty() || name == "." || name == "..") return EINVAL;
  }
  // The run's disk opens the folder before it tries the new name.
  Folder& in = folder(std::string_view(from).substr(0, begin));
  if (in.changedSinceSearch) return kFolderChangedSinceSearch;
  if (toName.size() > kNameMax) return ENAMETOOLONG;
  return in.rename(fromName, toName, renamed);
}

}  // namespace zorvane
