// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>

#include "ui/frm_rename.h"

int main(int argc, char* argv[]) {
  // Qt needs the application object before any widget; declared first, it also outlives the
  // window.
  QApplication app(argc, argv);
  zorvane::MainWindow::configureApplication(app);
  zorvane::MainWindow window;
  window.show();
  return app.exec();
}
