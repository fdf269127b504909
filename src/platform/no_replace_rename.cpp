// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/no_replace_rename.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>  // renameat2, RENAME_NOREPLACE (glibc 2.28 and later)
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>

#include "core/ascii_case.h"
#include "core/rename_errors.h"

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

int StatName(int dirFd, const char* name, FileIdentity& id, bool& folder) {
  const int error = IdentifyAt(dirFd, name, id);
  folder = error == 0 && id.folder;
  return error;
}

bool SameInode(const FileIdentity& a, const FileIdentity& b) {
  return a.device == b.device && a.inode == b.inode;
}

constexpr int kNoHardLinks = -100;  // never an errno, nor a code of rename_errors.h

bool LinkRefused(int error) {
  // EMLINK: this file has too many links, which says nothing about renaming it.
  return error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK;
}

// Where the flag is refused the rename is done in steps, and the old name is moved aside for a
// moment. The name must tell a person who finds it (after a crash) what it was: the old name,
// then a mark, then the extension again so that a search by extension still lists it.
std::string AsideName(std::string_view from, unsigned attempt) {
  const size_t dot = from.rfind('.');
  const std::string_view extension = dot == std::string_view::npos ? "" : from.substr(dot);
  const std::string mark = ".zorvane-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
  std::string name(from);
  const size_t room = 255 - mark.size() - extension.size();
  if (name.size() > room) name.resize(room);
  return name + mark + std::string(extension);
}

// Moves `from` to a fresh name of ours in the same folder; the flag is refused here, so the
// name is checked to be free first. Returns 0 with `aside` set, or an errno.
int MoveAside(int dirFd, const char* from, std::string& aside) {
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    aside = AsideName(from, attempt);
    struct stat st;
    if (fstatat(dirFd, aside.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) continue;
    if (errno != ENOENT) return errno;
    return renameat(dirFd, from, dirFd, aside.c_str()) == 0 ? 0 : errno;
  }
  return EEXIST;
}

// Removes `name` only while it still is the file `expected`.
void RemoveIfStill(int dirFd, const char* name, const FileIdentity& expected) {
  FileIdentity now;
  bool folder;
  if (StatName(dirFd, name, now, folder) == 0 && SameInode(now, expected)) unlinkat(dirFd, name, 0);
}

// The flag is refused (FUSE, NFS) but hard links work: the file gets the new name as a second
// link (linkat never replaces), then the old name goes. An editor that saves by renaming a new
// version over the old name may do so at any moment; removing the old name blindly would delete
// that new version. So the old name is first moved aside to a name nobody else uses, and what was
// moved is looked at: our file goes, anything else comes back to the old name.
// Returns kNoHardLinks when hard links are refused here, else 0 or the error.
int RenameByLink(int dirFd, const char* from, const char* to, FileIdentity& renamed) {
  if (linkat(dirFd, from, dirFd, to, 0) != 0) return LinkRefused(errno) ? kNoHardLinks : errno;
  bool folder;
  if (const int error = StatName(dirFd, to, renamed, folder); error != 0) return error;
  std::string aside;
  if (const int error = MoveAside(dirFd, from, aside); error != 0) {
    // Someone removed the old name already: the file is under its new name alone.
    if (error == ENOENT) return 0;
    RemoveIfStill(dirFd, to, renamed);
    return error;
  }
  FileIdentity moved;
  const bool ours = StatName(dirFd, aside.c_str(), moved, folder) == 0 && SameInode(moved, renamed);
  if (ours) {
    if (unlinkat(dirFd, aside.c_str(), 0) == 0) return 0;
    const int error = errno;
    // The second link cannot go: put the file back as it was.
    if (renameat(dirFd, aside.c_str(), dirFd, from) == 0) RemoveIfStill(dirFd, to, renamed);
    return error;
  }
  // Another program put a new version at the old name between the link and the move: it goes
  // back (a link, which fails on a name taken again meanwhile: then it stays aside, reported),
  // and the link to the version it replaced goes.
  if (linkat(dirFd, aside.c_str(), dirFd, from, 0) == 0) unlinkat(dirFd, aside.c_str(), 0);
  RemoveIfStill(dirFd, to, renamed);
  return kFileChangedDuringRename;
}

