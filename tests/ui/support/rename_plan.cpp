#include "support/rename_plan.h"

#include <algorithm>

#include "core/path_parts.h"
#include "core/target_name.h"

namespace zorvane::test {

RenamePlan PlanRename(const Snapshot& before, const std::string& root,
                      const std::vector<std::string>& found, std::vector<bool> checked,
                      std::string prefix, PlanLimits limits, PlanEdit edit) {
  RenamePlan plan;
  plan.after = before;
  plan.targets.assign(found.size(), {});
  // The window counts the user's checks; read at every file, like the prefix.
  auto count = static_cast<std::int64_t>(std::count(checked.begin(), checked.end(), true));
  const std::string base = root + "/";
  auto relative = [&](const std::string& full) {
    return full.starts_with(base) ? full.substr(base.size()) : "<outside>" + full;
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
    if (call && (plan.calls + 1) * limits.callsPerRename >= limits.killBeforeCall) break;
    ++plan.processed;
    plan.targets[i] = target;
    if (!call) {
      ++plan.renamed;
      continue;
    }
    ++plan.calls;
    const std::string from = relative(found[i]);
    const std::string to = relative(target);
    // Never replaced: a name taken by anything (a folder, a dangling link) keeps what it holds.
    if (!plan.after.contains(from) || plan.after.contains(to) || FileNamePart(to).size() > 255) {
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
