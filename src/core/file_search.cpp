// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/file_search.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "core/dir_listing.h"
#include "core/file_mask.h"
#include "core/natural_order.h"

namespace zorvane {
namespace {

// Folders kept open at once below the root. Every folder on the way down stays open so that its
// next subfolder can be opened relative to it (paths may exceed PATH_MAX); beyond this many, those
// nearest the root are closed, and opened again name by name when the walk climbs back to them.
// This keeps a deep tree from running the process out of descriptors.
constexpr std::size_t kMaxOpenFolders = 64;

// How a folder that cannot be opened or listed affects the walk. A subfolder that vanished or was
// replaced since its parent was listed (ENOENT, ENOTDIR, ELOOP: now a symbolic link), or that we
// may not read (EACCES, EPERM), counts as empty and the walk goes on. Anything else (EIO, EMFILE,
// ENOMEM, ...) means the walk can no longer be trusted to be complete, so it ends.
bool CountsAsEmpty(int error) {
  return error == ENOENT || error == ENOTDIR || error == ELOOP || error == EACCES || error == EPERM;
}

// The first 16 bytes at `bytes` (of which `valid` belong to the key) as a big-endian number,
// zero-padded: comparing such numbers compares those bytes as a key comparison would.
unsigned __int128 KeyHead(const char* bytes, std::size_t valid) {
  unsigned __int128 value;
  std::memcpy(&value, bytes, sizeof value);
  value = __builtin_bswap128(value);
  if (valid >= 16) return value;
  // The shift by 128 that a key of no bytes would need is undefined: no bytes, no head.
  return valid == 0 ? 0 : value & (~static_cast<unsigned __int128>(0) << (8 * (16 - valid)));
}

std::string NormalisedRoot(std::string root) {
  while (root.size() > 1 && root.back() == '/' && root[root.size() - 2] == '/') root.pop_back();
  if (root.empty() || root.back() != '/') root += '/';
  return root;
}

// Sort record of one entry. The first 16 key bytes (big-endian, zero-padded) decide most
// comparisons; only a longer key is kept whole, for ties. What the scan needs to know of the
// entry was decided while the folder was read in the system's order: in natural order its name
// is touched only for a file found, a folder to walk or an entry of unknown type.
struct SortItem {
  unsigned __int128 head;
  std::uint32_t keyOffset;  // where the whole key is kept, when it is longer than its head
  std::uint32_t keyLength;
  std::uint32_t nameOffset;
  std::uint16_t nameLength;
  EntryType type;
  std::uint8_t flags;  // kHidden, kMatches
};
constexpr std::size_t kHeadBytes = sizeof(unsigned __int128);
constexpr std::uint8_t kHidden = 1;   // the name starts with '.'
constexpr std::uint8_t kMatches = 2;  // the name matches a mask (asked of every entry but folders)

}  // namespace

struct FileSearch::Buffers {
  FolderReader reader;          // the folder being scanned, its names among its records
  std::string keys;             // the sort keys longer than their head, with room to spare
  std::vector<SortItem> order;  // the folder's entries, put in natural order

  std::size_t capacityBytes() const {
    return reader.capacityBytes() + keys.capacity() + order.capacity() * sizeof(SortItem);
  }
};

namespace {

class Walker {
 public:
  Walker(FileSearch& owner, const bool& aborted, FileSearch::Failure& failure, FolderReader& reader,
         std::string& keys, std::vector<SortItem>& order)
      : owner_(owner),
        aborted_(aborted),
        failure_(failure),
        reader_(reader),
        keys_(keys),
        order_(order) {
    for (const std::string& mask : owner.fileMasks) masks_.emplace_back(mask);
    includeSubfolders_ = owner.subfolders == Subfolders::Include;
  }

  bool Run();

 private:
  struct Level {
    FolderHandle folder;         // closed while far above the current folder
    std::size_t pathLength = 0;  // this folder's path is path_.substr(0, pathLength)
    std::string subfolders;      // remembered subfolder names, each followed by a NUL byte
    std::size_t next = 0;        // offset of the next subfolder to walk in `subfolders`
  };
  enum class Next { Go, End };

  void BeginScanDir() {
    if (owner_.onFolderEntered) owner_.onFolderEntered(path_);
  }
  Next Progress() {
    if (owner_.onProgress) owner_.onProgress();
    return aborted_ ? Next::End : Next::Go;
  }
  bool Matches(std::string_view name) const {
    for (const FileMask& mask : masks_) {
      if (mask.Matches(name)) return true;
    }
    return false;
  }

