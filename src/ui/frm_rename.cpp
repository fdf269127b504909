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

#include "platform/browse_for_folder_dialog.h"
#include "platform/idle_update.h"
#include "platform/jv_progress_dialog.h"
#include "platform/jv_speed_button.h"
#include "platform/window_placement.h"
#include "ui/file_list_model.h"
#include "ui/frm_sobre.h"
#include "ui/resources.h"
#include "ui/version.h"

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

void Tform_rename::ConfigureApplication(QApplication& app) {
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

Tform_rename::Tform_rename(Services services, QWidget* parent)
    : QWidget(parent), services_(services) {
  InitResources();
  setObjectName("form_rename");
  setFont(WindowFont());
  setAutoFillBackground(true);
  createControls();
  sel_dir = std::make_unique<TJvBrowseForFolderDialog>(*services_.folders);
  progress_bar = new TJvProgressDialog(this, QString::fromUtf8(texts::kWait));
  progress_bar->setObjectName("progress_bar");

  SearchFiles.OnBeginScanDir = [this](const std::string& f) { SearchFilesBeginScanDir(f); };
  SearchFiles.OnFindFile = [this](const std::string& p) { SearchFilesFindFile(p); };
  SearchFiles.OnProgress = [this] { SearchFilesProgress(); };

  CentreOnDesktop(*this);
  FormCreate();
  new IdleUpdate(this, [this] { idleUpdate(); });  // a child: lives as long as the window
}

Tform_rename::~Tform_rename() {
  // The list's model reads FoundFiles, which goes before the list does: empty the model first.
  files_->Clear();
}

void Tform_rename::FormCreate() {
  ext_image->setPixmap(ExtensionIcon(QString()));
  FoundFiles.clear();
  CheckedCount = 0;
  act_iniciarUpdate();
  act_renomearUpdate();
}

void Tform_rename::act_iniciarUpdate() {
  // Texts count as they stand: a single space is text.
  act_iniciar->setEnabled(!diretorio->text().isEmpty() && !extensao->text().isEmpty() &&
                          !prefixo->text().isEmpty());
}

void Tform_rename::act_renomearUpdate() { act_renomear->setEnabled(CheckedCount > 0); }

void Tform_rename::idleUpdate() {
  // During a run the buttons keep the states the run gave them.
  if (runState_ != RunState::Idle || selectAllRunning_) return;
  act_iniciarUpdate();
  act_renomearUpdate();
}

void Tform_rename::SetRunState(RunState state) {
  // Which controls each state enables:
  //                     Idle        Searching   Renaming
  //   g01, g03          enabled     disabled    enabled
  //   br_iniciar        rule        disabled    disabled
  //   bt_parar          disabled    enabled     enabled
  //   bt_renomear       rule        disabled    disabled
  //   sel_tudo          (search)    disabled    unchanged
  // After a search, sel_tudo is enabled only when it found something; the search run sets it.
  runState_ = state;
  const bool searching = state == RunState::Searching;
  if (state == RunState::Idle) {
    act_iniciarUpdate();
    act_renomearUpdate();
  } else {
    act_renomear->setEnabled(false);
  }
  g01->setEnabled(!searching);
  g03->setEnabled(!searching);
  if (searching) {
    sel_tudo->setChecked(false);
    sel_tudo->setEnabled(false);
  }
  if (state != RunState::Idle) act_iniciar->setEnabled(false);
  bt_parar->setEnabled(state != RunState::Idle);
}

void Tform_rename::Message(const QString& text, const QString& details) {
  services_.messages->Warning(this, text, details);
}

QPixmap Tform_rename::ExtensionIcon(const QString& fileName) {
  return services_.icons->SmallIconFor(fileName);
}

void Tform_rename::bt_abrirClick() {
  sel_dir->SetDirectory(diretorio->text());
  if (sel_dir->Execute(this)) diretorio->setText(sel_dir->Directory());
}

void Tform_rename::extensaoChange() {
  ext_image->setPixmap(ExtensionIcon(QLatin1Char('.') + extensao->text()));
}

void Tform_rename::bt_sobreClick() { Tform_sobre::ShowAbout(this, services_); }

void Tform_rename::closeEvent(QCloseEvent* event) {
  if (runState_ == RunState::Idle) {
    event->accept();
    return;
  }
  // A search or rename is handing events to Qt from inside its loop: stop it as the stop button
  // would, and close once it has returned, so no file is left half done.
  closeRequested_ = true;
  StopRequested = true;
  if (SearchFiles.Searching()) SearchFiles.Abort();
  event->ignore();
}

}  // namespace zorvane
