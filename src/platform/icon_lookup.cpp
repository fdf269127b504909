// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/icon_lookup.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QPainter>
#include <QStandardPaths>

namespace zorvane {
namespace {

constexpr int kIconSize = 16;
const char kBuiltInGlyph[] = ":/zorvane/generic_file.png";

bool ThemeInstalled(const QString& name) {
  for (const QString& base : QIcon::themeSearchPaths()) {
    if (QFileInfo::exists(QDir(base).filePath(name + QStringLiteral("/index.theme")))) return true;
  }
  return false;
}

// A theme icon may come back in another size than asked (only an 8x8 image, say); it is fitted
// to a clear 16x16 square and centred in it, so that the image control never changes size.
QPixmap ExactSize(const QPixmap& pixmap) {
  const QSize wanted(kIconSize, kIconSize);
  if (pixmap.deviceIndependentSize().toSize() == wanted) return pixmap;
  const qreal ratio = pixmap.devicePixelRatio();
  QPixmap square(wanted * ratio);
  square.setDevicePixelRatio(ratio);
  square.fill(Qt::transparent);
  QPainter painter(&square);
  const QSizeF size = pixmap.deviceIndependentSize().scaled(wanted, Qt::KeepAspectRatio);
  painter.drawPixmap(
      QRectF(QPointF((kIconSize - size.width()) / 2, (kIconSize - size.height()) / 2), size),
      pixmap, QRectF(pixmap.rect()));
  return square;
}

// Without a desktop platform theme Qt searches only its own resources for icon themes; the
// desktop's themes live in the XDG data folders.
void AddDesktopIconFolders() {
  QStringList paths = QIcon::themeSearchPaths();
  const qsizetype before = paths.size();
  const QStringList found =
      QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                QStandardPaths::LocateDirectory);
  for (const QString& folder : found) {
    if (!paths.contains(folder)) paths << folder;
  }
  if (paths.size() != before) QIcon::setThemeSearchPaths(paths);
}

}  // namespace

void EnsureIconTheme() {
  const QString current = QIcon::themeName();
  if (!current.isEmpty() && current != QLatin1String("hicolor")) return;
  AddDesktopIconFolders();
  const QString fallback = QStringLiteral("Adwaita");
  if (ThemeInstalled(fallback)) {
    QIcon::setThemeName(fallback);
    if (QIcon::fallbackThemeName().isEmpty()) QIcon::setFallbackThemeName(fallback);
  }
}

QStringList ThemeIconLookup::IconNamesFor(const QString& fileName) const {
  // A name that is only an extension (".jpg") counts as a hidden file without one in the MIME
  // database; given a stem, it is matched by its extension as the user means.
  const QString name =
      fileName.startsWith(QLatin1Char('.')) ? QStringLiteral("x") + fileName : fileName;
  const QMimeType mime = mimes_.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
  QStringList names;
  // The default type is the MIME database's answer for a name it knows nothing of (no extension,
  // or one of no registered type); such a name is shown as a plain file, with the generic icon.
  if (!mime.isDefault()) names << mime.iconName();
  names << mime.genericIconName() << QStringLiteral("text-x-generic") << QStringLiteral("unknown");
  names.removeAll(QString());
  names.removeDuplicates();
  return names;
}

QPixmap ThemeIconLookup::smallIconFor(const QString& fileName) {
  EnsureIconTheme();
  const QSize size(kIconSize, kIconSize);
  // One name at a time, best first: each lookup may read theme files, and the first name often
  // holds.
  for (const QString& name : IconNamesFor(fileName)) {
    const QPixmap pixmap = QIcon::fromTheme(name).pixmap(size);
    if (!pixmap.isNull()) return ExactSize(pixmap);
  }
  const QPixmap glyph(QString::fromLatin1(kBuiltInGlyph));
  if (!glyph.isNull()) return ExactSize(glyph);
  // Not even the program's own glyph (its resources were left out of the build): a clear square
  // still keeps the promise of a 16x16 picture.
  QPixmap blank(size);
  blank.fill(Qt::transparent);
  return blank;
}

}  // namespace zorvane
