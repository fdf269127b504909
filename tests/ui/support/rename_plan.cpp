#include "support/rename_plan.h"

#include <algorithm>

#include "core/path_parts.h"
#include "core/target_name.h"

namespace zorvane::test {

RenamePlan PlanRename(const Snapshot& before, const std::string& root,
                      const std::vector<std::string>& found, const std::vector<bool>& checked,
                      const std::string& prefix, PlanLimits limits) {
  RenamePlan plan;
  plan.after = before;
  const auto count = static_cast<std::int64_t>(std::count(checked.begin(), checked.end(), true));
  const std::string base = root + "/";
  auto relative = [&](const std::string& full) {
    return full.starts_with(base) ? full.substr(base.size()) : "<outside>" + full;
  };
  std::int64_t number = 0;
  for (std::size_t i = 0; i < found.size() && i < checked.size(); ++i) {
    if (!checked[i]) continue;
    if (plan.processed == limits.checkedEntries) break;
    ++number;
    const std::string target = TargetName(found[i], prefix, number, count);
    // Old and new name alike: the file already has its name and no call is made.
    const bool call = target != found[i];
    if (call && plan.calls + 1 == limits.killBeforeCall) break;
    ++plan.processed;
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
