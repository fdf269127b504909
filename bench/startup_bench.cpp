// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up to the first painted main window: the program entry exactly as the real one builds
// it (real desktop services included), reporting the moment of the window's first paint and
// ending right after it. bench/run.py times it in turns with label_window_bench; its peak memory
// is the idle figure.
#include <QApplication>

#include "quit_after_first_paint.h"
#include "ui/frm_rename.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  zorvane::MainWindow::configureApplication(app);
  zorvane::MainWindow form_rename;
  QuitAfterFirstPaint quit;
  form_rename.installEventFilter(&quit);
  form_rename.show();
  return app.exec();
}
