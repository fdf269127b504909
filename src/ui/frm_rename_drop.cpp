// SPDX-License-Identifier: GPL-3.0-or-later
// A folder dropped on the window: its path goes into "Diretório Buscar", as the folder dialog
// puts it there; a dropped file gives its folder, and its extension when none is typed. A path
// that is not UTF-8 is kept as its bytes for the search while the field shows it unchanged.
#include <sys/stat.h>

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <optional>
#include <string>

#include "core/path_parts.h"
#include "ui/frm_rename.h"

namespace zorvane {
namespace {

struct Dropped {
  QString folder;
  QString extension;  // without the dot; empty for a folder or a file without one
  // The folder's path as bytes when it is not UTF-8 (the text above then shows replacement
  // characters); empty otherwise.
  std::string folderBytes;
};

bool IsUtf8(const QByteArray& bytes) {
  return QFile::encodeName(QFile::decodeName(bytes)) == bytes;
}

// A dropped path that is not UTF-8, taken byte for byte: Qt's file classes would read it with
// replacement characters, and such a path leads nowhere.
std::optional<Dropped> TakeBytes(std::string path) {
  // Absolute, and without a NUL, which would end the path where the system reads it rather than
  // where the field shows it.
  if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos) {
    return std::nullopt;
  }
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return std::nullopt;
  QString extension;
  if (!S_ISDIR(st.st_mode)) {
    if (!S_ISREG(st.st_mode)) return std::nullopt;
    const QByteArray suffix = QByteArray::fromStdString(ExtensionPart(path)).mid(1);  // no dot
    // An extension that is not UTF-8 could not be typed either: the field stays as it is.
    if (IsUtf8(suffix)) extension = QFile::decodeName(suffix);
    path = FolderPart(path);
  }
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const QByteArray folder = QByteArray::fromStdString(path);
  // A file whose own name is not UTF-8 may lie in a folder whose path is: its text leads there.
  if (IsUtf8(folder)) path.clear();
  return Dropped{QFile::decodeName(folder), extension, path};
}

// One local folder or file that exists; anything else (a web address, several items, text) is
// not taken.
std::optional<Dropped> TakeDrop(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls()) return std::nullopt;
  const QList<QUrl> urls = data->urls();
  if (urls.size() != 1 || !urls.front().isLocalFile()) return std::nullopt;
  // A name that is not UTF-8 stays percent-encoded in the address. Only a path of this
  // computer (no host named) is looked up.
  const QByteArray bytes =
      QByteArray::fromPercentEncoding(urls.front().path(QUrl::FullyEncoded).toLatin1());
  if (!IsUtf8(bytes)) {
    if (!urls.front().host().isEmpty()) return std::nullopt;
    return TakeBytes(bytes.toStdString());
  }
  const QFileInfo info(urls.front().toLocalFile());
  // Without a trailing '/', as the folder dialog gives a folder.
  if (info.isDir()) return Dropped{QDir::cleanPath(info.absoluteFilePath()), {}, {}};
  if (info.isFile()) return Dropped{QDir::cleanPath(info.absolutePath()), info.suffix(), {}};
  return std::nullopt;
}

}  // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  // Refused by the cursor during a run and for anything but one folder or file.
  if (runState_ == RunState::Idle && TakeDrop(event->mimeData())) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
  if (runState_ == RunState::Idle) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void MainWindow::dropEvent(QDropEvent* event) {
  const std::optional<Dropped> dropped =
      runState_ == RunState::Idle ? TakeDrop(event->mimeData()) : std::nullopt;
  if (!dropped) {
    event->ignore();
    return;
  }
  folderEdit_->setText(dropped->folder);  // forgets the bytes of an earlier drop
  droppedFolderPath_ = dropped->folderBytes;
  const qsizetype length = dropped->extension.size();
  if (extensionEdit_->text().isEmpty() && length >= 1 && length <= 4) {
    extensionEdit_->setText(dropped->extension);
  }
  event->acceptProposedAction();
}

void MainWindow::forgetDroppedFolder() { droppedFolderPath_.clear(); }

}  // namespace zorvane
