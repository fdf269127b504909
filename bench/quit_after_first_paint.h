#pragma once
// Ends the event loop once the watched window's first paint has been handled. The 0 ms timer lets
// the paint reach the screen (the backing store is flushed after the paint events) before the
// loop ends. Both start-up programs use it, so they are measured the same way.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>

class QuitAfterFirstPaint : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !seen_) {
      seen_ = true;
      QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool seen_ = false;
};