// For file systems that refuse hard links too (FAT through FUSE gives EPERM). The new name is
// first reserved with an exclusive create, which fails when the name is taken, so nobody else can
// create a file there; the file is then renamed over that empty placeholder of ours. The
// placeholder stays open until the rename is done: FUSE FAT drivers give a file a new inode
// number once the kernel forgets it, and an open descriptor keeps it remembered.
// What remains: a program that opens the placeholder itself (without O_EXCL) and writes into it
// between the last check and the rename loses what it wrote; and a crash between the reservation
// and the rename leaves the empty placeholder behind. No atomic way is left on such a file system.
int RenameOverPlaceholder(int dirFd, const char* from, const char* to) {
  const int fd = openat(dirFd, to, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd == -1) return errno;
  struct stat placeholder;
  const auto isPlaceholder = [&] {
    struct stat now;
    return fstatat(dirFd, to, &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == placeholder.st_dev &&
           now.st_ino == placeholder.st_ino && S_ISREG(now.st_mode) && now.st_size == 0;
  };
  int error = 0;
  if (fstat(fd, &placeholder) != 0) {
    error = EIO;
  } else if (!isPlaceholder()) {
    error = EEXIST;  // someone else's now: leave it
  } else if (renameat(dirFd, from, dirFd, to) != 0) {
    error = errno;
    if (isPlaceholder()) unlinkat(dirFd, to, 0);
  }
  close(fd);
  return error;
}

// The slow ways, for file systems that refuse RENAME_NOREPLACE.
int RenameWithoutFlag(int dirFd, const char* from, const char* to, FileIdentity& renamed) {
  bool folder;
  if (const int error = StatName(dirFd, from, renamed, folder); error != 0) return error;
  if (folder) return EISDIR;
  const int error = RenameByLink(dirFd, from, to, renamed);
  return error == kNoHardLinks ? RenameOverPlaceholder(dirFd, from, to) : error;
}

}  // namespace

NoReplaceRename::~NoReplaceRename() { closeFolder(); }

void NoReplaceRename::closeFolder() {
  if (folderFd_ != -1) close(folderFd_);
  folderFd_ = -1;
  folderPath_.clear();
}

void NoReplaceRename::expectFolder(std::string folder, FolderIdentity identity) {
  expectedFolders_.insert_or_assign(std::move(folder), identity);
  closeFolder();
}

void NoReplaceRename::forgetExpectedFolders() {
  expectedFolders_.clear();
  closeFolder();
}

const FolderIdentity* NoReplaceRename::expectedFolder(std::string_view folder) const {
  const auto expected = expectedFolders_.find(std::string(folder));
  return expected == expectedFolders_.end() ? nullptr : &expected->second;
}

int NoReplaceRename::openFolder(std::string_view folder, int& result) {
  const auto now = std::chrono::steady_clock::now();
  const bool fresh = now - lastUse_ < kFolderReuseWindow;
  lastUse_ = now;
  if (folderFd_ != -1 && fresh && folderPath_ == folder) {
    result = folderFd_;
    return 0;
  }
  closeFolder();
  std::string path(folder);
  int fd = open(path.c_str(), kFolderFlags);
  if (fd == -1 && errno == ENAMETOOLONG) fd = OpenFolderStepwise(path);
  if (fd == -1) return errno;
  // The path is opened again at rename time and follows whatever is there now: a symbolic link
  // put in place of a subfolder, or another memory card at the same mount point.
  if (const auto expected = expectedFolders_.find(path); expected != expectedFolders_.end()) {
    struct stat st;
    if (fstat(fd, &st) != 0 || st.st_dev != expected->second.device ||
        st.st_ino != expected->second.inode) {
      close(fd);
      return kFolderChangedSinceSearch;
    }
  }
  folderFd_ = result = fd;
  folderPath_ = std::move(path);
  return 0;
}

