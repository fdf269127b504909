// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/dir_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>

namespace zorvane {
namespace {

// Opens folders as directory streams and reads their entries into reusable buffers. Both ways of
// opening end in adopt, which hands the descriptor to a stream, so that one closedir releases
// both. The reader then drains that stream, taking types from the listing; for an entry left
// Unknown, entryTypeOf asks the file system at the cost of a call.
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
    dir_ = other.dir_;
    other.dir_ = nullptr;
  }
  return *this;
}

int FolderHandle::adopt(int fd) {
  if (fd < 0) return errno;
  dir_ = ::fdopendir(fd);
  if (dir_ == nullptr) {
    // A failed fdopendir leaves the descriptor ours to close, and close may overwrite errno.
    const int error = errno;
    ::close(fd);
    return error;
  }
  return 0;
}

int FolderHandle::open(const std::string& path) {
  close();
  return adopt(::open(path.c_str(), kFolderFlags));
}

int FolderHandle::openChild(const FolderHandle& parent, const char* name) {
  // Runs before the parent's descriptor is read, so `parent` must be a different handle.
  close();
  return adopt(::openat(parent.fd(), name, kFolderFlags | O_NOFOLLOW));
}

void FolderHandle::close() {
  if (dir_ != nullptr) ::closedir(dir_);
  dir_ = nullptr;
}

int FolderHandle::fd() const { return dir_ != nullptr ? ::dirfd(dir_) : -1; }

EntryType entryTypeOf(const FolderHandle& folder, const char* name) {
  struct stat st;
  if (::fstatat(folder.fd(), name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
    return EntryType::Unknown;
  }
  return FromMode(st.st_mode);
}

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

}  // namespace

int FolderReader::read(const FolderHandle& folder) {
  names_.clear();
  entries_.clear();
  for (;;) {
    // readdir returns null both at the end and on failure, and only a failure sets errno, so a
    // stale value would pass for an error.
    errno = 0;
    const dirent* entry = ::readdir(folder.dir_);
    if (entry == nullptr) return errno;
    const char* name = entry->d_name;
    if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
    const std::size_t length = std::strlen(name);
    // The offset is taken before the name is appended: after "a.txt" and its NUL, the next name
    // starts at 6.
    entries_.push_back({static_cast<std::uint32_t>(names_.size()),
                        static_cast<std::uint16_t>(length), FromDirentType(entry->d_type)});
    names_.append(name, length + 1);
  }
}

}  // namespace zorvane
