// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/rename_plan.h"

#include <algorithm>

#include "core/path_parts.h"
#include "core/target_name.h"

namespace zorvane::test {

RenamePlan PlanRename(const Snapshot& before, const std::string& root, PathListView found,
                      std::vector<bool> checked, std::string prefix, PlanLimits limits,
                      PlanEdit edit) {
  RenamePlan plan;
  plan.after = before;
  plan.targets.assign(found.size(), {});
  // The window counts the user's checks; read at every file, like the prefix.
  auto count = static_cast<std::int64_t>(std::count(checked.begin(), checked.end(), true));
  const std::string base = root + "/";
  auto relative = [&](std::string_view full) {
    return full.starts_with(base) ? std::string(full.substr(base.size()))
                                  : "<outside>" + std::string(full);
  };
  std::int64_t number = 0;
  for (std::size_t i = 0; i < found.size() && i < checked.size(); ++i) {
    if (plan.processed == edit.afterProcessed) {
      edit.afterProcessed = std::numeric_limits<std::size_t>::max();
      if (edit.toggleRow >= 0) {
        const auto row = static_cast<std::size_t>(edit.toggleRow);
        checked.at(row) = !checked.at(row);
        count += checked[row] ? 1 : -1;
      }
      if (edit.prefix) prefix = *edit.prefix;
    }
    if (plan.processed == limits.checkedEntries) {
      plan.stopped = true;
      break;
    }
    if (!checked[i]) continue;
    ++number;
    const std::string target = TargetName(found[i], prefix, number, count);
    // Old and new name alike: the file already has its name and no call is made.
    const bool call = target != found[i];
    const std::string from = relative(found[i]);
    const std::string to = relative(target);
    // Never replaced: a name taken by anything (a folder, a dangling link) keeps what it holds.
    const bool free =
        plan.after.contains(from) && !plan.after.contains(to) && FileNamePart(to).size() <= 255;
    // Without the flag a failed rename stops short: at the status call when the file is gone
    // (the refused renameat2 only), at linkat when the name is taken (two calls), or at once.
    std::size_t calls = limits.callsPerRename;
    if (!free && calls == 3) calls = plan.after.contains(from) && !limits.takenSeenByFlag ? 2 : 1;
    if (call && plan.systemCalls + calls >= limits.killBeforeCall) {
      // Killed after the hard link, before the old name was moved aside: both names hold it.
      if (calls == 3 && limits.killBeforeCall - plan.systemCalls == 3)
        plan.after[to] = plan.after[from];
      break;
    }
    ++plan.processed;
    plan.targets[i] = target;
    if (!call) {
      ++plan.renamed;
      continue;
    }
    ++plan.calls;
    plan.systemCalls += calls;
    if (!free) {
      ++plan.failed;
      continue;
    }
    plan.after[to] = plan.after[from];
    plan.after.erase(from);
    ++plan.renamed;
  }
  return plan;
}

}  // namespace zorvane::test
