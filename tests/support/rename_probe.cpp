// SPDX-License-Identifier: GPL-3.0-or-later
// Renames pairs of paths with the rename component and prints one result per line (0 or the
// errno), so that a test can run the component in a process of its own, under the fault shim:
//   rename_probe SOURCE TARGET [SOURCE TARGET]...
#include <cstdio>

#include "platform/no_replace_rename.h"

int main(int argc, char** argv) {
  if (argc < 3 || argc % 2 == 0) {
    std::fprintf(stderr, "usage: %s SOURCE TARGET [SOURCE TARGET]...\n", argv[0]);
    return 2;
  }
  zorvane::NoReplaceRename renamer;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::printf("%d\n", renamer.rename(argv[i], argv[i + 1]));
    std::fflush(stdout);  // a crash test reads what was done before the kill
  }
  return 0;
}
