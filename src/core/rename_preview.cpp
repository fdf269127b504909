// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/rename_preview.h"

#include <algorithm>

#include "core/resident_memory.h"
#include "core/target_name.h"

namespace zorvane {

std::string RenamePreview::target(PathListView sources, const PreviewEntry& e) const {
  return TargetName(sources[e.entry], prefix, e.number, checkedCount);
}

bool IsRenamed(RenameRunPlan::Outcome outcome) {
  using Outcome = RenameRunPlan::Outcome;
  return outcome == Outcome::Renamed || outcome == Outcome::CaseOnly ||
         outcome == Outcome::AfterEntry || outcome == Outcome::InCycle;
}

RenamePreview PreviewRenameRun(RenameDisk& disk, PathListView sources,
                               const std::function<bool(std::size_t)>& isChecked,
                               std::string_view prefix, std::int64_t checkedCount) {
  RenamePreview preview{std::string(prefix), checkedCount, {}};
  ReserveResident(preview.entries,
                  static_cast<std::size_t>(std::max<std::int64_t>(checkedCount, 0)));
  RenameRunPlan plan(disk, sources, isChecked);
  plan.keepNoUndoRecord();
  std::int64_t number = 0;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    if (!isChecked(i)) continue;
    ++number;
    preview.entries.push_back({i, number, {}});
    plan.renameEntry(i, TargetName(sources[i], prefix, number, checkedCount));
  }
  while (plan.renameNextPostponed()) {
  }
  plan.settle();
  for (PreviewEntry& e : preview.entries) e.outcome = plan.outcome(e.entry);
  return preview;
}

}  // namespace zorvane
