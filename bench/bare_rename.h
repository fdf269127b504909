// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The floor for the rename run: a bare loop that gives every file of a tree a numbered name with
// renameat2(RENAME_NOREPLACE), one open handle per folder, nothing else.
#include <fcntl.h>
#include <stdio.h>  // renameat2
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace bench {

struct BareFolder {
  std::string path;
  std::vector<std::string> names;  // sorted, the order the window lists these names in
};

/// The files of `tree`: those of its subfolders when it has any, else its own.
inline std::vector<BareFolder> ListBareTree(const std::string& tree) {
  std::vector<BareFolder> folders;
  BareFolder top{tree, {}};
  std::vector<std::string> subfolders;
  for (const auto& entry : std::filesystem::directory_iterator(tree)) {
    if (entry.is_directory()) {
      subfolders.push_back(entry.path().string());
    } else {
      top.names.push_back(entry.path().filename().string());
    }
  }
  std::sort(subfolders.begin(), subfolders.end());
  if (subfolders.empty()) folders.push_back(std::move(top));
  for (const std::string& sub : subfolders) {
    BareFolder folder{sub, {}};
    for (const auto& entry : std::filesystem::directory_iterator(sub)) {
      folder.names.push_back(entry.path().filename().string());
    }
    folders.push_back(std::move(folder));
  }
  for (BareFolder& folder : folders) std::sort(folder.names.begin(), folder.names.end());
  return folders;
}

/// Renames every file to r<number>.jpg, numbered across the whole tree, or back from those
/// names when `back`. Returns the number of renames that failed.
inline std::size_t BareRenameAll(const std::vector<BareFolder>& folders, bool back) {
  std::size_t failed = 0;
  long number = 0;
  char numbered[32];
  for (const BareFolder& folder : folders) {
    const int fd = open(folder.path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd == -1) {
      failed += folder.names.size();
      continue;
    }
    for (const std::string& name : folder.names) {
      std::snprintf(numbered, sizeof numbered, "r%06ld.jpg", ++number);
      const char* from = back ? numbered : name.c_str();
      const char* to = back ? name.c_str() : numbered;
      if (renameat2(fd, from, fd, to, RENAME_NOREPLACE) != 0) ++failed;
    }
    close(fd);
  }
  return failed;
}

}  // namespace bench
