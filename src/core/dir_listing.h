// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Folder listing on Linux: open folders relative to their parent (so paths longer than
// PATH_MAX still work) and read every entry with the type the listing gives for free.
#include <cstdint>
#include <cstring>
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

/// All entries of one folder, except "." and "..", in the order the system lists them, each
/// with the type the listing gives for free: the system's own records, read whole and kept until
/// the next read, so that names need not be copied. One reader serves folder after folder.
class FolderReader {
 public:
  FolderReader() = default;
  ~FolderReader();
  FolderReader(const FolderReader&) = delete;
  FolderReader& operator=(const FolderReader&) = delete;

  /// Reads the whole of `folder`, which must be freshly opened: it is read from where its
  /// descriptor stands, the start for a folder just opened. The folder stays open. Returns 0, or
  /// the errno of a listing that could not be read whole (then what was read is to be ignored).
  int read(const FolderHandle& folder);

  /// Calls visit(nameOffset, name, type) for each entry in the order read; nameOffset is where
  /// the name is among the records, for nameAt.
  template <class Visit>
  void forEach(Visit&& visit) const {
    const char* const records = buffer_;
    for (std::size_t at = 0; at < used_;) {
      // A record of the system's listing: inode, offset, record length, type, name.
      const char* const record = records + at;
      std::uint16_t length;
      std::memcpy(&length, record + kLengthAt, sizeof length);
      at += length;
      const char* const name = record + kNameAt;
      if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
      visit(static_cast<std::uint32_t>(name - records),
            std::string_view(name, nameLength(record, length)),
            typeOf(static_cast<unsigned char>(record[kTypeAt])));
    }
  }
  /// The `length` bytes at `offset` among the records: a name that forEach gave, followed by a
  /// NUL byte.
  std::string_view nameAt(std::uint32_t offset, std::size_t length) const {
    return {buffer_ + offset, length};
  }
  /// No more entries than this in what was read (a bound to reserve room by, not a count).
  std::size_t mostEntries() const { return used_ / kSmallestRecord; }

 private:
  static constexpr std::size_t kLengthAt = 16, kTypeAt = 18, kNameAt = 19, kSmallestRecord = 24;
  static EntryType typeOf(unsigned char direntType) {
    static constexpr EntryType kTypes[16] = {
        EntryType::Unknown, EntryType::Special, EntryType::Special, EntryType::Special,
        EntryType::Folder,  EntryType::Special, EntryType::Special, EntryType::Special,
        EntryType::File,    EntryType::Special, EntryType::SymLink, EntryType::Special,
        EntryType::Special, EntryType::Special, EntryType::Special, EntryType::Special};
    return direntType < 16 ? kTypes[direntType] : EntryType::Special;
  }
  // The length of the name in `record`, found without a search: the system pads each record
  // to a multiple of 8 bytes after the name's NUL byte, so that NUL is the first zero byte of
  // the record's last 8 (once those of the record's head are left out, for the shortest names).
  static std::size_t nameLength(const char* record, std::size_t recordLength) {
    std::uint64_t last;
    std::memcpy(&last, record + recordLength - 8, sizeof last);
    if (recordLength - 8 < kNameAt) {
      last |= ~std::uint64_t{0} >> (8 * (8 - (kNameAt - (recordLength - 8))));
    }
    const std::uint64_t zeros = (last - 0x0101010101010101) & ~last & 0x8080808080808080;
    return recordLength - 8 + static_cast<std::size_t>(__builtin_ctzll(zeros)) / 8 - kNameAt;
  }

  char* buffer_ = nullptr;  // mapped, so that it grows in place without a copy
  std::size_t capacity_ = 0;
  std::size_t used_ = 0;
};

}  // namespace zorvane
