// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A flat-looking command button with a 16 by 16 glyph left of its caption and a hand cursor.
// Like a speed button it never takes the keyboard focus; its "&" letter is its accelerator.
#include <QToolButton>

namespace zorvane {

class SpeedButton : public QToolButton {
  Q_OBJECT
 public:
  explicit SpeedButton(QWidget* parent) : QToolButton(parent) {
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setIconSize(QSize(16, 16));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
  }
};

}  // namespace zorvane
