#include "platform/posix/shell_rename.h"

#include <fcntl.h>
#include <stdio.h>  // renameat2, RENAME_NOREPLACE (glibc 2.28 and later)
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <utility>

namespace zorvane {
namespace {

constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

// A folder handle outlives the call that opened it only briefly. Within a run the files follow
// each other microseconds apart; between two runs the folder may have been moved away and another
// put at its path, and a stale handle would then rename a file of the old folder.
constexpr std::chrono::milliseconds kFolderReuseWindow{100};

// A NUL byte would silently cut the name short at the system call.
bool IsValidName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('\0') == std::string_view::npos;
}

// Past PATH_MAX a folder cannot be opened by its path; open it one component at a time.
int OpenFolderStepwise(const std::string& folder) {
  int fd = folder.starts_with('/') ? open("/", kFolderFlags) : AT_FDCWD;
  if (fd == -1) return -1;
  size_t begin = 0;
  while (begin < folder.size()) {
    size_t end = folder.find('/', begin);
    if (end == std::string::npos) end = folder.size();
    if (end > begin) {
      const std::string component = folder.substr(begin, end - begin);
      const int next = openat(fd, component.c_str(), kFolderFlags);
      const int error = errno;
      if (fd != AT_FDCWD) close(fd);
      if (next == -1) {
        errno = error;
        return -1;
      }
      fd = next;
    }
    begin = end + 1;
  }
  return fd == AT_FDCWD ? open(".", kFolderFlags) : fd;
}

bool SameFile(int dirFd, const char* a, const char* b) {
  struct stat sa, sb;
  return fstatat(dirFd, a, &sa, AT_SYMLINK_NOFOLLOW) == 0 &&
         fstatat(dirFd, b, &sb, AT_SYMLINK_NOFOLLOW) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// After a hard link under the new name: takes the old name away, or, when that fails, the new
// name again so that the file is left as it was.
int DropOldName(int dirFd, const char* from, const char* to) {
  if (unlinkat(dirFd, from, 0) == 0) return 0;
  const int error = errno;
  // The inode check keeps us from removing a file that someone else put at the target name in
  // the meantime.
  if (SameFile(dirFd, from, to)) unlinkat(dirFd, to, 0);
  return error;
}

bool IsPlaceholder(int dirFd, const char* name, const struct stat& placeholder) {
  struct stat now;
  return fstatat(dirFd, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == placeholder.st_dev &&
         now.st_ino == placeholder.st_ino && S_ISREG(now.st_mode) && now.st_size == 0;
}

// For file systems that refuse hard links too (FAT through FUSE gives EPERM). The new name is
// first reserved with an exclusive create, which fails when the name is taken, so nobody else can
// create a file there; the file is then renamed over that empty placeholder of ours.
// What remains: a program that opens the placeholder itself (without O_EXCL) and writes into it
// between the last check and the rename loses what it wrote; and a crash between the reservation
// and the rename leaves the empty placeholder behind. No atomic way is left on such a file system.
int RenameOverPlaceholder(int dirFd, const char* from, const char* to) {
  const int fd = openat(dirFd, to, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd == -1) return errno;
  struct stat placeholder;
  const bool known = fstat(fd, &placeholder) == 0;
  close(fd);
  if (!known) return EIO;
  if (!IsPlaceholder(dirFd, to, placeholder)) return EEXIST;  // someone else's now: leave it
  if (renameat(dirFd, from, dirFd, to) == 0) return 0;
  const int error = errno;
  if (IsPlaceholder(dirFd, to, placeholder)) unlinkat(dirFd, to, 0);
  return error;
}

bool LinkRefused(int error) {
  // EMLINK: this file has too many links, which says nothing about renaming it.
  return error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK;
}

}  // namespace

TJvSHFileOperation::~TJvSHFileOperation() { CloseFolder(); }

void TJvSHFileOperation::CloseFolder() {
  if (folderFd_ != -1) close(folderFd_);
  folderFd_ = -1;
  folderPath_.clear();
}

int TJvSHFileOperation::OpenFolder(std::string_view folder) {
  const auto now = std::chrono::steady_clock::now();
  const bool fresh = now - lastUse_ < kFolderReuseWindow;
  lastUse_ = now;
  if (folderFd_ != -1 && fresh && folderPath_ == folder) return folderFd_;
  CloseFolder();
  std::string path(folder);
  int fd = open(path.c_str(), kFolderFlags);
  if (fd == -1 && errno == ENAMETOOLONG) fd = OpenFolderStepwise(path);
  if (fd == -1) return -1;
  folderFd_ = fd;
  folderPath_ = std::move(path);
  return fd;
}

int TJvSHFileOperation::Execute(const std::string& source, const std::string& target) {
  const size_t slash = source.rfind('/');
  const size_t nameBegin = slash == std::string::npos ? 0 : slash + 1;
  const std::string_view folder = std::string_view(source).substr(0, nameBegin);
  if (!std::string_view(target).starts_with(folder) ||
      target.find('/', nameBegin) != std::string::npos) {
    return EXDEV;
  }
  if (!IsValidName(std::string_view(source).substr(nameBegin)) ||
      !IsValidName(std::string_view(target).substr(nameBegin)) ||
      folder.find('\0') != std::string_view::npos) {
    return EINVAL;
  }
  const char* from = source.c_str() + nameBegin;
  const char* to = target.c_str() + nameBegin;
  if (source == target) return 0;

  // A bare name lives in the current folder, which is not ours to cache.
  int dirFd = AT_FDCWD;
  if (!folder.empty()) {
    dirFd = OpenFolder(folder);
    if (dirFd == -1) return errno;
  }

  // Files only: a folder found at a listed file's name (put there since the search) is not ours to
  // rename.
  struct stat st;
  if (fstatat(dirFd, from, &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
  if (S_ISDIR(st.st_mode)) return EISDIR;

  if (renameat2(dirFd, from, dirFd, to, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // The flag is refused (FUSE, NFS). A hard link fails with EEXIST when the name is taken, so
  // link-then-unlink never replaces either.
  if (linkat(dirFd, from, dirFd, to, 0) == 0) return DropOldName(dirFd, from, to);
  if (!LinkRefused(errno)) return errno;
  return RenameOverPlaceholder(dirFd, from, to);
}

}  // namespace zorvane
