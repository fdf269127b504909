// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The desktop services the windows use, each behind a small interface so that a test can hand
// the window a double. Services::Desktop() holds the real ones.
#include <QPixmap>
#include <QString>
#include <QUrl>
#include <optional>
#include <string>

class QWidget;

namespace zorvane {

/// Modal message boxes: caption "Zorvane", warning icon, one OK button, owned by `owner`.
class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  /// Shows `text`; when `details` is not empty it is offered as the box's detailed text.
  virtual void warning(QWidget* owner, const QString& text, const QString& details = {}) = 0;
  /// Asks `text` with the buttons "Sim" and "Não" (a question icon, same caption); true for "Sim".
  virtual bool question(QWidget* owner, const QString& text) = 0;
};

/// Settings of one folder choice.
struct FolderDialogSettings {
  QString title;        // the instruction shown above the folders
  QString statusText;   // a short status line, where the dialog has a place for it
  QString startFolder;  // where the dialog opens; need not exist
};

/// A modal folder chooser: folders only.
class FolderPicker {
 public:
  virtual ~FolderPicker() = default;
  /// The chosen folder, or nothing when the user cancelled.
  virtual std::optional<QString> chooseFolder(QWidget* owner,
                                              const FolderDialogSettings& settings) = 0;
};

/// Opens a web address in the user's browser.
class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  virtual bool open(const QUrl& url) = 0;
};

/// Shows a local folder in the desktop's file manager.
class FolderOpener {
 public:
  virtual ~FolderOpener() = default;
  /// Asks the desktop to show `folder` (an absolute path, as bytes); false when it could not.
  virtual bool openFolder(const std::string& folder) = 0;
};

/// The small (16 by 16) icon the desktop shows for a file of a given name, by its name alone.
class IconLookup {
 public:
  virtual ~IconLookup() = default;
  virtual QPixmap smallIconFor(const QString& fileName) = 0;
};

/// The set of services a window uses. Members are never null.
struct Services {
  MessageBoxes* messages;
  FolderPicker* folders;
  UrlOpener* urls;
  IconLookup* icons;
  FolderOpener* fileManager;

  /// The real desktop services, created on first use and living until the program ends.
  static Services Desktop();
};

}  // namespace zorvane
