// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Ends the event loop once the watched window's first paint has been handled, and prints the
// moment that happened as "first-paint <CLOCK_MONOTONIC nanoseconds>" on standard output, for the
// parent that started the program (bench/run.py) to compare with its own clock taken before it
// started it. The moment is taken in a 0 ms timer after the paint event, so that the paint has
// reached the screen (the backing store is flushed after the paint events). Both start-up
// programs use it, so they are measured the same way.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <cstdio>
#include <ctime>

class QuitAfterFirstPaint : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !seen_) {
      seen_ = true;
      QTimer::singleShot(0, qApp, [] {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::printf("first-paint %lld\n",
                    static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        std::fflush(stdout);
        QCoreApplication::quit();
      });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool seen_ = false;
};
