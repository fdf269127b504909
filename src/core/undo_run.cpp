// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/undo_run.h"

#include <cerrno>

#include "core/rename_errors.h"

namespace zorvane {
namespace {

// Refusals that say nothing against the file itself: the old name taken, the folder closed to
// writing or full, the file busy, another folder at the folder's path (a card put back may be
// the right one). The file is still the one the run renamed, under its new name, and another undo
// may take it back.
bool MayPass(int error) {
  switch (error) {
    case EEXIST:
    case ENOTEMPTY:
    case EACCES:
    case EPERM:
    case EROFS:
    case EBUSY:
    case ETXTBSY:
    case ENOSPC:
    case EDQUOT:
    case kFolderChangedSinceSearch:
      return true;
    default:
      return false;
  }
}

std::vector<std::string> NewPathsLatestFirst(const UndoRecord& record) {
  std::vector<std::string> paths;
  paths.reserve(record.size());
  for (std::size_t k = record.size(); k-- > 0;) paths.push_back(record[k].newPath());
  return paths;
}

}  // namespace

UndoRun::UndoRun(RenameDisk& disk, UndoRecord& record)
    : record_(record),
      newPaths_(NewPathsLatestFirst(record)),
      plan_(disk, newPaths_, [](std::size_t) { return true; }) {
  plan_.expectIdentities(
      [this](std::size_t entry) { return record_[record_.size() - 1 - entry].identity; });
}

bool UndoRun::step() {
  if (finished_) return false;
  if (next_ < newPaths_.size()) {
    plan_.renameEntry(next_, record_[record_.size() - 1 - next_].oldPath());
    ++next_;
    return true;
  }
  if (plan_.renameNextPostponed()) return true;
  keepWhatMayGoBackLater();
  finished_ = true;
  return false;
}

void UndoRun::settle() {
  if (finished_) return;
  plan_.settle();
  keepWhatMayGoBackLater();
  finished_ = true;
}

void UndoRun::keepWhatMayGoBackLater() {
  const std::size_t count = newPaths_.size();
  std::vector<bool> mayGoBack(count, false);
  for (const RenameRunPlan::Failure& f : plan_.failures()) {
    mayGoBack[f.entry] = f.leftAt.empty() && MayPass(f.error);
  }
  record_.retain([&](std::size_t item) {
    const std::size_t entry = count - 1 - item;
    return entry >= next_ || plan_.outcome(entry).outcome == RenameRunPlan::Outcome::Postponed ||
           mayGoBack[entry];
  });
}

}  // namespace zorvane
