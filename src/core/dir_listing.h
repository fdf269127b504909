// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Folder listing on POSIX: open folders relative to their parent (so paths longer than
// PATH_MAX still work) and read every entry with the type the listing gives for free.
#include <dirent.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zorvane {

enum class EntryType : std::uint8_t {
  Unknown,  // the listing did not say (DT_UNKNOWN); ask TypeOf
  File,     // regular file
  Folder,
  SymLink,
  Special,  // device, fifo or socket
};

/// An open folder, closed when the handle goes away: a descriptor to open its subfolders and
/// examine its entries by, and the C library's listing stream on that same descriptor.
class FolderHandle {
 public:
  FolderHandle() = default;
  FolderHandle(FolderHandle&& other) noexcept : dir_(other.dir_) { other.dir_ = nullptr; }
  FolderHandle& operator=(FolderHandle&& other) noexcept;
  FolderHandle(const FolderHandle&) = delete;
  FolderHandle& operator=(const FolderHandle&) = delete;
  ~FolderHandle() { close(); }

  /// Opens the folder at `path`, following symbolic links. Returns 0 or the errno.
  int open(const std::string& path);
  /// Opens the subfolder `name` of `parent` without following a symbolic link (ELOOP when
  /// `name` is one). Returns 0 or the errno.
  int openChild(const FolderHandle& parent, const char* name);
  void close();
  bool isOpen() const { return dir_ != nullptr; }
  int fd() const;

 private:
  friend class FolderReader;
  int adopt(int fd);

  DIR* dir_ = nullptr;
};

/// Type of the entry `name` of `folder`, not following a symbolic link; Unknown when the
/// entry cannot be examined (it vanished, for one).
EntryType entryTypeOf(const FolderHandle& folder, const char* name);

/// All entries of one folder, except "." and "..", in the order the system lists them, each
/// with the type the listing gives for free. One reader serves folder after folder.
class FolderReader {
 public:
  /// Reads the whole of `folder`, which must be freshly opened (its listing is read from where
  /// it stands). The folder stays open. Returns 0, or the errno of a listing that could not be
  /// read whole (then what was read is to be ignored).
  int read(const FolderHandle& folder);

  std::size_t size() const { return entries_.size(); }
  /// The memory held for names and records, used or not.
  std::size_t capacityBytes() const {
    return names_.capacity() + entries_.capacity() * sizeof(Entry);
  }
  /// Calls visit(nameOffset, name, type) for each entry in the order read; nameOffset is where
  /// the name is kept, for nameAt.
  template <class Visit>
  void forEach(Visit&& visit) const {
    for (const Entry& e : entries_) visit(e.offset, nameAt(e.offset, e.length), e.type);
  }
  /// The `length` bytes at `offset`: a name that forEach gave, followed by a NUL byte.
  std::string_view nameAt(std::uint32_t offset, std::size_t length) const {
    return {names_.data() + offset, length};
  }

 private:
  struct Entry {
    std::uint32_t offset;
    std::uint16_t length;
    EntryType type;
  };
  std::string names_;  // the names back to back, each followed by a NUL byte
  std::vector<Entry> entries_;
};

}  // namespace zorvane
