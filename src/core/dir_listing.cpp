// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/dir_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

namespace zorvane {
namespace {

EntryType FromDirentType(unsigned char type) {
  switch (type) {
    case DT_REG:
      return EntryType::File;
    case DT_DIR:
      return EntryType::Folder;
    case DT_LNK:
      return EntryType::SymLink;
    case DT_UNKNOWN:
      return EntryType::Unknown;
    default:
      return EntryType::Special;
  }
}

EntryType FromMode(mode_t mode) {
  if (S_ISREG(mode)) return EntryType::File;
  if (S_ISDIR(mode)) return EntryType::Folder;
  if (S_ISLNK(mode)) return EntryType::SymLink;
  return EntryType::Special;
}

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

}  // namespace

FolderHandle& FolderHandle::operator=(FolderHandle&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

int FolderHandle::open(const std::string& path) {
  close();
  fd_ = ::open(path.c_str(), kFolderFlags);
  return fd_ < 0 ? errno : 0;
}

int FolderHandle::openChild(const FolderHandle& parent, const char* name) {
  close();
  fd_ = ::openat(parent.fd_, name, kFolderFlags | O_NOFOLLOW);
  return fd_ < 0 ? errno : 0;
}

void FolderHandle::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

EntryType entryTypeOf(const FolderHandle& folder, const char* name) {
  struct stat st;
  if (::fstatat(folder.fd(), name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
    return EntryType::Unknown;
  }
  return FromMode(st.st_mode);
}

namespace {

// Records read by one system call. The C library's listing reads 32 KiB at a time; more means
// fewer calls for a big folder, and the buffer is made once per reader.
constexpr std::size_t kReadSize = 64 * 1024;

// The layout FolderReader::next reads records by.
static_assert(offsetof(dirent64, d_reclen) == 16 && offsetof(dirent64, d_type) == 18 &&
              offsetof(dirent64, d_name) == 19);

}  // namespace

FolderReader::FolderReader() : buffer_(new char[kReadSize]) {}
FolderReader::~FolderReader() = default;

bool FolderReader::fill() {
  // Read straight from the system: the C library's readdir takes a lock for every entry.
  const ssize_t got = ::getdents64(fd_, buffer_.get(), kReadSize);
  if (got <= 0) {
    error_ = got < 0 ? errno : 0;
    next_ = end_ = 0;
    return false;
  }
  next_ = 0;
  end_ = static_cast<std::size_t>(got);
  return true;
}

EntryType FolderReader::typeOf(unsigned char direntType) { return FromDirentType(direntType); }

}  // namespace zorvane
