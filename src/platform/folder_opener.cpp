// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/folder_opener.h"

#include <QDesktopServices>

namespace zorvane {

DesktopFolderOpener::DesktopFolderOpener(Launcher launch) : launch_(std::move(launch)) {
  if (!launch_) launch_ = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

QUrl DesktopFolderOpener::FolderUrl(const std::string& folder) {
  // QUrl::fromLocalFile would take a QString, and a name that is not UTF-8 would come back as
  // another name; percent-encoded bytes stay as they are.
  const QByteArray path = QByteArray::fromStdString(folder).toPercentEncoding("/");
  return QUrl::fromEncoded(QByteArrayLiteral("file://") + path, QUrl::StrictMode);
}

bool DesktopFolderOpener::openFolder(const std::string& folder) {
  if (folder.empty() || folder.front() != '/') return false;
  return launch_(FolderUrl(folder));
}

}  // namespace zorvane
