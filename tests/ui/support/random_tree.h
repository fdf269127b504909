// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Random folder trees for the reliability tests: a fixed pseudo-random generator whose state can
// be printed and given back, the trees it builds in a scratch folder, and the found list a walk
// of one must give.
#include <cstdint>
#include <string>
#include <vector>

#include "support/scratch_folder.h"

namespace zorvane::test {

/// splitmix64: the same numbers on every platform and library, so a case replays anywhere.
class Rng {
 public:
  explicit Rng(std::uint64_t state) : state_(state) {}
  std::uint64_t Next();
  /// A number in [0, n); 0 when n is 0.
  std::size_t Below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(Next() % n); }
  bool Chance(unsigned percent) { return Below(100) < percent; }
  template <class T>
  const T& Pick(const std::vector<T>& items) {
    return items[Below(items.size())];
  }

 private:
  std::uint64_t state_;
};

/// The generator state a case number starts from (the case's replay key).
std::uint64_t ReplayKeyOfCase(std::uint64_t caseNumber);

/// What a random case renames: a tree and the fields typed in the window.
struct RandomCase {
  std::string extension;  // as typed
  std::string prefix;     // UTF-8, as typed
  bool subfolders = false;
  std::size_t files = 0;  // entries made (files, links, fifos)
};

/// One of the prefixes the random cases type: plain, upper case, a space, accents, a digit at
/// the end, a dot.
std::string RandomPrefix(Rng& rng);

/// Fills `tree` with a few folders of names chosen to collide with each other and with the
/// names the run will give (foto1.jpg, FOTO2.JPG, names already in the target form), names that
/// are not valid UTF-8, hidden files, links, a fifo, folders that match the mask; every regular
/// file has content of its own. Chooses extension, prefix and subfolder box too.
RandomCase BuildRandomCase(Rng& rng, ScratchFolder& tree);

/// The found list the walk must give for `before` (any order): every entry that is not a
/// folder, whose name matches "*." + `extension` (ASCII letters without regard to case), that is
/// not both hidden and a fifo/device/socket, in `root` and, with `subfolders`, in every folder
/// below it (links are not followed). Full paths.
std::vector<std::string> ExpectedFound(const Snapshot& before, const std::string& root,
                                       const std::string& extension, bool subfolders);

}  // namespace zorvane::test