int NoReplaceRename::locate(const std::string& path, int& dirFd, const char*& name) {
  const size_t nameBegin = path.rfind('/') + 1;  // npos + 1 is 0: a bare name
  const std::string_view folder = std::string_view(path).substr(0, nameBegin);
  if (!IsValidName(std::string_view(path).substr(nameBegin)) ||
      folder.find('\0') != std::string_view::npos) {
    return EINVAL;
  }
  name = path.c_str() + nameBegin;
  dirFd = AT_FDCWD;  // a bare name lives in the current folder, which is not ours to cache
  return folder.empty() ? 0 : openFolder(folder, dirFd);
}

int NoReplaceRename::identify(const std::string& path, FileIdentity& identity) {
  int dirFd;
  const char* name;
  if (const int error = locate(path, dirFd, name); error != 0) return error;
  bool folder;
  return StatName(dirFd, name, identity, folder);
}

bool NoReplaceRename::sameFile(const std::string& a, const std::string& b) {
  FileIdentity first, second;
  if (identify(a, first) != 0 || identify(b, second) != 0) return false;
  if (first.sameFileAs(second)) return true;
  const size_t nameBegin = a.rfind('/') + 1;
  if (b.size() != a.size() || b.compare(0, nameBegin, a, 0, nameBegin) != 0) return false;
  if (!SameIgnoringAsciiCase(std::string_view(a).substr(nameBegin),
                             std::string_view(b).substr(nameBegin))) {
    return false;
  }
  // Both names reach a file and differ only in case: one file unless the folder lists both.
  int dirFd;
  const char* name;
  if (locate(a, dirFd, name) != 0) return false;
  const int listFd = openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* folder = listFd == -1 ? nullptr : fdopendir(listFd);
  if (!folder) {
    if (listFd != -1) close(listFd);
    return false;
  }
  bool listsA = false, listsB = false;
  const char* nameB = b.c_str() + nameBegin;
  while (const dirent* entry = readdir(folder)) {
    listsA = listsA || std::strcmp(entry->d_name, name) == 0;
    listsB = listsB || std::strcmp(entry->d_name, nameB) == 0;
  }
  closedir(folder);
  return listsA && !listsB;
}

int NoReplaceRename::rename(const std::string& source, const std::string& target,
                            FileIdentity& renamed) {
  const size_t nameBegin = source.rfind('/') + 1;
  if (!std::string_view(target).starts_with(std::string_view(source).substr(0, nameBegin)) ||
      target.find('/', nameBegin) != std::string::npos) {
    return EXDEV;
  }
  if (!IsValidName(std::string_view(target).substr(nameBegin))) return EINVAL;
  int dirFd;
  const char* from;
  if (const int error = locate(source, dirFd, from); error != 0) return error;
  const char* to = target.c_str() + nameBegin;

  FileIdentity identity;
  bool folder = false;
  if (source == target) {
    // Nothing moves, but the file must still be there.
    if (const int error = StatName(dirFd, from, identity, folder); error != 0) return error;
    if (folder) return EISDIR;
  } else if (renameat2(dirFd, from, dirFd, to, RENAME_NOREPLACE) == 0) {
    // Files only. Looking first would cost a status call per file and still leave the moment
    // between the look and the rename; one look afterwards serves both, and gives the identity.
    if (const int error = StatName(dirFd, to, identity, folder); error != 0) return error;
    if (folder) {
      renameat2(dirFd, to, dirFd, from, RENAME_NOREPLACE);
      return EISDIR;
    }
  } else if (errno == EINVAL || errno == ENOSYS) {
    if (const int error = RenameWithoutFlag(dirFd, from, to, identity); error != 0) return error;
    if (const int error = StatName(dirFd, to, identity, folder); error != 0) return error;
  } else {
    return errno;
  }
  renamed = identity;
  return 0;
}

}  // namespace zorvane
