// SPDX-License-Identifier: GPL-3.0-or-later
// A folder dropped on the window: its path goes into "Diretório Buscar", as the folder dialog
// puts it there; a dropped file gives its folder, and its extension when none is typed.
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <optional>

#include "ui/frm_rename.h"

namespace zorvane {
namespace {

struct Dropped {
  QString folder;
  QString extension;  // without the dot; empty for a folder or a file without one
};

// One local folder or file that exists; anything else (a web address, several items, text) is
// not taken.
std::optional<Dropped> TakeDrop(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls()) return std::nullopt;
  const QList<QUrl> urls = data->urls();
  if (urls.size() != 1 || !urls.front().isLocalFile()) return std::nullopt;
  const QFileInfo info(urls.front().toLocalFile());
  // Without a trailing '/', as the folder dialog gives a folder.
  if (info.isDir()) return Dropped{QDir::cleanPath(info.absoluteFilePath()), {}};
  if (info.isFile()) return Dropped{QDir::cleanPath(info.absolutePath()), info.suffix()};
  return std::nullopt;
}

}  // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  // Refused by the cursor during a run and for anything but one folder or file.
  if (runState_ == RunState::Idle && TakeDrop(event->mimeData())) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
  if (runState_ == RunState::Idle) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void MainWindow::dropEvent(QDropEvent* event) {
  const std::optional<Dropped> dropped =
      runState_ == RunState::Idle ? TakeDrop(event->mimeData()) : std::nullopt;
  if (!dropped) {
    event->ignore();
    return;
  }
  folderEdit_->setText(dropped->folder);
  const qsizetype length = dropped->extension.size();
  if (extensionEdit_->text().isEmpty() && length >= 1 && length <= 4) {
    extensionEdit_->setText(dropped->extension);
  }
  event->acceptProposedAction();
}

}  // namespace zorvane
