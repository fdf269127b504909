// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/services.h"

namespace zorvane {

/// The folder dialog of the main window: fixed title and status text, the whole computer as the
/// root of the tree, folders only. Shown through a FolderPicker.
class FolderDialog {
 public:
  explicit FolderDialog(FolderPicker& picker);

  /// The instruction shown above the folders.
  static QString title();
  /// The status line text.
  static QString statusText();

  /// The starting folder before exec(); the chosen folder after a confirmed exec().
  const QString& directory() const { return directory_; }
  void setDirectory(const QString& directory) { directory_ = directory; }

  /// Shows the dialog modally over `owner`, opening at directory(). True when the user confirmed a
  /// folder, which then becomes directory(); false on cancel, leaving it as it was.
  bool exec(QWidget* owner);

 private:
  FolderPicker& picker_;
  QString directory_;
};

}  // namespace zorvane
