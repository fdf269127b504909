// The search run: "&Buscar" walks the folder and lists what it found; "&Parar!" stops it.
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>

#include "core/path_parts.h"
#include "core/search_rules.h"
#include "platform/event_pump.h"
#include "platform/jv_speed_button.h"
#include "ui/file_list_model.h"
#include "ui/frm_rename.h"

namespace zorvane {

void Tform_rename::br_iniciarClick() {
  act_iniciarUpdate();  // the command's rule runs right before it executes
  act_iniciar->trigger();
}

void Tform_rename::act_iniciarExecute() {
  if (IsRefusedExtension(extensao->text().toStdString())) {
    Message(QString::fromUtf8(texts::kRefusedExtension));
    return;
  }

  CheckedCount = 0;
  files_->Clear();
  StopRequested = false;
  SetRunState(RunState::Searching);
  FoundFiles.clear();
  rename_files.ForgetExpectedFolders();

  SearchFiles.RootDirectory = QFile::encodeName(diretorio->text()).toStdString();
  SearchFiles.FileMasks = {"*." + extensao->text().toStdString()};
  msg->setText(QString::fromUtf8(texts::kStarting));
  SearchFiles.DirOption =
      check_subdir->isChecked() ? TDirOption::doIncludeSubDirs : TDirOption::doExcludeSubDirs;

  enteredFolder_.clear();
  shownFolder_.clear();
  SearchFiles.Search();
  ShowEnteredFolder();

  if (StopRequested) {
    FoundFiles.clear();
  } else {
    files_->Fill(FoundFiles.size());
  }
  SetRunState(RunState::Idle);

  // Closing the window stops the search too, so a close asked for during it shows no message.
  if (!StopRequested) {
    if (!FoundFiles.empty()) {
      Message(QString::fromUtf8(texts::kFound).arg(FoundFiles.size()));
      sel_tudo->setEnabled(true);
    } else {
      sel_tudo->setChecked(false);
      sel_tudo->setEnabled(false);
      Message(QString::fromUtf8(texts::kNothingFound));
    }
  }
  msg->setText(QString::fromUtf8(texts::kIdle));
  bt_parar->setEnabled(false);
  if (closeRequested_) close();
}

void Tform_rename::SearchFilesBeginScanDir(const std::string& folder) {
  // Painting the status line costs 0.1 ms offscreen and 0.6 ms under X11, more than listing a
  // small folder: it is painted at most at the screen's rate, and brought up to date before each
  // hand-over to Qt, so that whenever the window is drawn it names the folder being walked.
  enteredFolder_ = folder;
  if (statusPaint_.Due()) ShowEnteredFolder();
}

void Tform_rename::ShowEnteredFolder() {
  if (enteredFolder_ == shownFolder_) return;
  shownFolder_ = enteredFolder_;
  msg->setText(QString::fromUtf8(LastPathComponent(shownFolder_)));
  msg->repaint();
}

void Tform_rename::SearchFilesFindFile(const std::string& path) { FoundFiles.push_back(path); }

void Tform_rename::SearchFilesProgress() {
  if (pump_.Due()) {
    ShowEnteredFolder();
    ProcessPendingEvents();
  }
}

void Tform_rename::bt_pararClick() {
  if (SearchFiles.Searching()) {
    SearchFiles.Abort();
    Message(QString::fromUtf8(texts::kSearchCancelled));
  }
  StopRequested = true;
  bt_parar->setEnabled(false);
}

}  // namespace zorvane
