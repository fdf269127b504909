// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/folder_picker.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace zorvane {

QString QtFolderPicker::OpeningFolder(const QString& startFolder) {
  if (!startFolder.isEmpty()) {
    // Typed folders are often relative or half typed; climb to the nearest folder that exists.
    for (QString folder = QDir::cleanPath(QDir::current().absoluteFilePath(startFolder));;) {
      if (QFileInfo(folder).isDir()) return folder;
      const QString parent = QFileInfo(folder).path();
      if (parent == folder) break;
      folder = parent;
    }
  }
  return QDir::homePath();
}

void QtFolderPicker::Configure(QFileDialog& dialog, const FolderDialogSettings& settings) {
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setWindowTitle(settings.title);
  // The dialog has no status line; the label of the name field is where it says what to do.
  dialog.setLabelText(QFileDialog::FileName, settings.statusText);
  dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Examinar:"));
  dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Selecionar"));
  dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Cancelar"));
  // Folders have no file types to choose from; the type row would only say "Directories".
  for (const char* name : {"fileTypeLabel", "fileTypeCombo"}) {
    if (auto* row = dialog.findChild<QWidget*>(QLatin1String(name))) row->hide();
  }
  // "file:" with no path is Qt's entry for the computer itself: the tree's root.
  dialog.setSidebarUrls({QUrl(QStringLiteral("file:")), QUrl::fromLocalFile(QDir::rootPath()),
                         QUrl::fromLocalFile(QDir::homePath())});
  dialog.setDirectory(OpeningFolder(settings.startFolder));
}

std::optional<QString> QtFolderPicker::chooseFolder(QWidget* owner,
                                                    const FolderDialogSettings& settings) {
  // A QDialog with a parent centres itself on the parent's window when first shown.
  QFileDialog dialog(owner);
  Configure(dialog, settings);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return std::nullopt;
  return chosen.first();
}

}  // namespace zorvane
