/*
 * Passes a fixed title and status text, with the current directory, to a FolderPicker and keeps
 * the folder it returns as the starting point of the next call.
 */
#include "platform/browse_for_folder_dialog.h"

namespace zorvane {

TJvBrowseForFolderDialog::TJvBrowseForFolderDialog(FolderPicker& picker) : picker_(picker) {}

QString TJvBrowseForFolderDialog::Title() {
  return QStringLiteral(
      "Selecione a pasta a onde se encontra os arquivos para o processo de renomeação");
}

QString TJvBrowseForFolderDialog::StatusText() { return QStringLiteral("Selecione uma pasta"); }

bool TJvBrowseForFolderDialog::Execute(QWidget* owner) {
  const std::optional<QString> chosen =
      picker_.ChooseFolder(owner, FolderDialogSettings{Title(), StatusText(), directory_});
  // No folder chosen: directory_ is left as it was.
  if (!chosen) return false;
  directory_ = *chosen;
  return true;
}

}  // namespace zorvane
