// SPDX-License-Identifier: GPL-3.0-or-later
// Taking the last rename run back: "Desfazer a última renomeação" (Ctrl+Z).
#include <QLabel>
#include <QProgressBar>

#include "core/path_parts.h"
#include "core/undo_run.h"
#include "ui/frm_rename.h"
#include "ui/rename_report.h"
#include "ui/window_run.h"

namespace zorvane {

void MainWindow::undoLastRename() {
  if (runState_ != RunState::Idle || lastRun_.empty()) return;
  if (!services_.messages->question(this,
                                    QString::fromUtf8(texts::kUndoQuestion).arg(lastRun_.size()))) {
    return;
  }
  UndoRun undo(renamer_, lastRun_);
  const std::size_t n = undo.size();
  // The names being taken back, copied: the record shrinks as the undo goes on.
  std::string newName, oldName;
  WindowRun run(*this, RunState::Renaming, [&] {
    return QString::fromUtf8(texts::kUndoing)
        .arg(QString::fromUtf8(newName), QString::fromUtf8(oldName));
  });
  while (true) {
    run.handOver();
    if (run.stopped()) break;
    const std::size_t position = undo.position();
    if (position < n) {
      const UndoRecord::Rename entry = lastRun_[n - 1 - position];
      newName = entry.newName;
      oldName = entry.oldName;
      run.statusChanged();
    }
    progressBar_->setValue(static_cast<int>(std::min(position, n - 1) * 100 / n));
    if (!undo.step()) break;
  }

  // A stop between two moves of a ring leaves no file under a temporary name; what was not taken
  // back yet stays in the record, so that the undo can run again. What the tidying up could not
  // do is told with the rest.
  if (run.stopped()) undo.settle();
  std::vector<RenameFailure> failures;
  for (const RenameRunPlan::Failure& f : undo.failures()) {
    failures.push_back({undo.newPath(f.entry), f.target, f.error, f.leftAt});
  }
  if (run.stopped()) {
    run.finish(QString::fromUtf8(texts::kRenameStopped), RenameFailureDetails(failures));
  } else if (failures.empty()) {
    run.finish(QString::fromUtf8(texts::kUndone));
  } else {
    run.finish(QString::fromUtf8(texts::kUndoIncomplete).arg(failures.size()),
               RenameFailureDetails(failures));
  }
}

}  // namespace zorvane
