// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/services.h"

class QFileDialog;

namespace zorvane {

/// Folder choice through Qt's own (not the desktop's native) file dialog, so that it looks and
/// behaves the same on every desktop: folders only, the whole computer in its side bar, centred
/// on its owner.
class QtFolderPicker final : public FolderPicker {
 public:
  std::optional<QString> chooseFolder(QWidget* owner,
                                      const FolderDialogSettings& settings) override;

  /// Sets `dialog` up for `settings`; shown apart from ChooseFolder so that it can be checked
  /// without a modal loop.
  static void Configure(QFileDialog& dialog, const FolderDialogSettings& settings);

  /// Where the dialog opens for `startFolder`: the folder itself when it exists, else its nearest
  /// existing parent, else the home folder.
  static QString OpeningFolder(const QString& startFolder);
};

}  // namespace zorvane
