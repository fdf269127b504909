// SPDX-License-Identifier: GPL-3.0-or-later
// The rename run: "&Iniciar" gives every checked file its new name, in list order.
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <unordered_map>

#include "core/path_parts.h"
#include "core/rename_run_plan.h"
#include "core/target_name.h"
#include "ui/file_list_model.h"
#include "ui/frm_rename.h"
#include "ui/rename_report.h"
#include "ui/window_run.h"

namespace zorvane {

void MainWindow::rename() {
  // The prefix may be edited during the run and applies to the files not yet renamed: it is read
  // again whenever events have been handed to Qt.
  std::string prefix = prefixEdit_->text().toStdString();
  // Refused before touching any file.
  if (refuseUnsafePrefix(prefix)) return;
  std::size_t current = 0;  // the entry being renamed, and its new name
  std::string target;
  WindowRun run(*this, RunState::Renaming, [&] {
    return QString::fromUtf8(texts::kRenaming)
        .arg(QString::fromUtf8(FileNamePart(foundFiles_[current])),
             QString::fromUtf8(NewNamePart(foundFiles_[current], target)));
  });
  // Files of this run make way for each other: one whose new name another file of the run still
  // holds waits (keeping its number) until that file has moved.
  RenameRunPlan plan(renamer_, foundFiles_,
                     [this](std::size_t entry) { return fileModel_->IsChecked(entry); });
  std::unordered_map<std::size_t, std::string> waiting;  // postponed entry -> its new name

  const std::size_t n = foundFiles_.size();
  std::int64_t number = 0;
  for (std::size_t i = 0; i < n && !run.stopped(); ++i) {
    if (run.handOver()) prefix = prefixEdit_->text().toStdString();
    if (run.stopped()) break;
    progressBar_->setValue(static_cast<int>(i * 100 / n));
    if (!fileModel_->IsChecked(i)) continue;
    ++number;
    current = i;
    target = TargetName(foundFiles_[i], prefix, number, checkedCount_);
    run.statusChanged();
    // A prefix typed with a "/" or NUL during the run makes a target the component refuses
    // (another folder, a cut name): those files fail and are reported like any other.
    if (plan.renameEntry(i, target) == RenameRunPlan::Outcome::Postponed) waiting[i] = target;
  }
  // Then the files that waited, each chain from its free end.
  for (std::size_t entry; !run.stopped() && plan.renameNextPostponed(&entry);) {
    current = entry;
    target = waiting[entry];
    run.statusChanged();
    run.handOver();
  }
  // A stop or a close between two of those moves leaves no file under a temporary name.
  plan.settle();
  lastRun_ = plan.takeUndoRecord();

  std::vector<RenameFailure> failures;
  for (const RenameRunPlan::Failure& f : plan.failures()) {
    failures.push_back({std::string(foundFiles_[f.entry]), f.target, f.error, f.leftAt});
  }
  if (run.stopped()) {
    // What failed before the stop is told all the same, as at the end of a whole run.
    run.finish(QString::fromUtf8(texts::kRenameStopped), RenameFailureDetails(failures));
  } else if (failures.empty()) {
    run.finish(QString::fromUtf8(texts::kRenameDone));
  } else {
    run.finish(QString::fromUtf8(texts::kRenameFailed).arg(failures.size()),
               RenameFailureDetails(failures));
  }
}

}  // namespace zorvane
