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
  // Every checked entry is numbered and named first: meanwhile the disk may be listing their
  // folders on a thread of its own (SimulatedDisk::listAhead), so that a folder of 100,000
  // names is read while its new names are formed.
  PathList targets;
  std::string target;
  std::int64_t number = 0;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    if (!isChecked(i)) continue;
    preview.entries.push_back({i, ++number, {}});
    AssignTargetName(target, sources[i], prefix, number, checkedCount);
    targets.push_back(target);
  }
  RenameRunPlan plan(disk, sources, isChecked);
  plan.keepNoUndoRecord();
  // The disk is told of each rename kAhead entries before it, so that it can prepare while the
  // plan works on those before; the paths it reads then are asked for from memory kAhead
  // entries earlier still.
  constexpr std::size_t kAhead = 16;
  const std::size_t count = preview.entries.size();
  const auto hint = [&](std::size_t j) {
    if (j + kAhead < count) {
      const std::size_t later = j + kAhead;
      for (const std::string_view path : {sources[preview.entries[later].entry], targets[later]}) {
        __builtin_prefetch(path.data());
        __builtin_prefetch(path.data() + path.size() - 1);
      }
    }
    disk.willRename(sources[preview.entries[j].entry], targets[j]);
  };
  for (std::size_t j = 0; j < std::min(kAhead, count); ++j) hint(j);
  for (std::size_t k = 0; k < count; ++k) {
    if (k + kAhead < count) hint(k + kAhead);
    target.assign(targets[k]);
    plan.renameEntry(preview.entries[k].entry, target);
  }
  while (plan.renameNextPostponed()) {
  }
  plan.settle();
  for (PreviewEntry& e : preview.entries) e.outcome = plan.outcome(e.entry);
  return preview;
}

}  // namespace zorvane
