// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/folder_dialog.h"

namespace zorvane {

// Passes fixed Portuguese texts and a remembered folder to the picker, which is held by reference
// and must outlive this object.
FolderDialog::FolderDialog(FolderPicker& picker) : picker_(picker) {}

QString FolderDialog::title() {
  return QStringLiteral(
      "Selecione a pasta a onde se encontra os arquivos para o processo de renomeação");
}

QString FolderDialog::statusText() { return QStringLiteral("Selecione uma pasta"); }

bool FolderDialog::exec(QWidget* owner) {
  const std::optional<QString> chosen =
      picker_.chooseFolder(owner, FolderDialogSettings{title(), statusText(), directory_});
  // Cancelling returns before the assignment, so the next exec() opens at the old folder.
  if (!chosen) return false;
  directory_ = *chosen;
  return true;
}

}  // namespace zorvane
