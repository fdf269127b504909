// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/rename_preview.h"

#include <algorithm>
#include <array>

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
  // The checked entries are named a few ahead of their turn, and the disk is told of each
  // rename then, so that it can prepare while the plan works on those before.
  struct Coming {
    PreviewEntry entry;
    std::string target;
  };
  constexpr std::size_t kAhead = 16;
  std::array<Coming, kAhead> coming;  // a ring: `count` entries from `first`
  std::size_t first = 0, count = 0;
  std::size_t next = 0;  // the next entry to look at
  std::int64_t number = 0;
  auto lookAhead = [&] {
    for (; count < kAhead && next < sources.size(); ++next) {
      if (!isChecked(next)) continue;
      Coming& c = coming[(first + count++) % kAhead];
      c.entry = {next, ++number, {}};
      c.target = TargetName(sources[next], prefix, number, checkedCount);
      disk.willRename(sources[next], c.target);
    }
  };
  for (lookAhead(); count > 0; lookAhead()) {
    const Coming& c = coming[first];
    preview.entries.push_back(c.entry);
    plan.renameEntry(c.entry.entry, c.target);
    first = (first + 1) % kAhead;
    --count;
  }
  while (plan.renameNextPostponed()) {
  }
  plan.settle();
  for (PreviewEntry& e : preview.entries) e.outcome = plan.outcome(e.entry);
  return preview;
}

}  // namespace zorvane
