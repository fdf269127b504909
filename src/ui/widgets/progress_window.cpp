// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/progress_window.h"

#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/window_placement.h"

namespace zorvane {

ProgressWindow::ProgressWindow(QWidget* owner, const QString& text)
    : QObject(owner), owner_(owner), text_(text) {}

ProgressWindow::~ProgressWindow() { close(); }

void ProgressWindow::show() {
  close();
  position_ = 0;
  // Without a title bar there is no caption (Qt would put the program's name into an empty one)
  // and no border buttons; the window draws its own raised border.
  auto* window = new QWidget(owner_, Qt::Tool | Qt::FramelessWindowHint);
  window->setObjectName("progress_window");
  auto* frame = new QFrame(window);
  frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
  frame->setLineWidth(2);
  auto* outer = new QVBoxLayout(window);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(frame);
  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(12, 10, 12, 12);
  auto* label = new QLabel(text_, window);
  label->setObjectName("progress_text");
  bar_ = new QProgressBar(window);
  bar_->setObjectName("progress_position");
  bar_->setRange(0, 100);
  bar_->setValue(0);
  bar_->setTextVisible(false);
  layout->addWidget(label);
  layout->addWidget(bar_);
  window->setFixedSize(260, 64);
  CentreOnDesktop(*window);
  window_ = window;
  window->show();
  window->repaint();
}

void ProgressWindow::setPosition(int position) {
  if (position == position_) return;
  position_ = position;
  if (window_) {
    bar_->setValue(position);
    bar_->repaint();
  }
  emit positionChanged(position);
}

void ProgressWindow::close() {
  delete window_.data();
  bar_ = nullptr;
}

}  // namespace zorvane
