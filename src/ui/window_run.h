// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every run of the main window shares: the search, the rename, "Selecionar Tudo" and any
// later run are short sequences of their own steps on top of this.
#include <QString>
#include <functional>

#include "platform/event_pump.h"
#include "ui/run_state.h"

namespace zorvane {

class MainWindow;

/// One run, from entering its state to the return to Idle.
class WindowRun {
 public:
  /// Enters `state` (the controls as MainWindow::setRunState sets them) and clears the stop
  /// request. `status` gives the status line's text; it is asked only when the line is painted.
  WindowRun(MainWindow& window, RunState state, std::function<QString()> status = {});
  WindowRun(const WindowRun&) = delete;
  WindowRun& operator=(const WindowRun&) = delete;
  /// Returns to Idle: the status line shows its idle text, the bar 0; a close asked for during
  /// the run is carried out.
  ~WindowRun();

  /// Called wherever the run may hand events to Qt: when the clock says it is time, brings the
  /// status line up to date and lets Qt handle every waiting event (the stop button, a check
  /// box, a typed prefix...). True when it did, so that the run reads again what the user may
  /// have changed; stopped() tells whether the run is to stop.
  bool handOver();
  /// handOver() for a loop of many cheap steps (a listed entry costs less than a clock read):
  /// asks the clock only every kStepsPerClockRead steps, and at every step when the window's
  /// interval is 0. True when it handed events over.
  bool step();
  /// Hands events to Qt now, whatever the clock says.
  void handOverNow();
  /// The status line's text changed; it is painted at once the first time, then at most at the
  /// screen's rate, and always before the next hand-over and at the end.
  void statusChanged();
  /// Paints the status line now when its text changed since it was last painted.
  void showStatus();
  /// A stop was asked for (the stop button, or closing the window).
  bool stopped() const;
  /// Ends the run with a message box, unless the window is closing (then nothing is said).
  void finish(const QString& text, const QString& details = {});

 private:
  // About 20 µs of listing at the walk's pace: far within any hand-over interval.
  static constexpr unsigned kStepsPerClockRead = 256;

  MainWindow& window_;
  std::function<QString()> status_;
  bool statusDirty_ = false;
  bool statusPainted_ = false;
  Throttle pump_;
  Throttle statusPaint_;
  unsigned steps_ = 0;  // step() calls so far
};

}  // namespace zorvane
