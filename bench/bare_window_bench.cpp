// The anchor for start-up: a plain Qt window of the main window's size, ending right after its
// first paint, measured exactly as startup_bench is.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include "quit_after_first_paint.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QWidget window;
  window.resize(681, 434);  // the main window's client size
  QuitAfterFirstPaint quit;
  window.installEventFilter(&quit);
  window.show();
  return app.exec();
}
