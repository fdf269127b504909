#include "platform/icon_lookup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QStandardPaths>

#include "platform/posix/icon_theme_files.h"

namespace zorvane {
namespace {

constexpr int kIconSize = 16;
const char kBuiltInGlyph[] = ":/zorvane/generic_file.png";

// The theme EnsureIconTheme chose, if it chose one. While it is the theme, Qt looks icons up with
// its own loader; a desktop's platform theme may bring a loader of its own, whose choices are
// not ours to guess.
QString programTheme;

bool ThemeInstalled(const QString& name) {
  for (const QString& base : QIcon::themeSearchPaths()) {
    if (QFileInfo::exists(QDir(base).filePath(name + QStringLiteral("/index.theme")))) return true;
  }
  return false;
}

// A theme icon may come back smaller than asked (only an 8x8 image, say); it is centred on a
// clear 16x16 square so that the image control never changes size.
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
    programTheme = fallback;
  }
}

ThemeIconLookup::ThemeIconLookup() = default;
ThemeIconLookup::~ThemeIconLookup() = default;

std::optional<IconThemeSettings> QtIconThemeSettings() {
  if (programTheme.isEmpty() || QIcon::themeName() != programTheme || qApp == nullptr ||
      qApp->devicePixelRatio() != 1.0) {
    return {};
  }
  IconThemeSettings settings;
  // Qt also searches its resources (":/icons"); where those hold icons, Qt is asked.
  const auto paths = [](const QStringList& list, std::vector<std::string>& out) {
    for (const QString& path : list) {
      if (!path.startsWith(QLatin1Char(':')))
        out.push_back(QFile::encodeName(path).toStdString());
      else if (QFileInfo(path).exists())
        return false;
    }
    return true;
  };
  if (!paths(QIcon::themeSearchPaths(), settings.searchPaths) ||
      !paths(QIcon::fallbackSearchPaths(), settings.fallbackPaths)) {
    return {};
  }
  settings.theme = QFile::encodeName(QIcon::themeName()).toStdString();
  settings.fallbackTheme = QFile::encodeName(QIcon::fallbackThemeName()).toStdString();
  return settings;
}

IconThemeFiles* ThemeIconLookup::Files() {
  std::optional<IconThemeSettings> settings = QtIconThemeSettings();
  if (!settings) return nullptr;
  // The themes' files are read once, for as long as Qt looks in the same places.
  if (!files_ || files_->Settings() != *settings) {
    files_ = std::make_unique<IconThemeFiles>(std::move(*settings));
  }
  return files_.get();
}

QStringList ThemeIconLookup::IconNamesFor(const QString& fileName) const {
  // A name that is only an extension (".jpg") counts as a hidden file without one in the MIME
  // database; given a stem, it is matched by its extension as the user means.
  const QString name =
      fileName.startsWith(QLatin1Char('.')) ? QStringLiteral("x") + fileName : fileName;
  const QMimeType mime = mimes_.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
  QStringList names{mime.iconName(), mime.genericIconName(), QStringLiteral("text-x-generic"),
                    QStringLiteral("unknown")};
  names.removeAll(QString());
  names.removeDuplicates();
  return names;
}

QPixmap ThemeIconLookup::SmallIconFor(const QString& fileName) {
  EnsureIconTheme();
  IconThemeFiles* files = Files();
  for (const QString& name : IconNamesFor(fileName)) {
    if (files != nullptr) {
      const IconFileAnswer answer = files->Resolve(name.toStdString(), kIconSize);
      if (answer.kind == IconFileAnswer::Kind::kAbsent) continue;
      if (answer.kind == IconFileAnswer::Kind::kFile) {
        // The very file Qt would draw, loaded as Qt loads it; made for the size asked, it is
        // drawn unscaled.
        const QPixmap pixmap(QFile::decodeName(QByteArray::fromStdString(answer.file)));
        if (pixmap.size() == QSize(kIconSize, kIconSize)) return pixmap;
      }
    }
    const QIcon icon = QIcon::fromTheme(name);
    if (icon.isNull()) continue;
    const QPixmap pixmap = icon.pixmap(QSize(kIconSize, kIconSize));
    if (!pixmap.isNull()) return ExactSize(pixmap);
  }
  const QPixmap glyph(QString::fromLatin1(kBuiltInGlyph));
  if (!glyph.isNull()) return ExactSize(glyph);
  // Not even the program's own glyph (its resources were left out of the build): a clear square
  // still keeps the promise of a 16x16 picture.
  QPixmap blank(kIconSize, kIconSize);
  blank.fill(Qt::transparent);
  return blank;
}

}  // namespace zorvane
