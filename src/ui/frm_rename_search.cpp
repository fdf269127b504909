// SPDX-License-Identifier: GPL-3.0-or-later
// The search run: "&Buscar" walks the folder and lists what it found; "&Parar!" stops it.
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <cerrno>
#include <cstring>

#include "core/path_parts.h"
#include "core/search_rules.h"
#include "ui/file_list_model.h"
#include "ui/frm_rename.h"
#include "ui/window_run.h"

namespace zorvane {
namespace {

// Why a folder could not be read, for the found-files message's details.
QString SearchErrorText(int error) {
  switch (error) {
    case EIO:
      return QStringLiteral("erro de leitura no disco");
    case EMFILE:
    case ENFILE:
      return QStringLiteral("arquivos abertos demais");
    case ENOMEM:
      return QStringLiteral("memória insuficiente");
    default:
      return QString::fromLocal8Bit(std::strerror(error));
  }
}

}  // namespace

void MainWindow::search() {
  if (IsRefusedExtension(extensionEdit_->text().toStdString())) {
    showMessage(QString::fromUtf8(texts::kRefusedExtension));
    return;
  }
  checkedCount_ = 0;
  fileModel_->Clear();
  selectAllBox_->setChecked(false);
  walkPosition_.clear();
  photoDates_.clear();
  orderByNameAction_->setChecked(true);
  std::string enteredFolder;  // the folder the walk is in; the status line names it
  WindowRun run(*this, RunState::Searching,
                [&] { return QString::fromUtf8(LastPathComponent(enteredFolder)); });
  foundFiles_.clear();
  renamer_.forgetExpectedFolders();

  fileSearch_.rootFolder = searchFolder();
  fileSearch_.fileMasks = {"*." + extensionEdit_->text().toStdString()};
  statusLine_->setText(QString::fromUtf8(texts::kStarting));
  fileSearch_.subfolders = subfoldersBox_->isChecked() ? Subfolders::Include : Subfolders::Exclude;
  fileSearch_.onFolderEntered = [&](const std::string& folder) {
    enteredFolder = folder;
    run.statusChanged();
  };
  fileSearch_.onProgress = [&] { run.step(); };
  fileSearch_.run();
  fileSearch_.onFolderEntered = nullptr;
  fileSearch_.onProgress = nullptr;

  // The list grew with room to spare while the walk went on; between searches it keeps no more
  // than the paths it holds.
  if (run.stopped()) {
    foundFiles_.clear();
    foundFiles_.shrinkToFit();
    run.finish(QString::fromUtf8(texts::kSearchCancelled));
  } else {
    foundFiles_.shrinkToFit();
    fileModel_->Fill(foundFiles_.size());
    // A walk that a failure ended part way lists what it found up to there, and says so.
    const FileSearch::Failure& failure = fileSearch_.failure();
    const QString details = failure.error == 0 ? QString()
                                               : QString::fromUtf8(texts::kSearchIncomplete)
                                                     .arg(QString::fromUtf8(failure.folder),
                                                          SearchErrorText(failure.error));
    run.finish(foundFiles_.empty() ? QString::fromUtf8(texts::kNothingFound)
                                   : QString::fromUtf8(texts::kFound).arg(foundFiles_.size()),
               details);
  }
}

std::string MainWindow::searchFolder() const {
  if (!droppedFolderPath_.empty()) return droppedFolderPath_;
  return QFile::encodeName(folderEdit_->text()).toStdString();
}

}  // namespace zorvane
