#pragma once
// What a rename run must leave behind, worked out independently of the window: the checked
// entries are taken in list order, numbered from 1, named with the core rule TargetName (width
// from the checked count) and moved only when the new name is free at that moment.
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "support/random_tree.h"

namespace zorvane::test {

struct RenamePlan {
  Snapshot after;             // the tree as the run must leave it
  std::size_t renamed = 0;    // files that got their new name
  std::size_t failed = 0;     // checked files the run could not rename (reported to the user)
  std::size_t processed = 0;  // checked entries the run got to
  std::size_t calls = 0;      // rename system calls made (none when old and new name agree)
};

struct PlanLimits {
  /// The run stops before the checked entry after this many (a stop by the user).
  std::size_t checkedEntries = std::numeric_limits<std::size_t>::max();
  /// The process dies just before this rename call (counted from 1): after calls - 1 calls.
  std::size_t killBeforeCall = std::numeric_limits<std::size_t>::max();
};

/// The outcome of renaming the `checked` entries of `found` (full paths under `root`, whose
/// state before the run is `before`) with `prefix` (bytes as the window sends them).
RenamePlan PlanRename(const Snapshot& before, const std::string& root,
                      const std::vector<std::string>& found, const std::vector<bool>& checked,
                      const std::string& prefix, PlanLimits limits = {});

}  // namespace zorvane::test
