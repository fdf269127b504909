#pragma once
#include "platform/services.h"

namespace zorvane {

/// The folder dialog of the main window: fixed title and status text, the whole computer as the
/// root of the tree, folders only. Shown through a FolderPicker.
class TJvBrowseForFolderDialog {
 public:
  explicit TJvBrowseForFolderDialog(FolderPicker& picker);

  /// The instruction shown above the folders.
  static QString Title();
  /// The status line text.
  static QString StatusText();

  /// The starting folder before Execute; the chosen folder after a confirmed Execute.
  const QString& Directory() const { return directory_; }
  void SetDirectory(const QString& directory) { directory_ = directory; }

  /// Shows the dialog modally over `owner`, opening at Directory. True when the user confirmed a
  /// folder, which then becomes Directory; false on cancel, leaving Directory as it was.
  bool Execute(QWidget* owner);

 private:
  FolderPicker& picker_;
  QString directory_;
};

}  // namespace zorvane
