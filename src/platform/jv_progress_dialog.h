#pragma once
// A small tool window with a text above a 0 to 100 bar, shown without being modal while a short
// pass runs. No title bar (so no caption text and no border buttons), no Cancel.
#include <QWidget>

class QLabel;
class QProgressBar;

namespace zorvane {

class TJvProgressDialog : public QWidget {
  Q_OBJECT
 public:
  TJvProgressDialog(QWidget* owner, const QString& text);

  /// Shows the window centred on the desktop and paints it at once.
  void Show();
  /// Moves the bar to `position` (0 to 100) and paints it at once when it changed.
  void SetPosition(int position);
  int Position() const;
  /// Hides the window.
  void Close();

 signals:
  void positionChanged(int position);

 private:
  QLabel* text_;
  QProgressBar* bar_;
};

}  // namespace zorvane
