#include "core/rename_preview.h"

#include "core/target_name.h"

namespace zorvane {

bool IsRenamed(RenameRunPlan::Outcome outcome) {
  using Outcome = RenameRunPlan::Outcome;
  return outcome == Outcome::Renamed || outcome == Outcome::CaseOnly ||
         outcome == Outcome::AfterEntry || outcome == Outcome::InCycle;
}

std::vector<PreviewEntry> PreviewRenameRun(RenameDisk& disk,
                                           const std::vector<std::string>& sources,
                                           const std::function<bool(std::size_t)>& isChecked,
                                           std::string_view prefix, std::int64_t checkedCount) {
  RenameRunPlan plan(disk, sources, isChecked);
  std::vector<PreviewEntry> entries;
  std::int64_t number = 0;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    if (!isChecked(i)) continue;
    ++number;
    PreviewEntry& e = entries.emplace_back();
    e.entry = i;
    e.target = TargetName(sources[i], prefix, number, checkedCount);
    plan.renameEntry(i, e.target);
  }
  while (plan.renameNextPostponed()) {
  }
  plan.settle();
  for (PreviewEntry& e : entries) e.outcome = plan.outcome(e.entry);
  return entries;
}

}  // namespace zorvane
