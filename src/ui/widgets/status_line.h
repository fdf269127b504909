// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A label repainted many times a second during a run. It paints the picture of what lies under
// it itself, kept from its first paint, so that a repaint touches it alone and not the group
// box around it (whose frame costs more to draw than the text does).
#include <QLabel>
#include <QPixmap>

namespace zorvane {

class StatusLine : public QLabel {
  Q_OBJECT
 public:
  StatusLine(const QString& text, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QPixmap backdrop_;  // the parent as painted under this label, without its children
};

}  // namespace zorvane
