// Start-up to the first painted main window: the program entry exactly as the real one builds
// it (real desktop services included), ending right after the window's first paint. Timed as a
// whole process (hyperfine) against bare_window_bench; its peak memory is the idle figure.
#include <QApplication>
#include <QEvent>
#include <QTimer>

#include "ui/frm_rename.h"

namespace {

// Quits once the first paint has been handled; the 0 ms timer lets the paint reach the screen
// (the backing store is flushed after the paint events) before the loop ends.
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

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  zorvane::Tform_rename::ConfigureApplication(app);
  zorvane::Tform_rename form_rename;
  QuitAfterFirstPaint quit;
  form_rename.installEventFilter(&quit);
  form_rename.show();
  return app.exec();
}
