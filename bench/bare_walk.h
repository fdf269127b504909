// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The floor every walk is measured against: a bare opendir/readdir loop of ours over the same
// tree, depth first, that only counts entries and descends into folders. No sorting, no masks,
// no paths kept.
#include <dirent.h>

#include <cstring>
#include <string>
#include <vector>

namespace bench {

/// Entries listed under `folder` (every "." and ".." included), walking every subfolder.
inline std::size_t BareWalk(const std::string& folder) {
  std::size_t entries = 0;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return 0;
  std::vector<std::string> subfolders;
  while (const dirent* entry = readdir(dir)) {
    ++entries;
    if (entry->d_type == DT_DIR && std::strcmp(entry->d_name, ".") != 0 &&
        std::strcmp(entry->d_name, "..") != 0) {
      subfolders.push_back(folder + "/" + entry->d_name);
    }
  }
  closedir(dir);
  for (const std::string& sub : subfolders) entries += BareWalk(sub);
  return entries;
}

}  // namespace bench
