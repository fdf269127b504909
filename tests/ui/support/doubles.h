// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Doubles of the desktop services for widget tests: nothing modal is shown, nothing leaves the
// process, and every request is recorded for the test to look at.
#include <QList>
#include <QStringList>
#include <deque>
#include <vector>

#include "platform/services.h"

namespace zorvane::test {

/// Records each message instead of showing a box.
class RecordingMessages final : public MessageBoxes {
 public:
  void warning(QWidget* owner, const QString& text, const QString& details = {}) override;
  /// Records the question in `questions` and answers `answer`.
  bool question(QWidget* owner, const QString& text) override;

  QStringList texts;    // in the order shown
  QStringList details;  // one per message, empty when none was given
  QStringList questions;
  bool answer = true;
};

/// Answers folder choices from a script; with no answer left it cancels.
class ScriptedFolderPicker final : public FolderPicker {
 public:
  std::optional<QString> chooseFolder(QWidget* owner,
                                      const FolderDialogSettings& settings) override;

  /// Queues the answer to the next choice: a folder, or std::nullopt for cancel.
  void setNextAnswer(std::optional<QString> answer) { answers_.push_back(std::move(answer)); }

  std::vector<FolderDialogSettings> asked;  // the settings of each choice, in order
  QList<QWidget*> owners;                   // the owner of each choice

 private:
  std::deque<std::optional<QString>> answers_;
};

/// Records each address instead of opening it; answers `result`.
class RecordingUrlOpener final : public UrlOpener {
 public:
  bool open(const QUrl& url) override;

  QList<QUrl> opened;
  bool result = true;
};

/// Records each folder asked for instead of showing it; answers `result`.
class RecordingFolderOpener final : public FolderOpener {
 public:
  bool openFolder(const std::string& folder) override;

  std::vector<std::string> opened;
  bool result = true;
};

/// Records each name asked and answers a 16x16 square whose colour stands for the name: the
/// same name always gets the same colour, two names never share one.
class CountingIconLookup final : public IconLookup {
 public:
  QPixmap smallIconFor(const QString& fileName) override;

  /// The name whose icon `pixmap` shows (judged by its colour), or a null QString when it is not
  /// one of ours.
  QString nameOf(const QPixmap& pixmap) const;

  QStringList names;  // every name asked, in order, repeats included

 private:
  QStringList distinct_;  // index + 1 is the colour of a name's icon
};

/// All the doubles, with the Services that points at them.
struct TestDoubles {
  RecordingMessages messages;
  ScriptedFolderPicker folders;
  RecordingUrlOpener urls;
  CountingIconLookup icons;
  RecordingFolderOpener fileManager;
};

/// Services pointing at `doubles`, which must outlive every use of them.
Services TestServices(TestDoubles& doubles);

}  // namespace zorvane::test
