// The rename run: "&Iniciar" gives every checked file its new name, in list order.
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

#include "core/path_parts.h"
#include "core/search_rules.h"
#include "core/target_name.h"
#include "ui/file_list_model.h"
#include "ui/frm_rename.h"
#include "ui/rename_report.h"

namespace zorvane {

void Tform_rename::bt_renomearClick() {
  // The prefix may be edited during the run and applies to the files not yet renamed: it is read
  // again whenever events have been handed to Qt.
  std::string prefix = prefixo->text().toStdString();
  // A "/" in the prefix would move every file into another folder, a NUL would cut every name
  // short: refuse before touching any.
  if (IsUnsafePrefix(prefix)) {
    const bool slash = prefix.find('/') != std::string::npos;
    Message(QString::fromUtf8(slash ? texts::kSlashInPrefix : texts::kNulInPrefix));
    return;
  }
  SetRunState(RunState::Renaming);
  StopRequested = false;

  const std::size_t n = FoundFiles.size();
  std::int64_t number = 0;
  std::vector<RenameFailure> failures;
  // The status line names the file being renamed whenever the window is drawn: it is brought up
  // to date before each hand-over to Qt and at the end, and otherwise at most at the screen's
  // rate (text layout costs ten times the rename itself).
  std::size_t shownIndex = n, latestIndex = n;
  std::string latestTarget;
  const auto showStatus = [&] {
    if (latestIndex == shownIndex) return;
    shownIndex = latestIndex;
    msg->setText(QString::fromUtf8(texts::kRenaming)
                     .arg(QString::fromUtf8(FileNamePart(FoundFiles[latestIndex])),
                          QString::fromUtf8(FileNamePart(latestTarget))));
    msg->repaint();
  };
  pump_.Restart();
  for (std::size_t i = 0; i < n; ++i) {
    if (pump_.Due()) {
      showStatus();
      ProcessPendingEvents();
      prefix = prefixo->text().toStdString();
    }
    if (StopRequested) {
      // What failed before the stop is told all the same, as at the end of a whole run.
      if (!closeRequested_) {
        Message(QString::fromUtf8(texts::kRenameStopped), RenameFailureDetails(failures));
      }
      break;
    }
    Progresso->setValue(static_cast<int>(i * 100 / n));
    if (!files_->IsChecked(i)) continue;
    ++number;
    const std::string& source = FoundFiles[i];
    latestIndex = i;
    latestTarget = TargetName(source, prefix, number, CheckedCount);
    if (number == 1 || statusPaint_.Due()) showStatus();
    // A prefix typed with a "/" or NUL during the run makes a target the component refuses
    // (another folder, a cut name): those files fail and are reported like any other.
    const int error = rename_files.Execute(source, latestTarget);
    if (error != 0) failures.push_back({source, latestTarget, error});
  }

  showStatus();
  // Closing the window stops the run too, so a close asked for during it shows no message.
  if (!StopRequested) {
    if (failures.empty()) {
      Message(QString::fromUtf8(texts::kRenameDone));
    } else {
      Message(QString::fromUtf8(texts::kRenameFailed).arg(failures.size()),
              RenameFailureDetails(failures));
    }
  }
  Progresso->setValue(0);
  SetRunState(RunState::Idle);
  msg->setText(QString::fromUtf8(texts::kIdle));
  if (closeRequested_) close();
}

}  // namespace zorvane