  Next Scan(Level& level);
  void Visit(Level& level, const SortItem& item, bool& folderReported);
  void FinishStoppedFolder(Level& level, std::size_t stopAt, std::size_t visited,
                           bool& folderReported);
  void ReportFolder(const Level& level);
  int ListFolder(const FolderHandle& folder);
  SortItem Record(std::uint32_t nameOffset, std::string_view name, EntryType type,
                  std::uint8_t flags);
  void Sort(std::vector<SortItem>::iterator begin, std::vector<SortItem>::iterator end);
  std::string_view NameOf(const SortItem& item) const {
    return reader_.nameAt(item.nameOffset, item.nameLength);
  }
  // Natural order of two records. Both words at once, and no second test unless the heads are
  // equal: the heads of names of one pattern often share their first 8 bytes, and then a test
  // of those alone mispredicts.
  bool Less(const SortItem& a, const SortItem& b) const {
    if (a.head < b.head) return true;
    if (a.head > b.head) return false;
    return TailLess(a, b);
  }
  [[gnu::noinline]] bool TailLess(const SortItem& a, const SortItem& b) const;
  int OpenTop(const FolderHandle*& folder, std::size_t& failedPathLength);
  void CloseFarFolders();
  // The walk ends here for `error`, in the folder path_ names (or the one of its first
  // `pathLength` bytes).
  void Fail(int error, std::size_t pathLength = std::string::npos) {
    failure_ = {path_.substr(0, pathLength), error};
  }

  FileSearch& owner_;
  const bool& aborted_;
  FileSearch::Failure& failure_;
  std::vector<FileMask> masks_;
  bool includeSubfolders_ = false;

