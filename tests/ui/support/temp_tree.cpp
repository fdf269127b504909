/*
 * Builds a folder tree on disk from relative paths and reads it back as a map that tests can
 * compare. Files and folders are created through makeFolders, which supplies the parents;
 * contents() hands the root to collect, which calls itself for each subfolder. Entries are looked
 * at with lstat, so links count as themselves and are not followed. The QTemporaryDir member owns
 * the tree and removes it at the end.
 */
#include "support/temp_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace zorvane::test {
namespace {

// For /tmp/a/b this makes /tmp, /tmp/a and then the whole path; a folder that already exists only
// makes its mkdir fail, which is ignored.
void makeFolders(const std::string& path) {
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    ::mkdir(path.substr(0, slash).c_str(), 0755);
  }
  ::mkdir(path.c_str(), 0755);
}

// Folders add no entry of their own, so an empty one does not appear in the result.
void collect(const std::string& root, const std::string& relative,
             std::map<std::string, std::string>& out) {
  const std::string folder = relative.empty() ? root : root + "/" + relative;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  while (dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string rel = relative.empty() ? name : relative + "/" + name;
    struct stat st {};
    if (::lstat((root + "/" + rel).c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      collect(root, rel, out);
    } else if (S_ISLNK(st.st_mode)) {
      char target[4096];
      const ssize_t n = ::readlink((root + "/" + rel).c_str(), target, sizeof target);
      // readlink writes no terminating zero, so the length has to come from its result.
      out[rel] = "-> " + std::string(target, n > 0 ? static_cast<std::size_t>(n) : 0);
    } else {
      std::ifstream in(root + "/" + rel, std::ios::binary);
      std::stringstream content;
      content << in.rdbuf();
      out[rel] = content.str();
    }
  }
  ::closedir(dir);
}

}  // namespace

TempTree::TempTree() : root_(dir_.path().toStdString()) {
  if (!dir_.isValid()) throw std::runtime_error("no temporary folder");
}

void TempTree::file(const std::string& relative, const std::string& content) {
  const std::string full = path(relative);
  makeFolders(full.substr(0, full.rfind('/')));
  std::ofstream(full, std::ios::binary) << (content.empty() ? relative : content);
}

void TempTree::folder(const std::string& relative) { makeFolders(path(relative)); }

std::map<std::string, std::string> TempTree::contents() const {
  std::map<std::string, std::string> out;
  collect(root_, {}, out);
  return out;
}

bool TempTree::exists(const std::string& relative) const {
  struct stat st {};
  return ::lstat(path(relative).c_str(), &st) == 0;
}

}  // namespace zorvane::test
