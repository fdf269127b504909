// The file list: counting the user's checks, the hint, and "Selecionar Tudo".
#include <QCheckBox>

#include "core/path_parts.h"
#include "ui/file_list_model.h"
#include "ui/frm_rename.h"
#include "ui/widgets/check_list_box.h"
#include "ui/widgets/progress_window.h"
#include "ui/window_run.h"

namespace zorvane {

void MainWindow::countCheckChange(int row) {
  // The toggled entry is the current one: the click in its check box or the space bar made it so.
  if (fileModel_->IsChecked(static_cast<std::size_t>(row))) {
    ++checkedCount_;
  } else {
    --checkedCount_;
  }
}

void MainWindow::showHint() {
  const QModelIndex current = fileList_->currentIndex();
  if (!current.isValid()) return;
  const std::string& path = foundFiles_[static_cast<std::size_t>(current.row())];
  // Qt's tooltip breaks lines on '\n'; a lone carriage return would not show as a break.
  fileList_->setToolTip(
      QString::fromUtf8(texts::kHint)
          .arg(QString::fromUtf8(FileNamePart(path)), QString::fromUtf8(FolderPart(path))));
}

void MainWindow::selectAll() {
  WindowRun run(*this, RunState::SelectingAll);
  selectAllProgress_->show();
  const bool check = selectAllBox_->isChecked();
  const std::size_t n = static_cast<std::size_t>(fileModel_->rowCount());
  for (std::size_t i = 0; i < n; ++i) {
    if (fileModel_->IsChecked(i) != check) checkedCount_ += check ? 1 : -1;
    fileModel_->SetCheckedQuietly(i, check);
    selectAllProgress_->setPosition(static_cast<int>(i * 100 / n));
  }
  // One notice for the whole pass: a notice per row would lay the list out again per row.
  fileModel_->RowsChanged();
  selectAllProgress_->close();
  run.handOverNow();
}

}  // namespace zorvane
