// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/scratch_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace zorvane::test {
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

struct Entry {
  std::string name;
  struct stat st;
};

// A relative path split at its last '/': the folders on the way and the last name ("" when the
// path is empty or ends with '/'). Empty components ("a//b") are skipped, as a path would.
struct Parts {
  std::vector<std::string> folders;
  std::string name;
};

Parts Split(const std::string& relative) {
  Parts parts;
  std::size_t start = 0;
  for (std::size_t slash; (slash = relative.find('/', start)) != std::string::npos;
       start = slash + 1) {
    if (slash > start) parts.folders.push_back(relative.substr(start, slash - start));
  }
  parts.name = relative.substr(start);
  return parts;
}

// Opens the folder `folders` leads to from `fd`, one component at a time (so that depth is no
// limit), making the missing ones when `create`. Links on the way are followed, as a path's
// would be. A new descriptor, or -1 with errno set.
int OpenFolder(int fd, const std::vector<std::string>& folders, bool create) {
  int current = openat(fd, ".", kFolderFlags);
  for (const std::string& name : folders) {
    if (current == -1) return -1;
    if (create && mkdirat(current, name.c_str(), 0755) != 0 && errno != EEXIST) {
      const int error = errno;
      close(current);
      errno = error;
      return -1;
    }
    const int next = openat(current, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int error = errno;
    close(current);
    errno = error;
    current = next;
  }
  return current;
}

// Every entry of an open folder but "." and "..". The folder's own descriptor stays open, and
// its read position untouched (the listing reads through a descriptor of its own).
std::vector<Entry> ListFolder(int fd) {
  std::vector<Entry> entries;
  const int listFd = openat(fd, ".", kFolderFlags);
  if (listFd == -1) return entries;
  DIR* dir = fdopendir(listFd);
  if (dir == nullptr) {
    close(listFd);
    return entries;
  }
  while (const dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    Entry entry{name, {}};
    if (fstatat(fd, name.c_str(), &entry.st, AT_SYMLINK_NOFOLLOW) == 0) entries.push_back(entry);
  }
  closedir(dir);
  return entries;
}

std::string ReadAllAt(int fd, const std::string& name) {
  const int file = openat(fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (file == -1) return "<unreadable: " + std::string(std::strerror(errno)) + ">";
  std::string content;
  char buffer[4096];
  ssize_t n;
  while ((n = read(file, buffer, sizeof buffer)) > 0)
    content.append(buffer, static_cast<size_t>(n));
  close(file);
  return content;
}

// Kept out of the recursive walks below: a 4 KiB buffer in each of thousands of frames would not
// fit the stack.
[[gnu::noinline]] std::string ReadLinkAt(int fd, const std::string& name) {
  char target[4096];
  const ssize_t n = readlinkat(fd, name.c_str(), target, sizeof target);
  return std::string(target, n > 0 ? static_cast<size_t>(n) : 0);
}

// Descends into `name` of `fd`, runs `visit` on the child folder's descriptor and comes back up
// through "..": only two folders are open at any depth, so a tree thousands of levels deep needs
// no more descriptors than a flat one. Returns the parent's descriptor again (maybe another
// number), or -1 when the way back failed.
template <class Visit>
int Descend(int fd, const std::string& name, Visit&& visit) {
  const int child = openat(fd, name.c_str(), kFolderFlags);
  if (child == -1) return fd;
  close(fd);
  const int back = visit(child);
  if (back == -1) return -1;
  const int parent = openat(back, "..", kFolderFlags);
  close(back);
  return parent;
}

int SnapshotFolder(int fd, const std::string& prefix, Snapshot& out) {
  std::vector<std::string> folders;
  for (const Entry& e : ListFolder(fd)) {
    const std::string relative = prefix + e.name;
    const mode_t mode = e.st.st_mode;
    if (S_ISDIR(mode)) {
      out[relative] = "d";
      folders.push_back(e.name);
    } else if (S_ISLNK(mode)) {
      out[relative] = "l:" + ReadLinkAt(fd, e.name);
    } else if (S_ISREG(mode)) {
      out[relative] = "f:" + ReadAllAt(fd, e.name);
    } else if (S_ISFIFO(mode)) {
      out[relative] = "p";
    } else {
      out[relative] = "?";
    }
  }
  for (const std::string& name : folders) {
    fd = Descend(fd, name,
                 [&](int child) { return SnapshotFolder(child, prefix + name + "/", out); });
    if (fd == -1) {
      out[prefix + name + "/<lost the way back>"] = "?";
      return -1;
    }
  }
  return fd;
}

// A test may leave a folder unreadable or read-only; its owner (or root) may always give the
// access back, so it is given back before the folder is emptied. Only where it is missing: each
// change of mode is one more write to the disk, and a deep tree has thousands of folders.
void Unlock(int parentFd, const std::string& name, mode_t mode) {
  if ((mode & S_IRWXU) != S_IRWXU) fchmodat(parentFd, name.c_str(), S_IRWXU, 0);
}

int EmptyFolder(int fd, bool& ok) {
  for (const Entry& e : ListFolder(fd)) {
    if (S_ISDIR(e.st.st_mode)) {
      Unlock(fd, e.name, e.st.st_mode);
      fd = Descend(fd, e.name, [&](int child) { return EmptyFolder(child, ok); });
      if (fd == -1) {
        ok = false;
        return -1;
      }
      if (unlinkat(fd, e.name.c_str(), AT_REMOVEDIR) != 0) ok = false;
    } else if (unlinkat(fd, e.name.c_str(), 0) != 0) {
      ok = false;
    }
  }
  return fd;
}

// Removes `name` of the folder `parentFd`: a folder with everything in it, anything else alone.
bool RemoveAt(int parentFd, const std::string& name) {
  struct stat st;
  if (fstatat(parentFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (!S_ISDIR(st.st_mode)) return unlinkat(parentFd, name.c_str(), 0) == 0;
  Unlock(parentFd, name, st.st_mode);
  const int fd = openat(parentFd, name.c_str(), kFolderFlags);
  if (fd == -1) return false;
  bool ok = true;
  const int back = EmptyFolder(fd, ok);
  if (back != -1) close(back);
  return ok && unlinkat(parentFd, name.c_str(), AT_REMOVEDIR) == 0;
}

[[noreturn]] void Fail(const char* what, const std::string& path) {
  throw std::runtime_error(std::string(what) + " " + Printable(path) + ": " + std::strerror(errno));
}

}  // namespace

ScratchFolder::ScratchFolder(const std::string& parent) {
  std::string name = parent;
  if (name.empty() || name.back() != '/') name += '/';
  name += "zorvane-test-XXXXXX";
  if (mkdtemp(name.data()) == nullptr) Fail("cannot make a scratch folder in", parent);
  root_ = name;
  fd_ = open(root_.c_str(), kFolderFlags);
  if (fd_ == -1) Fail("cannot open", root_);
}

ScratchFolder::~ScratchFolder() {
  close(fd_);
  const std::size_t slash = root_.rfind('/');
  const std::string parentPath = slash == std::string::npos ? "."
                                 : slash == 0               ? "/"
                                                            : root_.substr(0, slash);
  const int parent = open(parentPath.c_str(), kFolderFlags);
  const bool removed = parent != -1 && RemoveAt(parent, root_.substr(slash + 1));
  if (parent != -1) close(parent);
  if (!removed) std::fprintf(stderr, "could not remove %s entirely\n", Printable(root_).c_str());
}

void ScratchFolder::file(const std::string& relative, const std::string& content) {
  const Parts parts = Split(relative);
  const int folder = OpenFolder(fd_, parts.folders, true);
  if (folder == -1) Fail("cannot make the folders of", relative);
  const int file = openat(folder, parts.name.c_str(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  const int error = errno;
  close(folder);
  errno = error;
  if (file == -1) Fail("cannot create", relative);
  const bool written =
      write(file, content.data(), content.size()) == static_cast<ssize_t>(content.size());
  close(file);
  if (!written) Fail("cannot write", relative);
}

void ScratchFolder::folder(const std::string& relative) {
  Parts parts = Split(relative);
  if (!parts.name.empty()) parts.folders.push_back(parts.name);
  const int folder = OpenFolder(fd_, parts.folders, true);
  if (folder == -1) Fail("cannot make the folder", relative);
  close(folder);
}

void ScratchFolder::link(const std::string& relative, const std::string& target) {
  const Parts parts = Split(relative);
  const int folder = OpenFolder(fd_, parts.folders, true);
  if (folder == -1) Fail("cannot make the folders of", relative);
  const int result = symlinkat(target.c_str(), folder, parts.name.c_str());
  const int error = errno;
  close(folder);
  errno = error;
  if (result != 0) Fail("cannot link", relative);
}

void ScratchFolder::fifo(const std::string& relative) {
  const Parts parts = Split(relative);
  const int folder = OpenFolder(fd_, parts.folders, true);
  if (folder == -1) Fail("cannot make the folders of", relative);
  const int result = mkfifoat(folder, parts.name.c_str(), 0644);
  const int error = errno;
  close(folder);
  errno = error;
  if (result != 0) Fail("cannot make the fifo", relative);
}

bool ScratchFolder::exists(const std::string& relative) const {
  const Parts parts = Split(relative);
  const int folder = OpenFolder(fd_, parts.folders, false);
  if (folder == -1) return false;
  struct stat st;
  const bool found =
      parts.name.empty() || fstatat(folder, parts.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
  close(folder);
  return found;
}

Snapshot ScratchFolder::snapshot(const std::string& relative) const {
  Parts parts = Split(relative);
  if (!parts.name.empty()) parts.folders.push_back(parts.name);
  Snapshot out;
  const int folder = OpenFolder(fd_, parts.folders, false);
  if (folder == -1) return out;
  const int back = SnapshotFolder(folder, "", out);
  if (back != -1) close(back);
  return out;
}

bool ScratchFolder::remove(const std::string& relative) {
  const Parts parts = Split(relative);
  if (parts.name.empty()) return false;
  const int folder = OpenFolder(fd_, parts.folders, false);
  if (folder == -1) return false;
  const bool removed = RemoveAt(folder, parts.name);
  close(folder);
  return removed;
}

Snapshot TakeSnapshot(const std::string& folder) {
  Snapshot out;
  const int fd = open(folder.c_str(), kFolderFlags);
  if (fd == -1) return out;
  const int back = SnapshotFolder(fd, "", out);
  if (back != -1) close(back);
  return out;
}

std::string Printable(const std::string& bytes) {
  std::string out;
  for (const unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

std::string DescribeDifference(const Snapshot& expected, const Snapshot& actual) {
  std::string out;
  auto e = expected.begin();
  auto a = actual.begin();
  while (e != expected.end() || a != actual.end()) {
    if (a == actual.end() || (e != expected.end() && e->first < a->first)) {
      out += "- " + Printable(e->first) + ": " + Printable(e->second) + "\n";
      ++e;
    } else if (e == expected.end() || a->first < e->first) {
      out += "+ " + Printable(a->first) + ": " + Printable(a->second) + "\n";
      ++a;
    } else {
      if (e->second != a->second) {
        out += "~ " + Printable(e->first) + ": " + Printable(e->second) + " -> " +
               Printable(a->second) + "\n";
      }
      ++e;
      ++a;
    }
  }
  return out;
}

}  // namespace zorvane::test
