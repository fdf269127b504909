#include "support/random_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <stdexcept>

namespace zorvane::test {

std::uint64_t Rng::Next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::uint64_t ReplayKeyOfCase(std::uint64_t caseNumber) {
  // Neighbouring case numbers should not start from neighbouring states.
  Rng mix(caseNumber ^ 0x5A6F7276616E65ull);
  return mix.Next();
}

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

struct Entry {
  std::string name;
  struct stat st;
};

// Every entry of an open folder but "." and "..". The folder's own descriptor stays open.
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

// Kept out of the recursive walk below: a 4 KiB buffer in each of thousands of frames would not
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

int EmptyFolder(int fd, bool& ok) {
  for (const Entry& e : ListFolder(fd)) {
    if (S_ISDIR(e.st.st_mode)) {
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

void MakeFolders(const std::string& path) {
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    ::mkdir(path.substr(0, slash).c_str(), 0755);
  }
  ::mkdir(path.c_str(), 0755);
}

}  // namespace

Snapshot TakeSnapshot(const std::string& root) {
  Snapshot out;
  const int fd = open(root.c_str(), kFolderFlags);
  if (fd == -1) return out;
  const int back = SnapshotFolder(fd, "", out);
  if (back != -1) close(back);
  return out;
}

bool RemoveTree(const std::string& root) {
  const int fd = open(root.c_str(), kFolderFlags);
  if (fd == -1) return errno == ENOENT;
  bool ok = true;
  const int back = EmptyFolder(fd, ok);
  if (back != -1) close(back);
  return ok && rmdir(root.c_str()) == 0;
}

ScratchFolder::ScratchFolder(const std::string& parent) {
  std::string name = parent + "zorvane-reliability-XXXXXX";
  if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("no scratch folder");
  root_ = name;
}

ScratchFolder::~ScratchFolder() {
  if (!RemoveTree(root_)) std::fprintf(stderr, "could not remove %s entirely\n", root_.c_str());
}

void ScratchFolder::file(const std::string& relative, const std::string& content) {
  const std::string full = path(relative);
  MakeFolders(full.substr(0, full.rfind('/')));
  const int fd = ::open(full.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd == -1) throw std::runtime_error("cannot create " + Printable(full));
  const bool written =
      ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
  ::close(fd);
  if (!written) throw std::runtime_error("cannot write " + Printable(full));
}

void ScratchFolder::folder(const std::string& relative) { MakeFolders(path(relative)); }

void ScratchFolder::link(const std::string& relative, const std::string& target) {
  const std::string full = path(relative);
  MakeFolders(full.substr(0, full.rfind('/')));
  if (::symlink(target.c_str(), full.c_str()) != 0)
    throw std::runtime_error("cannot link " + Printable(full));
}

void ScratchFolder::fifo(const std::string& relative) {
  const std::string full = path(relative);
  MakeFolders(full.substr(0, full.rfind('/')));
  if (::mkfifo(full.c_str(), 0644) != 0) throw std::runtime_error("cannot make " + Printable(full));
}

bool ScratchFolder::exists(const std::string& relative) const {
  struct stat st;
  return ::lstat(path(relative).c_str(), &st) == 0;
}

Snapshot ScratchFolder::snapshot() const { return TakeSnapshot(root_); }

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

std::string RandomPrefix(Rng& rng) {
  static const std::vector<std::string> kPrefixes = {"foto", "FOTO",  "p",   "x", " ",
                                                     "ação", "foto0", "a.b", "-", "IMG_"};
  return rng.Pick(kPrefixes);
}

RandomCase BuildRandomCase(Rng& rng, ScratchFolder& tree) {
  static const std::vector<std::string> kExtensions = {"jpg", "JPG", "Jpg", "jpG"};
  static const std::vector<std::string> kFolders = {"sub",     "2005",      "album.jpg",
                                                    ".oculta", "sub/inner", "Sub"};
  static const std::vector<std::string> kNames = {"foto1.jpg",
                                                  "FOTO2.JPG",
                                                  "foto10.jpg",
                                                  "foto01.jpg",
                                                  "Foto3.Jpg",
                                                  "IMG_0231.JPG",
                                                  "a.jpg",
                                                  "b.jpg",
                                                  "arquivo.tar.jpg",
                                                  "nome com espaço.jpg",
                                                  " .jpg",
                                                  "a\nb.jpg",
                                                  "f\xE9rias.jpg",
                                                  "\xFF\xFE.jpg",
                                                  "a\x80"
                                                  "b.JPG",
                                                  "x\xC3(.jpg",  // not UTF-8
                                                  ".foto4.jpg",
                                                  ".jpg",  // hidden
                                                  "foto5.png",
                                                  "jpg",
                                                  "foto6.jpeg",
                                                  "foto7.jpg.bak",
                                                  "foto8.jp",
                                                  "x.jpgx"};  // no match
  static const std::vector<std::string> kTargetExtensions = {".jpg", ".JPG"};

  RandomCase c;
  c.extension = rng.Pick(kExtensions);
  c.prefix = RandomPrefix(rng);
  c.subfolders = rng.Chance(60);

  std::vector<std::string> folders = {""};
  const std::size_t extraFolders = rng.Below(4);
  for (std::size_t i = 0; i < extraFolders; ++i) {
    const std::string& f = rng.Pick(kFolders);
    if (std::find(folders.begin(), folders.end(), f + "/") == folders.end()) {
      tree.folder(f);
      folders.push_back(f + "/");
    }
  }

  std::size_t serial = 0;
  for (const std::string& folder : folders) {
    std::set<std::string> names;
    const std::size_t plain = rng.Below(8);
    for (std::size_t i = 0; i < plain; ++i) names.insert(rng.Pick(kNames));
    // Names the run itself may want to give: prefix, a number, maybe its padding, an extension.
    const std::size_t taken = rng.Below(4);
    for (std::size_t i = 0; i < taken; ++i) {
      std::string number = std::to_string(1 + rng.Below(12));
      if (number.size() == 1 && rng.Chance(50)) number = "0" + number;
      names.insert(c.prefix + number + rng.Pick(kTargetExtensions));
    }
    if (rng.Chance(10)) names.insert(std::string(251, 'L') + ".jpg");  // 255 bytes, the limit
    // Folders are already made; a name of one of them is left to the folder.
    for (const std::string& name : names) {
      if (tree.exists(folder + name)) continue;
      tree.file(folder + name, "content " + std::to_string(++serial) + "\n");
      ++c.files;
    }
    if (rng.Chance(30)) {
      std::vector<std::string> targets = {"nowhere", "..", "."};
      targets.insert(targets.end(), names.begin(), names.end());
      if (!tree.exists(folder + "link.jpg")) {
        tree.link(folder + "link.jpg", rng.Pick(targets));
        ++c.files;
      }
    }
    if (rng.Chance(10) && !tree.exists(folder + "loop")) {
      tree.link(folder + "loop", ".");
      ++c.files;
    }
    if (rng.Chance(10) && !tree.exists(folder + "pipe.jpg")) {
      tree.fifo(folder + "pipe.jpg");
      ++c.files;
    }
    if (rng.Chance(10) && !tree.exists(folder + ".pipe.jpg")) {
      tree.fifo(folder + ".pipe.jpg");  // hidden and special: the walk leaves it out
      ++c.files;
    }
  }
  return c;
}

std::vector<std::string> ExpectedFound(const Snapshot& before, const std::string& root,
                                       const std::string& extension, bool subfolders) {
  auto upper = [](std::string s) {
    for (char& ch : s) {
      if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    }
    return s;
  };
  const std::string tail = "." + upper(extension);
  std::vector<std::string> found;
  for (const auto& [relative, node] : before) {
    const std::size_t slash = relative.rfind('/');
    if (!subfolders && slash != std::string::npos) continue;
    const std::string name = slash == std::string::npos ? relative : relative.substr(slash + 1);
    if (node == "d") continue;
    if (name.starts_with('.') && (node == "p" || node == "?")) continue;
    if (name.size() < tail.size() || upper(name.substr(name.size() - tail.size())) != tail)
      continue;
    found.push_back(root + "/" + relative);
  }
  return found;
}

}  // namespace zorvane::test
