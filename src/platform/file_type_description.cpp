// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/file_type_description.h"

#include <QLocale>
#include <QMimeDatabase>

namespace zorvane {

QString FileTypeDescription(const QString& extension) {
  // Asked by a whole name: ".jpg" alone is a hidden file without an extension to the database.
  const QString name =
      extension.isEmpty() ? QStringLiteral("arquivo") : QStringLiteral("arquivo.") + extension;
  const QMimeType type = QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension);
  // QMimeType::comment() speaks the default locale's language and takes no other; the window
  // speaks Portuguese whatever the system's language is.
  const QLocale previous;
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
  const QString comment = type.comment();
  QLocale::setDefault(previous);
  return comment;
}

}  // namespace zorvane
