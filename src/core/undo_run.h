// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Taking a rename run back: every file of an undo record gets its old name again, the latest
// rename first, with the same care as the run (never replacing, files making way for each other).
#include <cstddef>
#include <string>
#include <vector>

#include "core/rename_disk.h"
#include "core/rename_run_plan.h"
#include "core/undo_record.h"

namespace zorvane {

class UndoRun {
 public:
  /// Prepares to take back the renames of `record`. Entry k of the run is the rename
  /// record[size - 1 - k]. `disk` and `record` must outlive the run, and the record must not
  /// change while it goes on.
  UndoRun(RenameDisk& disk, UndoRecord& record);
  UndoRun(const UndoRun&) = delete;
  UndoRun& operator=(const UndoRun&) = delete;

  /// Takes back one more rename, or moves one file that had to wait. A file no longer the one the
  /// run renamed (kFileReplacedSinceRename, ENOENT) or whose old name is taken now (EEXIST) is
  /// left alone and reported. Returns false when nothing is left; the record then keeps only the
  /// renames refused for a reason that may pass (keepWhatMayGoBackLater).
  bool step();

  /// For a stop or a closed window: no file is left under a temporary name, and the record keeps
  /// the renames not yet taken back and those refused for a reason that may pass, so that the
  /// undo can run again. step() does nothing afterwards.
  void settle();

  /// The number of renames to take back.
  std::size_t size() const { return newPaths_.size(); }

  /// Renames handed to the plan so far (for progress; files that had to wait follow after).
  std::size_t position() const { return next_; }

  /// The full path of entry k under its new name (the name it is taken back from).
  const std::string& newPath(std::size_t entry) const { return newPaths_[entry]; }

  /// What happened to each entry, and the failures in the order they happened (Failure::entry
  /// is an entry of this run: see newPath).
  const RenameRunPlan& plan() const { return plan_; }
  const std::vector<RenameRunPlan::Failure>& failures() const { return plan_.failures(); }

 private:
  // Keeps in the record what was not taken back and may be another time: the renames not tried
  // yet or still waiting, and those refused for a reason that may pass (the old name taken, the
  // folder closed to writing, the file busy). A file that is no longer the one the run renamed
  // (removed, replaced, changed during its rename), one refused for any other reason, and one
  // left under a temporary name are reported and forgotten.
  void keepWhatMayGoBackLater();

  UndoRecord& record_;
  std::vector<std::string> newPaths_;  // the record's new paths, latest rename first
  RenameRunPlan plan_;
  std::size_t next_ = 0;
  bool finished_ = false;
};

}  // namespace zorvane
