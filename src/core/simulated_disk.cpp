// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/simulated_disk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace zorvane {
namespace {

constexpr std::size_t kNameMax = 255;

std::size_t NameBegin(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? 0 : slash + 1;
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

unsigned char FoldAscii(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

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
  explicit Folder(std::string_view path) : path_(path.empty() ? std::string(".") : path) {
    path_.reserve(path_.size() + kNameMax + 1);
    if (faccessat(AT_FDCWD, path_.c_str(), W_OK, AT_EACCESS) != 0) writeError = errno;
    list();
  }

  int writeError = 0;  // errno for writing into it, 0 when allowed

  int identify(std::string_view name, FileIdentity& id) {
    const Found found = find(name);
    return identify(found, name, id);
  }

  /// Renames `from` to `to` in memory, never replacing: 0, ENOENT or EEXIST.
  int rename(std::string_view from, std::string_view to, FileIdentity& moved) {
    const Found source = find(from);
    if (const int error = identify(source, from, moved)) return error;
    Found target = find(to);
    FileIdentity taken;
    if (identify(target, to, taken) == 0) return EEXIST;
    if (source.entry != kNone) {
      entries_[source.entry].present = false;
    } else {
      insert(from, source.hash, {0, 0, Other, false, 0});
      target = find(to);  // the index may have grown
    }
    const Type type = moved.regularFile ? Regular : moved.folder ? Directory : Other;
    if (target.entry != kNone) {
      entries_[target.entry] = {entries_[target.entry].offset, entries_[target.entry].length, type,
                                true, moved.inode};
    } else {
      insert(to, target.hash, {0, 0, type, true, moved.inode});
    }
    return 0;
  }

 private:
  static constexpr std::uint32_t kNone = UINT32_MAX;
  enum Type : std::uint8_t { Other, Regular, Directory };

  struct Entry {
    std::uint32_t offset;  // of the name in names_
    std::uint16_t length;
    Type type;
    bool present;
    std::uint64_t inode;
  };

  struct Found {
    std::uint64_t hash;
    std::uint32_t entry;  // kNone when the name is not there
  };

  int identify(const Found& found, std::string_view name, FileIdentity& id) {
    if (found.entry != kNone) {
      const Entry& e = entries_[found.entry];
      if (!e.present) return ENOENT;
      id = FileIdentity();
      id.device = device_;
      id.inode = e.inode;
      id.regularFile = e.type == Regular;
      id.folder = e.type == Directory;
      return 0;
    }
    if (listed_) return ENOENT;
    return RealIdentify(fullPath(name), id);
  }

  void list() {
    struct stat self;
    if (stat(path_.c_str(), &self) != 0) return;
    device_ = self.st_dev;
    DIR* dir = opendir(path_.c_str());
    if (dir == nullptr) return;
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
      entries_.push_back({static_cast<std::uint32_t>(names_.size()),
                          static_cast<std::uint16_t>(name.size()), type, true, entry->d_ino});
      names_.append(name);
    }
    closedir(dir);
    listed_ = true;
    ignoresCase_ = tellIgnoresCase();
    // Indexed once the folder is read and its letter case told (the hash folds letters where
    // case is ignored); with room for a new name per listed one, as a run over the whole folder
    // takes.
    names_.reserve(2 * names_.size());
    reserve(2 * entries_.size());
  }

  // The first listed name with an ASCII letter, asked for with its letters' case swapped: a file
  // there that the listing does not hold means the folder ignores case (the run's rename tells
  // one file under two names the same way: FUSE FAT drivers give each name its own inode number).
  // A folder without such a name has nothing that case could confuse.
  bool tellIgnoresCase() {
    for (const Entry& e : entries_) {
      const std::string_view name(names_.data() + e.offset, e.length);
      if (std::none_of(name.begin(), name.end(), IsAsciiLetter)) continue;
      std::string swapped(name);
      for (char& c : swapped) {
        if (IsAsciiLetter(c)) c ^= 0x20;
      }
      FileIdentity found;
      if (RealIdentify(fullPath(swapped), found) != 0) return false;
      return std::none_of(entries_.begin(), entries_.end(), [&](const Entry& other) {
        return std::string_view(names_.data() + other.offset, other.length) == swapped;
      });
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

  bool same(const Entry& e, std::string_view name) const {
    if (e.length != name.size()) return false;
    const char* stored = names_.data() + e.offset;
    if (!ignoresCase_) return std::equal(name.begin(), name.end(), stored);
    return std::equal(name.begin(), name.end(), stored,
                      [](char a, char b) { return FoldAscii(a) == FoldAscii(b); });
  }

  // Each slot of the index holds the upper half of the name's hash (which also places it) beside
  // its entry + 1, so that a probe reads an entry and its name only when the hashes agree: in a
  // folder of 100,000 names every read elsewhere is a cache miss.
  static std::uint32_t tag(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32); }

  Found find(std::string_view name) const {
    const std::uint64_t h = hash(name);
    if (index_.empty()) return {h, kNone};
    const std::size_t mask = index_.size() - 1;
    for (std::size_t at = tag(h) & mask; index_[at] != 0; at = (at + 1) & mask) {
      if (tag(index_[at]) != tag(h)) continue;
      const auto k = static_cast<std::uint32_t>((index_[at] & 0xFFFFFFFFull) - 1);
      if (same(entries_[k], name)) return {h, k};
    }
    return {h, kNone};
  }

  void insert(std::string_view name, std::uint64_t h, Entry entry) {
    if (2 * (entries_.size() + 1) > index_.size()) reserve(std::max<std::size_t>(8, index_.size()));
    entry.offset = static_cast<std::uint32_t>(names_.size());
    entry.length = static_cast<std::uint16_t>(name.size());
    names_.append(name);
    entries_.push_back(entry);
    place((h & 0xFFFFFFFF00000000ull) | entries_.size());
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
    entries_.reserve(count);
    index_.assign(size, 0);
    for (std::uint32_t k = 0; k < entries_.size(); ++k) {
      const Entry& e = entries_[k];
      place((hash({names_.data() + e.offset, e.length}) & 0xFFFFFFFF00000000ull) | (k + 1ull));
    }
  }

  std::string path_;
  std::string fullPath_;
  std::uint64_t device_ = 0;
  bool listed_ = false;
  bool ignoresCase_ = false;
  std::string names_;                 // every name, one after the other
  std::vector<Entry> entries_;        // in the order listed, then added
  std::vector<std::uint64_t> index_;  // open-addressed: slot(), 0 when free
};

SimulatedDisk::SimulatedDisk() = default;
SimulatedDisk::~SimulatedDisk() = default;

SimulatedDisk::Folder& SimulatedDisk::folder(std::string_view folderPath) {
  if (last_ != nullptr && lastPath_ == folderPath) return *last_;
  auto [it, added] = folders_.try_emplace(std::string(folderPath));
  if (added) it->second = std::make_unique<Folder>(folderPath);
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

int SimulatedDisk::rename(const std::string& from, const std::string& to, FileIdentity& renamed) {
  const std::size_t begin = NameBegin(from);
  const std::string_view fromName = std::string_view(from).substr(begin);
  const std::string_view toName = std::string_view(to).substr(NameBegin(to));
  if (NameBegin(to) != begin || to.compare(0, begin, from, 0, begin) != 0) return EXDEV;
  for (const std::string_view name : {fromName, toName}) {
    if (name.empty() || name == "." || name == "..") return EINVAL;
  }
  if (toName.size() > kNameMax) return ENAMETOOLONG;
  Folder& f = folder(std::string_view(from).substr(0, begin));
  if (f.writeError != 0) return f.writeError;
  return f.rename(fromName, toName, renamed);
}

}  // namespace zorvane
