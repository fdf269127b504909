// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One main window driven the way a person would: typing, clicking, the space bar on an entry.
// Message boxes go to a recorder, so no test waits on a modal loop.
#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/doubles.h"
#include "support/scratch_folder.h"
#include "ui/frm_rename.h"

namespace zorvane::test {

class WindowFixture {
 public:
  WindowFixture();
  ~WindowFixture();

  MainWindow& window() { return *window_; }
  template <typename T = QWidget>
  T* child(const char* name) {
    return window_->findChild<T*>(QString::fromLatin1(name));
  }
  QAbstractButton* button(const char* name) { return child<QAbstractButton>(name); }

  /// Types the three fields (replacing their texts) and sets the subfolder box.
  void fill(const QString& folder, const QString& extension, const QString& prefix,
            bool subfolders = false);
  /// Lets the event loop go idle once, so that the availability rules run.
  void idle();
  /// Clicks "&Buscar" and returns when the search has ended. `during` runs at the run's first
  /// hand-over of events to Qt.
  void search(std::function<void()> during = {});
  /// Toggles entry `row` as a user does: makes it current and presses the space bar.
  void toggle(int row);
  /// Clicks "&Iniciar" and returns when the run has ended; `during` as for search().
  void rename(std::function<void()> during = {});
  /// Entries shown in the file list, as displayed.
  QStringList listed();
  /// The paths the last search found, with their own bytes, in the list's order.
  std::vector<std::string> found() const;

  RecordingMessages messages;
  ScriptedFolderPicker folders;
  RecordingUrlOpener urls;
  CountingIconLookup icons;
  RecordingFolderOpener fileManager;
  /// Runs as each message is shown, while the window waits for it as for a modal box.
  std::function<void(const QString& text)> onMessage;

 private:
  class Forward : public MessageBoxes {
   public:
    explicit Forward(WindowFixture& f) : f_(f) {}
    void warning(QWidget* owner, const QString& text, const QString& details) override {
      f_.messages.warning(owner, text, details);
      if (f_.onMessage) f_.onMessage(text);
    }
    bool question(QWidget* owner, const QString& text) override {
      return f_.messages.question(owner, text);
    }

   private:
    WindowFixture& f_;
  } forward_{*this};
  std::unique_ptr<MainWindow> window_;
};

}  // namespace zorvane::test
