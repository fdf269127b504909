// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An in-memory disk for rename plan tests: files with contents and identities, an optional
// case-insensitive mode, and a hook through which a test injects faults before any rename.
#include <cerrno>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "core/rename_disk.h"

namespace zorvane {

class FakeRenameDisk : public RenameDisk {
 public:
  explicit FakeRenameDisk(bool ignoresCase = false) : ignoresCase_(ignoresCase) {}

  /// Called before every rename; a non-zero return is the rename's result, nothing moved.
  std::function<int(const std::string& from, const std::string& to)> beforeRename;
  int renames = 0;     // renames asked for
  int identifies = 0;  // identities asked for

  /// Creates a file (a new identity) at `path`, replacing nothing.
  void add(const std::string& path, const std::string& content, bool regular = true) {
    File file{path, content, FileIdentity{}};
    file.identity.device = 1;
    file.identity.inode = ++lastInode_;
    file.identity.regularFile = regular;
    files_.emplace(key(path), file);
  }

  /// A second name for the file at `existing`.
  void link(const std::string& existing, const std::string& path) {
    File file = files_.at(key(existing));
    file.path = path;
    files_.emplace(key(path), file);
  }

  void remove(const std::string& path) { files_.erase(key(path)); }

  /// Changes the content in place: the same file.
  void write(const std::string& path, const std::string& content) {
    files_.at(key(path)).content = content;
  }

  /// Path as named -> content.
  std::map<std::string, std::string> files() const {
    std::map<std::string, std::string> listing;
    for (const auto& [k, file] : files_) listing[file.path] = file.content;
    return listing;
  }

  const FileIdentity& identity(const std::string& path) const {
    return files_.at(key(path)).identity;
  }

  int rename(const std::string& from, const std::string& to, FileIdentity& renamed) override {
    ++renames;
    if (beforeRename) {
      if (const int error = beforeRename(from, to)) return error;
    }
    if (from.substr(0, from.rfind('/')) != to.substr(0, to.rfind('/'))) return EXDEV;
    if (to.size() - to.rfind('/') - 1 > 255) return ENAMETOOLONG;
    const auto it = files_.find(key(from));
    if (it == files_.end()) return ENOENT;
    if (files_.count(key(to)) != 0) return EEXIST;
    File file = it->second;
    files_.erase(it);
    file.path = to;
    renamed = file.identity;
    files_.emplace(key(to), file);
    return 0;
  }

  int identify(const std::string& path, FileIdentity& id) override {
    ++identifies;
    const auto it = files_.find(key(path));
    if (it == files_.end()) return ENOENT;
    id = it->second.identity;
    return 0;
  }

 private:
  struct File {
    std::string path;  // as named when created or renamed
    std::string content;
    FileIdentity identity;
  };

  std::string key(std::string path) const {
    if (ignoresCase_) {
      for (char& c : path) {
        if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
      }
    }
    return path;
  }

  bool ignoresCase_;
  std::uint64_t lastInode_ = 0;
  std::map<std::string, File> files_;  // by key()
};

}  // namespace zorvane
