// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/doubles.h"

#include <QImage>

namespace zorvane::test {

bool RecordingMessages::question(QWidget* /*owner*/, const QString& text) {
  questions << text;
  return answer;
}

void RecordingMessages::warning(QWidget* /*owner*/, const QString& text, const QString& detail) {
  texts << text;
  details << detail;
}

// A cancelled choice is recorded too. A queued std::nullopt and an empty queue look the same to
// the caller, but only the first uses up an answer.
std::optional<QString> ScriptedFolderPicker::chooseFolder(QWidget* owner,
                                                          const FolderDialogSettings& settings) {
  asked.push_back(settings);
  owners << owner;
  if (answers_.empty()) return std::nullopt;
  const std::optional<QString> answer = answers_.front();
  answers_.pop_front();
  return answer;
}

bool RecordingUrlOpener::open(const QUrl& url) {
  opened << url;
  return result;
}

bool RecordingFolderOpener::openFolder(const std::string& folder) {
  opened.push_back(folder);
  return result;
}

// The first distinct name gets colour 1, the second 2; asking the first again gives 1. Black is
// never the first colour, which lets nameOf reject it.
QPixmap CountingIconLookup::smallIconFor(const QString& fileName) {
  names << fileName;
  qsizetype index = distinct_.indexOf(fileName);
  if (index < 0) {
    distinct_ << fileName;
    index = distinct_.size() - 1;
  }
  QPixmap pixmap(16, 16);
  pixmap.fill(QColor::fromRgb(static_cast<QRgb>(index + 1) & 0xFFFFFF));
  return pixmap;
}

// Reverses smallIconFor from the centre pixel: colour 2 gives index 1, the second distinct name.
// Black gives -1 and is refused, as are colours beyond the list and pixels that are not opaque.
QString CountingIconLookup::nameOf(const QPixmap& pixmap) const {
  if (pixmap.isNull()) return {};
  const QRgb colour = pixmap.toImage().pixel(pixmap.width() / 2, pixmap.height() / 2);
  const qsizetype index = static_cast<qsizetype>(colour & 0xFFFFFF) - 1;
  if (qAlpha(colour) != 255 || index < 0 || index >= distinct_.size()) return {};
  return distinct_.at(index);
}

// The initialisers are positional, so they must keep the order of the members of Services.
Services TestServices(TestDoubles& doubles) {
  return Services{&doubles.messages, &doubles.folders, &doubles.urls, &doubles.icons,
                  &doubles.fileManager};
}

}  // namespace zorvane::test
