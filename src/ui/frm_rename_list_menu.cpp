// SPDX-License-Identifier: GPL-3.0-or-later
// The file list's context menu and what it reaches: the preview of the new names, the folder of
// the current entry, the paths of the selected entries.
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>

#include "core/path_parts.h"
#include "core/rename_preview.h"
#include "core/simulated_disk.h"
#include "ui/file_list_model.h"
#include "ui/frm_rename.h"
#include "ui/preview_window.h"
#include "ui/widgets/check_list_box.h"

namespace zorvane {

void MainWindow::showListMenu(const QPoint& globalPos) {
  updateListActions();
  listMenu_->popup(globalPos);
}

void MainWindow::previewRename() {
  if (runState_ != RunState::Idle || checkedCount_ <= 0) return;
  const std::string prefix = prefixEdit_->text().toStdString();
  if (refuseUnsafePrefix(prefix)) return;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  RenamePreview preview;
  {
    // The same plan as the run, over a disk that renames only in memory; its tables of names
    // are freed before the window opens.
    const auto isChecked = [this](std::size_t i) { return fileModel_->IsChecked(i); };
    SimulatedDisk disk;
    disk.expectFolders([this](std::string_view folder) { return renamer_.expectedFolder(folder); });
    disk.listAhead(foundFiles_, isChecked);
    preview = PreviewRenameRun(disk, foundFiles_, isChecked, prefix, checkedCount_);
  }
  QGuiApplication::restoreOverrideCursor();
  PreviewWindow::showPreview(this, foundFiles_, std::move(preview), photoDates_);
}

void MainWindow::openCurrentFolder() {
  const QModelIndex current = fileList_->currentIndex();
  if (runState_ != RunState::Idle || !current.isValid()) return;
  // Whether the file manager could be started is not reported, as for the about box's link.
  services_.fileManager->openFolder(
      FolderPart(foundFiles_[static_cast<std::size_t>(current.row())]));
}

void MainWindow::copySelectedPaths() {
  if (runState_ != RunState::Idle) return;
  QString text;
  for (const RowRange& range : selectedRanges()) {
    for (std::size_t row = range.first; row <= range.last; ++row) {
      if (!text.isEmpty()) text += QLatin1Char('\n');
      text += QString::fromUtf8(foundFiles_[row]);
    }
  }
  if (!text.isEmpty()) QGuiApplication::clipboard()->setText(text);
}

}  // namespace zorvane
