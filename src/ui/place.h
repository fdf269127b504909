// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Puts a control of a window at its place in the window's layout, under its name.
#include <QString>

namespace zorvane {

/// Names `widget` and sets its geometry (left, top, width, height, in the parent's client area).
template <typename W>
W* place(W* widget, const char* name, int left, int top, int width, int height) {
  widget->setObjectName(QString::fromLatin1(name));
  widget->setGeometry(left, top, width, height);
  return widget;
}

}  // namespace zorvane
