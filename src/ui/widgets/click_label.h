// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A label that reacts to a click, drawn as a link: blue, underlined, hand cursor.
#include <QLabel>
#include <QMouseEvent>

#include "ui/widgets/text_colour.h"

namespace zorvane {

class ClickLabel : public QLabel {
  Q_OBJECT
 public:
  explicit ClickLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    SetTextColour(this, QColor(0, 0, 255));
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    setCursor(Qt::PointingHandCursor);
  }

 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
      emit clicked();
    }
    QLabel::mouseReleaseEvent(event);
  }
};

}  // namespace zorvane
