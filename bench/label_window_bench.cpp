// SPDX-License-Identifier: GPL-3.0-or-later
// The anchor for start-up: a plain Qt window of the main window's size holding one label with
// text, so that it sets up fontconfig and Qt's fonts before its first paint as the main window
// does; it reports its first paint exactly as startup_bench does.
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include "quit_after_first_paint.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QWidget window;
  window.resize(681, 434);  // the main window's client size
  QLabel label(QStringLiteral("Selecione os arquivos"), &window);
  label.move(11, 11);
  QuitAfterFirstPaint quit;
  window.installEventFilter(&quit);
  window.show();
  return app.exec();
}
