// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/dir_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>

namespace zorvane {
namespace {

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

// The room left for each system call. The C library's listing reads 32 KiB at a time; more
// means fewer calls for a big folder.
constexpr std::size_t kReadSize = 64 * 1024;

// The layout FolderReader reads records by; the type values its table follows.
static_assert(offsetof(dirent64, d_reclen) == 16 && offsetof(dirent64, d_type) == 18 &&
              offsetof(dirent64, d_name) == 19);
static_assert(DT_UNKNOWN == 0 && DT_DIR == 4 && DT_REG == 8 && DT_LNK == 10 && DT_WHT == 14);

}  // namespace

FolderReader::~FolderReader() {
  if (buffer_ != nullptr) ::munmap(buffer_, capacity_);
}

int FolderReader::read(const FolderHandle& folder) {
  used_ = 0;
  for (;;) {
    if (capacity_ - used_ < kReadSize) {
      // Doubled and kept: a search reads folder after folder into the same buffer. The system
      // moves its pages rather than copy them, so a folder of a million entries does not hold
      // its records twice while they are read.
      const std::size_t capacity = std::max(2 * capacity_, used_ + kReadSize);
      void* const grown = buffer_ == nullptr
                              ? ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE,
                                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                              : ::mremap(buffer_, capacity_, capacity, MREMAP_MAYMOVE);
      if (grown == MAP_FAILED) {
        used_ = 0;
        return errno;
      }
      buffer_ = static_cast<char*>(grown);
      capacity_ = capacity;
    }
    // Read straight from the system: the C library's readdir takes a lock for every entry.
    const ssize_t got = ::getdents64(folder.fd(), buffer_ + used_, capacity_ - used_);
    if (got == 0) return 0;
    if (got < 0) {
      used_ = 0;
      return errno;
    }
    used_ += static_cast<std::size_t>(got);
  }
}

}  // namespace zorvane
