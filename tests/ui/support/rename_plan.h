// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a rename run must leave behind, worked out independently of the window: the checked
// entries are taken in list order, numbered from 1, named with the core rule TargetName (width
// from the checked count) and moved only when the new name is free at that moment.
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/path_list.h"
#include "support/scratch_folder.h"

namespace zorvane::test {

struct RenamePlan {
  Snapshot after;               // the tree as the run must leave it
  std::size_t renamed = 0;      // files that got their new name
  std::size_t failed = 0;       // checked files the run could not rename (reported to the user)
  std::size_t processed = 0;    // checked entries the run got to
  std::size_t calls = 0;        // renames tried (none when old and new name agree)
  std::size_t systemCalls = 0;  // rename, link and move-aside calls those made
  bool stopped = false;         // the run saw the stop (there was an entry left to go to)
  /// Per entry of the list: the new name (full path) it was given, "" when it was not processed.
  std::vector<std::string> targets;
};

struct PlanLimits {
  /// A stop by the user after this many checked entries: it lands at the run's next hand-over of
  /// events, the top of the next entry (when there is one).
  std::size_t checkedEntries = std::numeric_limits<std::size_t>::max();
  /// The process dies just before this system call (counted from 1) of the rename calls.
  std::size_t killBeforeCall = std::numeric_limits<std::size_t>::max();
  /// System calls each rename makes: 1, or 3 where RENAME_NOREPLACE is refused (the refused
  /// renameat2, linkat, then the old name moved aside with renameat). A kill before the third
  /// leaves the file under its old and its new name, as two links.
  std::size_t callsPerRename = 1;
  /// With 3: the file system refuses the flag yet answers EEXIST for a taken name at once, as
  /// FUSE does (the shim refuses every call alike).
  bool takenSeenByFlag = false;
};

/// A change the user makes while the run goes on (the settings group and the list stay enabled):
/// it lands at the run's next hand-over of events, the top of the entry after the
/// `afterProcessed`-th checked one, and counts for every entry from there on.
struct PlanEdit {
  std::size_t afterProcessed = std::numeric_limits<std::size_t>::max();
  int toggleRow = -1;                 // a row whose check is flipped, or -1
  std::optional<std::string> prefix;  // the prefix typed instead, if any
};

/// The outcome of renaming the `checked` entries of `found` (full paths under `root`, whose
/// state before the run is `before`) with `prefix` (bytes as the window sends them).
RenamePlan PlanRename(const Snapshot& before, const std::string& root, PathListView found,
                      std::vector<bool> checked, std::string prefix, PlanLimits limits = {},
                      PlanEdit edit = {});

}  // namespace zorvane::test