  std::vector<Level> levels_;  // the root, then each folder on the way down
  std::size_t firstOpen_ = 1;  // the root and levels_[firstOpen_..] are open, no others
  std::string path_;           // the path of the folder being entered or scanned
  // The search's buffers, reused for every folder.
  FolderReader& reader_;
  std::string& keys_;
  std::size_t usedKeys_ = 0;
  std::vector<SortItem>& order_;
  // order_ holds first the folder's entries to look at, in natural order, then those that are
  // neither a folder, of unknown type nor a match, in the system's order: they are only counted.
  std::size_t looked_ = 0;
};

bool Walker::Run() {
  path_ = NormalisedRoot(owner_.rootFolder);
  BeginScanDir();
  levels_.emplace_back();
  if (const int error = levels_[0].folder.open(path_); error != 0) {
    // A root that is there but may not be read is an empty folder; one that is missing or is not
    // a folder leaves nothing to walk; any other failure ends the walk. Nothing is found.
    if (error == EACCES || error == EPERM) return true;
    if (error != ENOENT && error != ENOTDIR) Fail(error);
    return false;
  }
  levels_[0].pathLength = path_.size();
  if (Scan(levels_[0]) == Next::End) return false;

  while (!levels_.empty()) {
    Level& top = levels_.back();
    if (top.next == top.subfolders.size()) {
      levels_.pop_back();
      firstOpen_ = std::max<std::size_t>(1, std::min(firstOpen_, levels_.size()));
      continue;
    }
    const char* name = top.subfolders.data() + top.next;
    const std::size_t nameLength = std::strlen(name);
    top.next += nameLength + 1;
    path_.resize(top.pathLength);
    path_.append(name, nameLength);
    path_ += '/';
    BeginScanDir();

    const FolderHandle* parent = nullptr;
    Level child;
    std::size_t failedPathLength = path_.size();  // this folder, or one above opened again
    int error = OpenTop(parent, failedPathLength);
    if (error == 0) error = child.folder.openChild(*parent, name);
    if (error != 0) {
      if (CountsAsEmpty(error)) continue;
      Fail(error, failedPathLength);
      return false;
    }
    child.pathLength = path_.size();
    levels_.push_back(std::move(child));
    CloseFarFolders();
    if (Scan(levels_.back()) == Next::End) return false;
  }
  return true;
}

Walker::Next Walker::Scan(Level& level) {
  if (const int error = ListFolder(level.folder); error != 0) {
    // A folder removed after it was opened lists as empty here, but some file systems answer
    // ENOENT: it vanished, like one that could not be opened. Any other failure, even part
    // way through the listing, ends the walk.
    if (error == ENOENT) return Next::Go;
    Fail(error);
    return Next::End;
  }

  // "." and ".." are examined like every entry (the listing drops them), and lead to nothing.
  if (Progress() == Next::End || Progress() == Next::End) return Next::End;
  // Every entry has its progress event before it is looked at, in natural order. Those never
  // looked at (they lead to nothing) have theirs first, which changes nothing unless the walk is
  // stopped in this folder; then the entries that came before the stop in natural order are
  // looked at as they would have been.
  bool folderReported = false;
  const std::size_t counted = order_.size() - looked_;
  for (std::size_t k = 0; k < counted; ++k) {
    if (Progress() == Next::End) {
      FinishStoppedFolder(level, k, 0, folderReported);
      return Next::End;
    }
  }
  for (std::size_t j = 0; j < looked_; ++j) {
    if (Progress() == Next::End) {
      FinishStoppedFolder(level, counted + j, j, folderReported);
      return Next::End;
    }
    Visit(level, order_[j], folderReported);
  }
  return Next::Go;
}

void Walker::Visit(Level& level, const SortItem& item, bool& folderReported) {
  EntryType type = item.type;
  if (type == EntryType::Unknown) {
    type = entryTypeOf(level.folder, NameOf(item).data());
    // An entry that cannot be examined (it vanished meanwhile) is taken for a file: the
    // listing said it was there, and a file is what the user may be looking for.
    if (type == EntryType::Unknown) type = EntryType::File;
  }
  // Hidden means the name starts with '.'; system means neither a regular file, a folder nor
  // a symbolic link (a device, fifo or socket). Entries both hidden and system are left out;
  // no folder is system, so every folder is entered and every hidden regular file reported.
  if (type == EntryType::Folder) {
    if (includeSubfolders_) {
      level.subfolders.append(reader_.nameAt(item.nameOffset, item.nameLength + 1u));
    }
  } else if ((item.flags & kMatches) != 0 &&
             !((item.flags & kHidden) != 0 && type == EntryType::Special)) {
    if (!folderReported) {
      folderReported = true;
      ReportFolder(level);
    }
    // path_ names the folder being scanned; the found path is it and the name, for a moment.
    path_ += NameOf(item);
    if (owner_.onFileFound) owner_.onFileFound(path_);
    path_.resize(level.pathLength);
  }
}

// The walk was stopped at the progress event of the entry that comes `stopAt` entries into the
// folder in natural order, with the first `visited` entries to look at already looked at: looks
// at the others that come before it. Rare, so the counted entries are put in order only now.
void Walker::FinishStoppedFolder(Level& level, std::size_t stopAt, std::size_t visited,
                                 bool& folderReported) {
  const auto counted = order_.begin() + static_cast<std::ptrdiff_t>(looked_);
  for (auto item = counted; item != order_.end(); ++item) {
    *item = Record(item->nameOffset, NameOf(*item), item->type, item->flags);
  }
  Sort(counted, order_.end());
  const auto less = [this](const SortItem& a, const SortItem& b) { return Less(a, b); };
  for (std::size_t j = visited; j < looked_; ++j) {
    // Its place among all entries: the entries to look at before it, and the counted ones.
    const auto countedBefore = static_cast<std::size_t>(
        std::lower_bound(counted, order_.end(), order_[j], less) - counted);
    if (j + countedBefore >= stopAt) break;
    Visit(level, order_[j], folderReported);
  }
}

void Walker::ReportFolder(const Level& level) {
  if (!owner_.onFolderFound) return;
  // Asked once per folder that holds a match, so that a rename run can tell later whether the
  // path still leads to this folder.
  struct stat st;
  FolderIdentity identity;
  if (fstat(level.folder.fd(), &st) == 0) identity = {st.st_dev, st.st_ino};
  owner_.onFolderFound(path_, identity);
}

// Reads the folder into the buffers and puts its entries in natural order. Returns 0 or the
// errno of a listing that could not be read whole.
int Walker::ListFolder(const FolderHandle& folder) {
  if (const int error = reader_.read(folder); error != 0) return error;
  // Every entry's record at once, so that a big folder's records are not moved as they come:
  // those to look at from the front, the counted ones from the back.
  order_.resize(reader_.size());
  std::size_t front = 0;
  std::size_t back = order_.size();
  usedKeys_ = 0;
  reader_.forEach([&](std::uint32_t nameOffset, std::string_view name, EntryType type) {
    std::uint8_t flags = name[0] == '.' ? kHidden : 0;
    if (type != EntryType::Folder && Matches(name)) flags |= kMatches;
    if (type == EntryType::Folder || type == EntryType::Unknown || (flags & kMatches) != 0) {
      order_[front++] = Record(nameOffset, name, type, flags);
    } else {
      // Only counted: no key unless the walk is stopped in this folder.
      order_[--back] = {0, 0, 0, nameOffset, static_cast<std::uint16_t>(name.size()), type, flags};
    }
  });
  looked_ = front;
  const auto counted = order_.begin() + static_cast<std::ptrdiff_t>(looked_);
  // The system lists in no useful order and the numbering of renamed files follows the reported
  // order, so every folder is put in natural order once, here.
  Sort(order_.begin(), counted);
  return 0;
}

// The sort record of a listed entry, its key written after the keys so far.
SortItem Walker::Record(std::uint32_t nameOffset, std::string_view name, EntryType type,
                        std::uint8_t flags) {
  // Room for the longest key the name can give, and for the whole head read past its end.
  const std::size_t room = usedKeys_ + MaxNaturalKeySize(name.size()) + kHeadBytes;
  if (keys_.size() < room) keys_.resize(std::max(room, 2 * keys_.size()));
  char* const key = keys_.data() + usedKeys_;
  const std::size_t keyLength = static_cast<std::size_t>(WriteNaturalKey(name, key) - key);
  const SortItem item{KeyHead(key, keyLength),
                      static_cast<std::uint32_t>(usedKeys_),
                      static_cast<std::uint32_t>(keyLength),
                      nameOffset,
                      static_cast<std::uint16_t>(name.size()),
                      type,
                      flags};
  if (keyLength > kHeadBytes) usedKeys_ += keyLength;
  return item;
}

void Walker::Sort(std::vector<SortItem>::iterator begin, std::vector<SortItem>::iterator end) {
  std::sort(begin, end, [this](const SortItem& a, const SortItem& b) { return Less(a, b); });
}

// Order of two entries whose keys begin with the same 16 bytes (zero-padded): the rest of the
// keys decide, then their lengths (a key that is a prefix of the other first), then the names.
bool Walker::TailLess(const SortItem& a, const SortItem& b) const {
  const auto tail = [this](const SortItem& item) {
    if (item.keyLength <= kHeadBytes) return std::string_view();
    return std::string_view(keys_).substr(item.keyOffset + kHeadBytes, item.keyLength - kHeadBytes);
  };
  if (const int order = tail(a).compare(tail(b)); order != 0) return order < 0;
  if (a.keyLength != b.keyLength) return a.keyLength < b.keyLength;
  return NameOf(a) < NameOf(b);
}

// Makes sure the current top folder is open. Once it was closed to save descriptors, so were all
// folders between it and the root: they are opened again name by name from the root, keeping
// the last kMaxOpenFolders of them open for the way further up. When one of them cannot be
// opened, `failedPathLength` is set to the length of its path.
int Walker::OpenTop(const FolderHandle*& folder, std::size_t& failedPathLength) {
  const std::size_t top = levels_.size() - 1;
  if (!levels_[top].folder.isOpen()) {
    firstOpen_ = 1;
    std::string name;
    for (std::size_t k = 1; k <= top; ++k) {
      const std::size_t begin = levels_[k - 1].pathLength;
      name.assign(path_, begin, levels_[k].pathLength - 1 - begin);
      if (const int error = levels_[k].folder.openChild(levels_[k - 1].folder, name.c_str());
          error != 0) {
        for (std::size_t open = firstOpen_; open < k; ++open) levels_[open].folder.close();
        firstOpen_ = levels_.size();
        failedPathLength = levels_[k].pathLength;
        return error;
      }
      while (k + 1 - firstOpen_ > kMaxOpenFolders) levels_[firstOpen_++].folder.close();
    }
  }
  folder = &levels_[top].folder;
  return 0;
}

void Walker::CloseFarFolders() {
  while (levels_.size() - firstOpen_ > kMaxOpenFolders) levels_[firstOpen_++].folder.close();
}

}  // namespace

FileSearch::FileSearch() = default;
FileSearch::~FileSearch() = default;

bool FileSearch::run() {
  if (searching_) return false;
  searching_ = true;
  aborted_ = false;
  failure_ = {};
  struct Reset {
    bool& searching;
    ~Reset() { searching = false; }
  } reset{searching_};
  if (!buffers_) buffers_ = std::make_unique<Buffers>();
  bool completed = false;
  {
    Walker walker(*this, aborted_, failure_, buffers_->reader, buffers_->keys, buffers_->order);
    completed = walker.Run();
  }
  // Buffers for folders of a few thousand entries come back from the heap's free memory at no
  // cost; only bigger ones, which would come back a page fault at a time, are worth their keep.
  constexpr std::size_t kKeptFrom = 256 * 1024;
  if (buffers_->capacityBytes() < kKeptFrom) buffers_.reset();
  return completed;
}

void FileSearch::abort() {
  if (searching_) aborted_ = true;
}

}  // namespace zorvane
