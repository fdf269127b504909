// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/dir_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

int FolderReader::open(const FolderHandle& folder) {
  close();
  error_ = 0;
  // The reader reads through its own duplicate so that the folder's descriptor stays open for
  // opening subfolders after the reader (and its buffer) is gone.
  const int fd = ::fcntl(folder.fd(), F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return errno;
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    const int error = errno;
    ::close(fd);
    return error;
  }
  ::rewinddir(dir);  // the duplicate shares the read position with the folder's descriptor
  dir_ = dir;
  return 0;
}

bool FolderReader::next(std::string_view& name, EntryType& type) {
  DIR* dir = static_cast<DIR*>(dir_);
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) {
      error_ = errno;
      return false;
    }
    const char* text = entry->d_name;
    if (text[0] == '.' && (text[1] == '\0' || (text[1] == '.' && text[2] == '\0'))) continue;
    name = {text, std::strlen(text)};
    type = FromDirentType(entry->d_type);
    return true;
  }
}

void FolderReader::close() {
  if (dir_ != nullptr) ::closedir(static_cast<DIR*>(dir_));
  dir_ = nullptr;
}

}  // namespace zorvane
