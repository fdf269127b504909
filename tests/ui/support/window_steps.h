// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Steps on a main window shared by the reliability tests and the window driver, on top of what
// WindowFixture offers.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QLabel;

namespace zorvane {
class MainWindow;
}

namespace zorvane::test {

/// Runs an event loop that waits for events for `ms` milliseconds: the loop blocks, so the
/// window's availability rules (run whenever the loop finds the queue empty) get their turn.
void WaitIdle(int ms = 5);

/// Runs `handle` on the next modal window once it is up (the caller then enters the modal
/// loop). Gives up after five seconds, so that a fault cannot hang the run.
void OnNextModal(std::function<void(QWidget*)> handle);

/// Replaces the text of the line edit `edit` by typing `text` key by key; unlike
/// QTest::keyClicks it takes any character (each key event carries its text, as an input method
/// would send it).
void TypeText(QWidget* edit, const QString& text);

/// The check state of every row of the window's file list, as the list shows it.
std::vector<bool> CheckedRows(MainWindow& window);

/// Runs `action` (queued, so that it lands at the run's next hand-over of events, as a user's
/// click would) once the status line has been painted with "Renomeando ..." for the
/// `paints`-th time.
class AfterRenaming : public QObject {
 public:
  AfterRenaming(MainWindow& window, int paints, std::function<void()> action);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLabel* msg_;
  std::function<void()> action_;
  int wanted_;
  int seen_ = 0;
};

/// Presses "&Parar!" after the `paints`-th file, the way AfterRenaming says.
std::unique_ptr<AfterRenaming> StopAfterRenaming(MainWindow& window, int paints);

}  // namespace zorvane::test
