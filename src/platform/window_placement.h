// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where windows go on the desktop.
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace zorvane {

/// Moves `window` to the centre of the primary screen's free area (left alone without a screen).
inline void CentreOnDesktop(QWidget& window) {
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    window.move(screen->availableGeometry().center() - window.rect().center());
  }
}

}  // namespace zorvane
