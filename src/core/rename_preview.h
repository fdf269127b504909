// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a rename run would do with the checked entries now, told without renaming anything.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/path_list.h"
#include "core/rename_disk.h"
#include "core/rename_run_plan.h"

namespace zorvane {

/// One checked entry of a previewed rename run.
struct PreviewEntry {
  std::size_t entry = 0;                // index into the list
  std::int64_t number = 0;              // its number in the run: 1, 2, ... in list order
  RenameRunPlan::EntryOutcome outcome;  // what the run does with it
};

/// A previewed rename run.
struct RenamePreview {
  std::string prefix;
  std::int64_t checkedCount = 0;
  std::vector<PreviewEntry> entries;  // one per checked entry, in list order

  /// The full path the entry is to get (formed anew at each call: a hundred thousand of them
  /// kept would cost more memory than the whole plan).
  std::string target(PathListView sources, const PreviewEntry& e) const;
};

/// Whether the run renames a file with this outcome (at its turn, after another file, in a ring,
/// or through a temporary name when only letter case differs).
bool IsRenamed(RenameRunPlan::Outcome outcome);

/// Feeds a RenameRunPlan over `disk` exactly as the rename run does: every entry checked now, in
/// list order, numbered 1, 2, ... in that order and named TargetName(source, `prefix`, number,
/// `checkedCount`); then the postponed files to the end. Over a SimulatedDisk this tells what the
/// run will do as long as nothing changes on the disk in between; `disk` is written to only
/// through its rename().
RenamePreview PreviewRenameRun(RenameDisk& disk, PathListView sources,
                               const std::function<bool(std::size_t)>& isChecked,
                               std::string_view prefix, std::int64_t checkedCount);

}  // namespace zorvane
