// The rename run: "&Iniciar" gives every checked file its new name, in list order.
#include <QCheckBox>
#include <cerrno>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

#include "core/path_parts.h"
#include "core/search_rules.h"
#include "core/target_name.h"
#include "platform/jv_speed_button.h"
#include "ui/file_list_model.h"
#include "ui/frm_rename.h"
#include "ui/rename_report.h"

namespace zorvane {

void Tform_rename::bt_renomearClick() {
  // A "/" in the prefix would move every file into another folder: refuse before touching any.
  if (IsUnsafePrefix(prefixo->text().toStdString())) {
    Message(QString::fromUtf8(texts::kUnsafePrefix));
    return;
  }
  SetRunState(RunState::Renaming);
  StopRequested = false;

  const std::size_t n = FoundFiles.size();
  std::int64_t number = 0;
  std::vector<RenameFailure> failures;
  // The prefix may be edited during the run and applies to the files not yet renamed; its
  // bytes are made again only when its text changed.
  QString prefixText;
  std::string prefix;
  pump_.Restart();
  for (std::size_t i = 0; i < n; ++i) {
    if (pump_.Due()) ProcessPendingEvents();
    if (StopRequested) {
      if (!closeRequested_) Message(QString::fromUtf8(texts::kRenameStopped));
      break;
    }
    Progresso->setValue(static_cast<int>(i * 100 / n));
    if (!files_->IsChecked(i)) continue;
    ++number;
    if (const QString text = prefixo->text(); text != prefixText || number == 1) {
      prefixText = text;
      prefix = text.toStdString();
    }
    const std::string& source = FoundFiles[i];
    const std::string target = TargetName(source, prefix, number, CheckedCount);
    // Text layout costs ten times the rename itself; nobody sees more than the screen's rate.
    if (number == 1 || statusPaint_.Due()) {
      msg->setText(QString::fromUtf8(texts::kRenaming)
                       .arg(QString::fromUtf8(FileNamePart(source)),
                            QString::fromUtf8(FileNamePart(target))));
      msg->repaint();
    }
    const int error = IsUnsafePrefix(prefix) ? EINVAL : rename_files.Execute(source, target);
    if (error != 0) failures.push_back({source, target, error});
  }

  if (closeRequested_) {
    Progresso->setValue(0);
    SetRunState(RunState::Idle);
    close();
    return;
  }
  if (!StopRequested) {
    if (failures.empty()) {
      Message(QString::fromUtf8(texts::kRenameDone));
    } else {
      Message(QString::fromUtf8(texts::kRenameFailed).arg(failures.size()),
              RenameFailureDetails(failures));
    }
  }
  Progresso->setValue(0);
  SetRunState(RunState::Idle);
  msg->setText(QString::fromUtf8(texts::kIdle));
}

}  // namespace zorvane
