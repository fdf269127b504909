// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Folder listing on Linux: open folders relative to their parent (so paths longer than
// PATH_MAX still work) and read every entry with the type the listing gives for free.
#include <cstdint>
#include <cstring>
#include <memory>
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
/// needs a name after the next call copies it. One reader serves folder after folder.
class FolderReader {
 public:
  FolderReader();
  ~FolderReader();
  FolderReader(const FolderReader&) = delete;
  FolderReader& operator=(const FolderReader&) = delete;

  /// Starts reading `folder`, which must be freshly opened (it is read from where its
  /// descriptor stands, the start for a folder just opened). The folder stays open.
  void start(const FolderHandle& folder) {
    fd_ = folder.fd();
    next_ = end_ = 0;
    error_ = 0;
  }
  /// The next entry: its name (followed by a NUL byte, valid until the next call) and type.
  /// False at the end of the listing, or when it failed part way (then error() says why).
  bool next(std::string_view& name, EntryType& type) {
    for (;;) {
      if (next_ == end_ && !fill()) return false;
      // A record of the system's listing: inode, offset, record length, type, name.
      const char* record = buffer_.get() + next_;
      std::uint16_t length;
      std::memcpy(&length, record + kLengthAt, sizeof length);
      next_ += length;
      const char* text = record + kNameAt;
      if (text[0] == '.' && (text[1] == '\0' || (text[1] == '.' && text[2] == '\0'))) continue;
      name = {text, std::strlen(text)};
      type = typeOf(static_cast<unsigned char>(record[kTypeAt]));
      return true;
    }
  }
  /// 0, or the errno of a listing that failed part way.
  int error() const { return error_; }

 private:
  static constexpr std::size_t kLengthAt = 16, kTypeAt = 18, kNameAt = 19;
  bool fill();
  static EntryType typeOf(unsigned char direntType);

  std::unique_ptr<char[]> buffer_;
  int fd_ = -1;
  std::size_t next_ = 0;  // the next record in buffer_
  std::size_t end_ = 0;   // the end of the records read
  int error_ = 0;
};

}  // namespace zorvane
