#include "platform/jv_progress_dialog.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace zorvane {

TJvProgressDialog::TJvProgressDialog(QWidget* owner, const QString& text)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint) {
  // Without a title bar there is no caption (Qt would put the program's name into an empty one)
  // and no border buttons; the window draws its own raised border.
  auto* frame = new QFrame(this);
  frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
  frame->setLineWidth(2);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(frame);
  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(12, 10, 12, 12);
  text_ = new QLabel(text, this);
  text_->setObjectName("progress_text");
  bar_ = new QProgressBar(this);
  bar_->setObjectName("progress_position");
  bar_->setRange(0, 100);
  bar_->setValue(0);
  bar_->setTextVisible(false);
  layout->addWidget(text_);
  layout->addWidget(bar_);
  setFixedSize(260, 64);
}

void TJvProgressDialog::Show() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen) move(screen->availableGeometry().center() - rect().center());
  bar_->setValue(0);
  show();
  repaint();
}

void TJvProgressDialog::SetPosition(int position) {
  if (position == bar_->value()) return;
  bar_->setValue(position);
  bar_->repaint();
  emit positionChanged(position);
}

int TJvProgressDialog::Position() const { return bar_->value(); }

void TJvProgressDialog::Close() { hide(); }

}  // namespace zorvane
