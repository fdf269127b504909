// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Handing pending events to Qt from inside a long run, and a cheap clock that says when to.
#include <QElapsedTimer>

namespace zorvane {

/// Lets Qt take and dispatch every event waiting in the queue, then returns.
void ProcessPendingEvents();

/// Says "due" at most once per interval. One clock read per call (a few nanoseconds), so a run
/// can ask it for every item that costs a system call or more (a rename); a loop of cheaper
/// steps asks it every few hundred (WindowRun::step).
class Throttle {
 public:
  explicit Throttle(int intervalMs) : intervalMs_(intervalMs) { clock_.start(); }
  /// True when at least the interval has passed since the last time it said true (or since
  /// construction); the interval then starts again.
  bool Due() {
    if (clock_.elapsed() < intervalMs_) return false;
    clock_.restart();
    return true;
  }
  void Restart() { clock_.restart(); }

 private:
  QElapsedTimer clock_;
  qint64 intervalMs_;
};

}  // namespace zorvane
