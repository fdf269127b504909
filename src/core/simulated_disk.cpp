#include "core/simulated_disk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>

namespace zorvane {
namespace {

constexpr std::size_t kNameMax = 255;

std::size_t NameBegin(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? 0 : slash + 1;
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

int RealIdentify(const std::string& path, FileIdentity& id) {
  struct statx st;
  if (statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_INO | STATX_BTIME,
            &st) != 0) {
    return errno;
  }
  id = FileIdentity();
  id.device = makedev(st.stx_dev_major, st.stx_dev_minor);
  id.inode = st.stx_ino;
  id.hasBirth = (st.stx_mask & STATX_BTIME) != 0;
  if (id.hasBirth) {
    id.birthSeconds = st.stx_btime.tv_sec;
    id.birthNanoseconds = st.stx_btime.tv_nsec;
  }
  id.regularFile = S_ISREG(st.stx_mode);
  return 0;
}

}  // namespace

const SimulatedDisk::Folder& SimulatedDisk::folder(std::string_view folderPath) {
  const auto [it, added] = folders_.try_emplace(std::string(folderPath));
  if (!added) return it->second;
  Folder& found = it->second;
  const std::string path = folderPath.empty() ? std::string(".") : std::string(folderPath);
  if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) found.writeError = errno;
  // The first name with a letter, asked for with its letters' case swapped: the same file means
  // the folder ignores case. A folder without such a name has nothing that case could confuse.
  if (DIR* dir = opendir(path.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      std::string name = entry->d_name;
      bool letters = false;
      for (char& c : name) {
        if (!IsAsciiLetter(c)) continue;
        letters = true;
        c ^= 0x20;
      }
      if (!letters) continue;
      FileIdentity asListed, swapped;
      found.ignoresCase = RealIdentify(std::string(folderPath) + entry->d_name, asListed) == 0 &&
                          RealIdentify(std::string(folderPath) + name, swapped) == 0 &&
                          asListed.sameFileAs(swapped);
      break;
    }
    closedir(dir);
  }
  return found;
}

std::string SimulatedDisk::key(std::string_view path) {
  const std::size_t begin = NameBegin(path);
  std::string k(path);
  if (folder(path.substr(0, begin)).ignoresCase) {
    for (std::size_t i = begin; i < k.size(); ++i) {
      if (k[i] >= 'A' && k[i] <= 'Z') k[i] += 'a' - 'A';
    }
  }
  return k;
}

int SimulatedDisk::identify(const std::string& path, FileIdentity& id) {
  const auto it = names_.find(key(path));
  if (it == names_.end()) return RealIdentify(path, id);
  if (!it->second.present) return ENOENT;
  id = it->second.identity;
  return 0;
}

int SimulatedDisk::rename(const std::string& from, const std::string& to, FileIdentity& renamed) {
  const std::size_t begin = NameBegin(from);
  const std::string_view fromName = std::string_view(from).substr(begin);
  const std::string_view toName = std::string_view(to).substr(NameBegin(to));
  if (NameBegin(to) != begin || to.compare(0, begin, from, 0, begin) != 0) return EXDEV;
  for (const std::string_view name : {fromName, toName}) {
    if (name.empty() || name == "." || name == "..") return EINVAL;
  }
  if (toName.size() > kNameMax) return ENAMETOOLONG;
  if (const int error = folder(std::string_view(from).substr(0, begin)).writeError) return error;
  FileIdentity moving, taken;
  if (const int error = identify(from, moving)) return error;
  if (identify(to, taken) == 0) return EEXIST;
  names_[key(from)] = Name{};
  names_[key(to)] = Name{true, moving};
  renamed = moving;
  return 0;
}

}  // namespace zorvane
