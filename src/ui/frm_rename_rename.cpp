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
#include "ui/window_run.h"

namespace zorvane {

void MainWindow::rename() {
  // The prefix may be edited during the run and applies to the files not yet renamed: it is read
  // again whenever events have been handed to Qt.
  std::string prefix = prefixEdit_->text().toStdString();
  // A "/" in the prefix would move every file into another folder, a NUL would cut every name
  // short: refuse before touching any.
  if (IsUnsafePrefix(prefix)) {
    const bool slash = prefix.find('/') != std::string::npos;
    showMessage(QString::fromUtf8(slash ? texts::kSlashInPrefix : texts::kNulInPrefix));
    return;
  }
  std::size_t current = 0;  // the entry being renamed, and its new name
  std::string target;
  WindowRun run(*this, RunState::Renaming, [&] {
    return QString::fromUtf8(texts::kRenaming)
        .arg(QString::fromUtf8(FileNamePart(foundFiles_[current])),
             QString::fromUtf8(FileNamePart(target)));
  });

  const std::size_t n = foundFiles_.size();
  std::int64_t number = 0;
  std::vector<RenameFailure> failures;
  for (std::size_t i = 0; i < n; ++i) {
    if (run.handOver()) prefix = prefixEdit_->text().toStdString();
    if (run.stopped()) {
      // What failed before the stop is told all the same, as at the end of a whole run.
      run.finish(QString::fromUtf8(texts::kRenameStopped), RenameFailureDetails(failures));
      return;
    }
    progressBar_->setValue(static_cast<int>(i * 100 / n));
    if (!fileModel_->IsChecked(i)) continue;
    ++number;
    current = i;
    target = TargetName(foundFiles_[i], prefix, number, checkedCount_);
    run.statusChanged();
    // A prefix typed with a "/" or NUL during the run makes a target the component refuses
    // (another folder, a cut name): those files fail and are reported like any other.
    const int error = renamer_.rename(foundFiles_[i], target);
    if (error != 0) failures.push_back({foundFiles_[i], target, error});
  }
  if (failures.empty()) {
    run.finish(QString::fromUtf8(texts::kRenameDone));
  } else {
    run.finish(QString::fromUtf8(texts::kRenameFailed).arg(failures.size()),
               RenameFailureDetails(failures));
  }
}

}  // namespace zorvane
