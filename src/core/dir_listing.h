// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Folder listing on POSIX: open folders relative to their parent (so paths longer than
// PATH_MAX still work) and read every entry with the type the listing gives for free.
#include <cstdint>
#include <string>
#include <string_view>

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

/// Reads the entries of one folder, except "." and "..", in the order the system lists them,
/// each with the type the listing gives for free. What it reads is not kept: a caller that
/// needs a name after the next call copies it.
class FolderReader {
 public:
  FolderReader() = default;
  ~FolderReader() { close(); }
  FolderReader(const FolderReader&) = delete;
  FolderReader& operator=(const FolderReader&) = delete;

  /// Starts reading `folder` from its first entry. Returns 0 or the errno.
  int open(const FolderHandle& folder);
  /// The next entry: its name (followed by a NUL byte, valid until the next call) and type.
  /// False at the end of the listing, or when it failed part way (then error() says why).
  bool next(std::string_view& name, EntryType& type);
  /// 0, or the errno of a listing that failed part way.
  int error() const { return error_; }
  void close();

 private:
  void* dir_ = nullptr;  // the DIR of a duplicate of the folder's descriptor
  int error_ = 0;
};

}  // namespace zorvane
