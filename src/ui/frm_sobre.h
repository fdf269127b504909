// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The about box: logo, name, version and date, the maker, and the maker's web address as a link.
//
//   design name   member          what it is
//   form_sobre    (the window)    AboutBox
//   line          frame_          the frame around the logo
//   logo          logo_           the about-box logo
//   Label3        nameLabel_      "Zorvane"
//   Label1        versionLabel_   version, date and author
//   Label2        siteLabel_      "Site:"
//   link          link_           the maker's web address
//   BitBtn1       okButton_       "&OK"
#include <QDialog>

#include "platform/services.h"

class QFrame;
class QLabel;
class QPushButton;

namespace zorvane {

class ClickLabel;

class AboutBox : public QDialog {
  Q_OBJECT
 public:
  /// A fixed-size box centred on `parent` (the main window), in the parent's font. The link opens
  /// through `services.urls`.
  AboutBox(QWidget* parent, Services services);

  /// Shows a new about box modally over `mainWindow` and destroys it once closed; every call makes
  /// a fresh box.
  static void showAbout(QWidget* mainWindow, Services services);

 private:
  void createControls();
  void openLink();

  Services services_;
  QFrame* frame_ = nullptr;
  QLabel* logo_ = nullptr;
  QLabel* nameLabel_ = nullptr;
  QLabel* versionLabel_ = nullptr;
  QLabel* siteLabel_ = nullptr;
  ClickLabel* link_ = nullptr;
  QPushButton* okButton_ = nullptr;
};

}  // namespace zorvane
