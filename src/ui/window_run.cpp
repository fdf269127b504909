// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window_run.h"

#include <QLabel>
#include <QProgressBar>

#include "ui/frm_rename.h"

namespace zorvane {

WindowRun::WindowRun(MainWindow& window, RunState state, std::function<QString()> status)
    : window_(window),
      status_(std::move(status)),
      pump_(window.pumpMs_),
      statusPaint_(window.statusMs_) {
  window_.setRunState(state);
  // A stop asked for stays visible until the next search or rename starts.
  if (state != RunState::SelectingAll) window_.stopRequested_ = false;
}

WindowRun::~WindowRun() {
  window_.progressBar_->setValue(0);
  window_.setRunState(RunState::Idle);
  window_.statusLine_->setText(QString::fromUtf8(texts::kIdle));
  if (window_.closeRequested_) window_.close();
}

bool WindowRun::handOver() {
  if (!pump_.Due()) return false;
  handOverNow();
  return true;
}

bool WindowRun::step() {
  if (window_.pumpMs_ > 0 && ++steps_ % kStepsPerClockRead != 0) return false;
  return handOver();
}

void WindowRun::handOverNow() {
  showStatus();
  ProcessPendingEvents();
}

void WindowRun::statusChanged() {
  statusDirty_ = true;
  // Text layout costs more than a rename or listing a small folder: at the screen's rate only.
  if (!statusPainted_ || statusPaint_.Due()) showStatus();
}

void WindowRun::showStatus() {
  if (!statusDirty_ || !status_) return;
  statusDirty_ = false;
  statusPainted_ = true;
  window_.statusLine_->setText(status_());
  window_.statusLine_->repaint();
}

bool WindowRun::stopped() const { return window_.stopRequested_; }

void WindowRun::finish(const QString& text, const QString& details) {
  showStatus();
  if (!window_.closeRequested_) window_.showMessage(text, details);
}

}  // namespace zorvane
