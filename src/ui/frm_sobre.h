#pragma once
// The about box: logo, name, version and date, the maker, and the maker's web address as a link.
#include <QDialog>

#include "platform/services.h"

class QFrame;
class QLabel;
class QPushButton;

namespace zorvane {

class ClickLabel;

class Tform_sobre : public QDialog {
  Q_OBJECT
 public:
  /// A fixed-size box centred on `parent` (the main window), in the parent's font. The link opens
  /// through `services.urls`.
  Tform_sobre(QWidget* parent, Services services);

  /// Shows a new about box modally over `mainWindow` and destroys it once closed; every call makes
  /// a fresh box.
  static void ShowAbout(QWidget* mainWindow, Services services);

 private:
  void createControls();
  void linkClick();

  Services services_;
  QFrame* line = nullptr;
  QLabel* logo = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  ClickLabel* link = nullptr;
  QPushButton* BitBtn1 = nullptr;
};

}  // namespace zorvane
