// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/status_line.h"

#include <QEvent>
#include <QPainter>

namespace zorvane {

StatusLine::StatusLine(const QString& text, QWidget* parent) : QLabel(text, parent) {
  // Every pixel is painted here, the backdrop first: Qt need not paint the parent beneath.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void StatusLine::paintEvent(QPaintEvent* event) {
  const qreal ratio = devicePixelRatioF();
  if (backdrop_.isNull() || backdrop_.devicePixelRatio() != ratio) {
    backdrop_ = QPixmap(size() * ratio);
    backdrop_.setDevicePixelRatio(ratio);
    // The parent alone, its background and its own painting (a group box's frame), over the
    // rectangle this label covers; a line of its own has only its background.
    if (QWidget* parent = parentWidget()) {
      parent->render(&backdrop_, QPoint(), QRegion(geometry()), QWidget::DrawWindowBackground);
    } else {
      backdrop_.fill(palette().color(backgroundRole()));
    }
  }
  {
    QPainter painter(this);
    painter.drawPixmap(0, 0, backdrop_);
  }
  QLabel::paintEvent(event);
}

void StatusLine::changeEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
    case QEvent::EnabledChange:
    case QEvent::ParentChange:
      backdrop_ = QPixmap();
      break;
    default:
      break;
  }
  QLabel::changeEvent(event);
}

void StatusLine::moveEvent(QMoveEvent* event) {
  backdrop_ = QPixmap();
  QLabel::moveEvent(event);
}

void StatusLine::resizeEvent(QResizeEvent* event) {
  backdrop_ = QPixmap();
  QLabel::resizeEvent(event);
}

}  // namespace zorvane
