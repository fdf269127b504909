// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up, the two commands and their availability, the run states, and the small services of
// the settings group.
#include "ui/frm_rename.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QTranslator>

#include "core/search_rules.h"
#include "platform/file_type_description.h"
#include "platform/folder_dialog.h"
#include "platform/idle_update.h"
#include "platform/window_placement.h"
#include "ui/file_list_model.h"
#include "ui/frm_sobre.h"
#include "ui/resources.h"
#include "ui/version.h"
#include "ui/widgets/check_list_box.h"
#include "ui/widgets/progress_window.h"
#include "ui/widgets/speed_button.h"

namespace zorvane {
namespace {

QFont WindowFont() {
  // The closest common sans-serif to the small dialog font the layout was drawn for.
  QFont font(QStringLiteral("Liberation Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(11);
  return font;
}

}  // namespace

void MainWindow::configureApplication(QApplication& app) {
  // The task-bar text on Linux desktops is the window's own title ("Zorvane 2.1"); an
  // application display name would be appended to every caption, message boxes included.
  QApplication::setApplicationName(QStringLiteral("zorvane"));
  QApplication::setApplicationVersion(QString::fromLatin1(version::kFileVersion));
  QGuiApplication::setDesktopFileName(QStringLiteral("org.example.zorvane"));
  app.setFont(WindowFont());
  // Qt's own texts (the message box's details button, the folder dialog) in Portuguese too.
  auto* qtTexts = new QTranslator(&app);
  if (qtTexts->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
                    QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QApplication::installTranslator(qtTexts);
  }
}

MainWindow::MainWindow(Services services, QWidget* parent) : QWidget(parent), services_(services) {
  InitResources();
  setObjectName("form_rename");
  setFont(WindowFont());
  setAutoFillBackground(true);
  createControls();
  folderDialog_ = std::make_unique<FolderDialog>(*services_.folders);
  selectAllProgress_ = new ProgressWindow(this, QString::fromUtf8(texts::kWait));
  selectAllProgress_->setObjectName("progress_bar");

  fileSearch_.onFileFound = [this](const std::string& path) { foundFiles_.push_back(path); };
  // Files are renamed only inside the folders the search walked, never through a path that
  // leads somewhere else by the time of the run.
  fileSearch_.onFolderFound = [this](const std::string& folder, const FolderIdentity& id) {
    renamer_.expectFolder(folder, id);
  };

  CentreOnDesktop(*this);
  initialiseState();
  new IdleUpdate(this, [this] { updateActionsWhenIdle(); });  // a child: lives with the window
}

MainWindow::~MainWindow() {
  // The list's model reads foundFiles_, which goes before the list does: empty the model first.
  fileModel_->Clear();
}

void MainWindow::initialiseState() {
  extensionIcon_->setPixmap(extensionIconFor(QString()));
  extensionIcon_->setAccessibleName(FileTypeDescription(QString()));
  foundFiles_.clear();
  checkedCount_ = 0;
  updateSearchAction();
  updateRenameAction();
  updateListActions();
}

void MainWindow::updateSearchAction() {
  // Texts count as they stand: a single space is text.
  searchAction_->setEnabled(!folderEdit_->text().isEmpty() && !extensionEdit_->text().isEmpty() &&
                            !prefixEdit_->text().isEmpty());
}

void MainWindow::updateRenameAction() { renameAction_->setEnabled(checkedCount_ > 0); }

void MainWindow::updateUndoAction() {
  undoAction_->setEnabled(runState_ == RunState::Idle && !lastRun_.empty());
}

void MainWindow::updateListActions() {
  const bool idle = runState_ == RunState::Idle;
  const bool hasEntries = fileModel_->rowCount() > 0;
  const bool hasCurrent = hasEntries && fileList_->currentIndex().isValid();
  const bool hasSelection = hasEntries && fileList_->selectionModel()->hasSelection();
  previewAction_->setEnabled(idle && checkedCount_ > 0);
  checkSelectedAction_->setEnabled(idle && hasSelection);
  uncheckSelectedAction_->setEnabled(idle && hasSelection);
  invertChecksAction_->setEnabled(idle && hasEntries);
  updateUndoAction();
  openFolderAction_->setEnabled(idle && hasCurrent);
  copyPathAction_->setEnabled(idle && hasCurrent);
  orderByNameAction_->setEnabled(idle && hasEntries);
  orderByDateAction_->setEnabled(idle && hasEntries);
}

void MainWindow::updateActionsWhenIdle() {
  // During a run the buttons keep the states the run gave them.
  if (runState_ != RunState::Idle) return;
  updateSearchAction();
  updateRenameAction();
  updateListActions();
}

void MainWindow::setRunState(RunState state) {
  // Which controls each state enables:
  //                     Idle        Searching   Renaming    SelectingAll
  //   g01, g03          enabled     disabled    enabled     unchanged
  //   br_iniciar        rule        disabled    disabled    unchanged
  //   bt_parar          disabled    enabled     enabled     disabled
  //   bt_renomear       rule        disabled    disabled    unchanged
  //   sel_tudo          entries     disabled    entries     disabled
  //   act_desfazer      record      disabled    disabled    disabled
  //   act_ordenar_*     entries     disabled    disabled    disabled   (with the menu's)
  //   menu_lista items  their rules disabled    disabled    disabled
  // "entries": enabled when the list holds entries (after a search, when it found something);
  // "record": when the last rename run left something to take back.
  runState_ = state;
  const bool hasEntries = fileModel_->rowCount() > 0;
  switch (state) {
    case RunState::Idle:
      updateSearchAction();
      updateRenameAction();
      break;
    case RunState::Searching:
    case RunState::Renaming:
      searchAction_->setEnabled(false);
      renameAction_->setEnabled(false);
      break;
    case RunState::SelectingAll:
      break;
  }
  if (state != RunState::SelectingAll) {
    settingsGroup_->setEnabled(state != RunState::Searching);
    filesGroup_->setEnabled(state != RunState::Searching);
  }
  updateListActions();
  selectAllBox_->setEnabled(hasEntries && (state == RunState::Idle || state == RunState::Renaming));
  stopButton_->setEnabled(state == RunState::Searching || state == RunState::Renaming);
}

void MainWindow::showMessage(const QString& text, const QString& details) {
  services_.messages->warning(this, text, details);
}

QPixmap MainWindow::extensionIconFor(const QString& fileName) {
  return services_.icons->smallIconFor(fileName);
}

void MainWindow::requestStop() {
  stopRequested_ = true;
  if (fileSearch_.isRunning()) fileSearch_.abort();
  stopButton_->setEnabled(false);
}

bool MainWindow::refuseUnsafePrefix(const std::string& prefix) {
  // A "/" in the prefix would move every file into another folder, a NUL would cut every name
  // short.
  if (!IsUnsafePrefix(prefix)) return false;
  const bool slash = prefix.find('/') != std::string::npos;
  showMessage(QString::fromUtf8(slash ? texts::kSlashInPrefix : texts::kNulInPrefix));
  return true;
}

void MainWindow::chooseFolder() {
  folderDialog_->setDirectory(folderEdit_->text());
  if (!folderDialog_->exec(this)) return;
  folderEdit_->setText(folderDialog_->directory());
  forgetDroppedFolder();  // also when the chosen folder reads as the text already there
}

void MainWindow::showExtensionIcon() {
  extensionIcon_->setPixmap(extensionIconFor(QLatin1Char('.') + extensionEdit_->text()));
  // The icon says the file type to those who see it; a screen reader says its description.
  extensionIcon_->setAccessibleName(FileTypeDescription(extensionEdit_->text()));
}

void MainWindow::showAbout() { AboutBox::showAbout(this, services_); }

void MainWindow::closeEvent(QCloseEvent* event) {
  if (runState_ == RunState::Idle) {
    event->accept();
    return;
  }
  // A run is handing events to Qt from inside its loop: stop it, and close once it has
  // returned, so no file is left half done.
  closeRequested_ = true;
  requestStop();
  event->ignore();
}

}  // namespace zorvane
