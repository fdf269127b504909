// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rename component: renames one file within its own folder and never replaces anything.
#include <chrono>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/file_identity.h"
#include "core/rename_disk.h"

namespace zorvane {

// Fixed settings: rename only, one file at a time, never ask, never show progress or errors
// (this component has no user interface at all; the caller decides what the user sees).
// The desktop undo record has no counterpart on Linux: nothing is recorded here.
class NoReplaceRename final : public RenameDisk {
 public:
  NoReplaceRename() = default;
  NoReplaceRename(const NoReplaceRename&) = delete;
  NoReplaceRename& operator=(const NoReplaceRename&) = delete;
  ~NoReplaceRename() override;

  /// Renames `source` to `target`, both full paths in the same folder.
  /// Returns 0 when the file now has the target name, otherwise an errno value or a code of
  /// core/rename_errors.h, with the file left as it was: EEXIST when the target name is taken,
  /// EISDIR when a folder stands at the source's name, EXDEV when the target is not in the
  /// source's folder, kFileChangedDuringRename when another program replaced the file while it
  /// was renamed, kFolderChangedSinceSearch when the folder is not the one the search walked,
  /// and whatever the system said. When both names are the same it succeeds only while a file
  /// (anything but a folder) is there. The folder parts (up to and including the last '/') must
  /// be equal byte for byte; EINVAL when either name part is empty, "." or "..", or a path holds
  /// a NUL byte. On success `renamed` is the identity of the file now at `target`.
  int rename(const std::string& source, const std::string& target, FileIdentity& renamed) override;
  /// The same, for a caller that needs no identity.
  int rename(const std::string& source, const std::string& target) {
    FileIdentity renamed;
    return rename(source, target, renamed);
  }

  /// What `path` holds, not following a symbolic link: 0, or an errno value or a code of
  /// core/rename_errors.h.
  int identify(const std::string& path, FileIdentity& identity) override;
  /// By identity; and two names that differ only in ASCII letter case, of which the folder lists
  /// the first and not the second, are one file on a case-insensitive file system (FUSE FAT
  /// drivers give every name looked up an inode number of its own).
  bool sameFile(const std::string& a, const std::string& b) override;

  /// From now on a file whose folder part is `folder` is renamed only while that path still
  /// leads to the folder `identity` (the one the search walked); others are refused with
  /// kFolderChangedSinceSearch.
  void expectFolder(std::string folder, FolderIdentity identity);
  /// Forgets every folder given to ExpectFolder: any folder is taken as it is found.
  void forgetExpectedFolders();
  /// The identity given to expectFolder() for `folder`, or none.
  const FolderIdentity* expectedFolder(std::string_view folder) const;

 private:
  /// Puts a handle on `folder` (cached) into `fd`; returns 0 or the error.
  int openFolder(std::string_view folder, int& fd);
  /// Splits and checks `path`, and opens its folder: returns 0 or the error.
  int locate(const std::string& path, int& dirFd, const char*& name);
  void closeFolder();

  int folderFd_ = -1;       // the source's folder, kept open across files of one folder
  std::string folderPath_;  // the folder folderFd_ refers to
  std::chrono::steady_clock::time_point lastUse_;  // when folderFd_ was last asked for
  std::unordered_map<std::string, FolderIdentity> expectedFolders_;
};

}  // namespace zorvane
