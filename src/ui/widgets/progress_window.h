// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The progress window component: a small tool window with a text above a 0 to 100 bar, shown
// without being modal while a short pass runs. No title bar (so no caption text and no border
// buttons), no Cancel. The component lives with its owner; its window exists only from Show()
// to Close().
#include <QObject>
#include <QPointer>
#include <QString>

class QProgressBar;
class QWidget;

namespace zorvane {

class ProgressWindow : public QObject {
  Q_OBJECT
 public:
  ProgressWindow(QWidget* owner, const QString& text);
  ~ProgressWindow() override;

  /// Creates the window, centred on the desktop with the bar at 0, and paints it at once.
  void show();
  /// Moves the bar to `position` (0 to 100) and paints it at once when it changed.
  void setPosition(int position);
  int position() const { return position_; }
  /// Closes the window and releases it.
  void close();
  /// The window while shown, else null.
  QWidget* window() const { return window_; }

 signals:
  void positionChanged(int position);

 private:
  QWidget* owner_;
  QString text_;
  int position_ = 0;
  QPointer<QWidget> window_;
  QProgressBar* bar_ = nullptr;
};

}  // namespace zorvane
