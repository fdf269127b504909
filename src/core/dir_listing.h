// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Folder listing on POSIX: open folders relative to their parent (so paths longer than
// PATH_MAX still work) and read every entry with the type the listing gives for free.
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

/// An open folder (a file descriptor), closed when the handle goes away.
class FolderHandle {
 public:
  FolderHandle() = default;
  FolderHandle(FolderHandle&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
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
  bool isOpen() const { return fd_ >= 0; }
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

/// Type of the entry `name` of `folder`, not following a symbolic link; Unknown when the
/// entry cannot be examined (it vanished, for one).
EntryType entryTypeOf(const FolderHandle& folder, const char* name);

/// All entries of one folder except "." and "..", in the order the system lists them.
class FolderListing {
 public:
  /// Replaces the contents with the entries of `folder`. Returns 0, or the errno of a listing
  /// that could not be started or that failed part way (then the contents are partial).
  int read(const FolderHandle& folder);

  std::size_t size() const { return entries_.size(); }
  /// The name of entry `i`; its data() is followed by a NUL byte.
  std::string_view name(std::size_t i) const {
    return {names_.data() + entries_[i].offset, entries_[i].length};
  }
  EntryType type(std::size_t i) const { return entries_[i].type; }
  /// Where the name of entry `i` starts in the listing's text of names (see nameAt).
  std::uint32_t offset(std::size_t i) const { return entries_[i].offset; }
  /// The `length` bytes at `offset` in the text of names: nameAt(offset(i), name(i).size()) is
  /// name(i), and the byte after a name is a NUL byte.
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
