// The file list: counting the user's checks, the hint, and "Selecionar Tudo".
#include <QCheckBox>

#include "core/path_parts.h"
#include "platform/event_pump.h"
#include "platform/jv_progress_dialog.h"
#include "ui/check_list_box.h"
#include "ui/file_list_model.h"
#include "ui/frm_rename.h"

namespace zorvane {

void Tform_rename::lista_arquivosClickCheck(int row) {
  // The toggled entry is the current one: the click in its check box or the space bar made it so.
  if (files_->IsChecked(static_cast<std::size_t>(row))) {
    ++CheckedCount;
  } else {
    --CheckedCount;
  }
}

void Tform_rename::lista_arquivosClick() {
  const QModelIndex current = lista_arquivos->currentIndex();
  if (!current.isValid()) return;
  const std::string& path = FoundFiles[static_cast<std::size_t>(current.row())];
  // Qt's tooltip breaks lines on '\n'; a lone carriage return would not show as a break.
  lista_arquivos->setToolTip(
      QString::fromUtf8(texts::kHint)
          .arg(QString::fromUtf8(FileNamePart(path)), QString::fromUtf8(FolderPart(path))));
}

void Tform_rename::sel_tudoClick() {
  selectAllRunning_ = true;
  progress_bar->Show();
  sel_tudo->setEnabled(false);
  const bool check = sel_tudo->isChecked();
  const std::size_t n = static_cast<std::size_t>(files_->rowCount());
  for (std::size_t i = 0; i < n; ++i) {
    if (files_->IsChecked(i) != check) CheckedCount += check ? 1 : -1;
    files_->SetCheckedQuietly(i, check);
    progress_bar->SetPosition(static_cast<int>(i * 100 / n));
  }
  // One notice for the whole pass: a notice per row would lay the list out again per row.
  files_->RowsChanged();
  progress_bar->Close();
  ProcessPendingEvents();
  sel_tudo->setEnabled(true);
  selectAllRunning_ = false;
}

}  // namespace zorvane
