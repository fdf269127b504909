// SPDX-License-Identifier: GPL-3.0-or-later
// Photo dates through the module the program loads on first use: the same dates as the reader
// linked in, and the modification time when the module cannot be loaded (missing, not a module,
// of another interface version).
#include "platform/photo_dates.h"

#include <QTest>
#include <optional>
#include <string>

#include "core/photo_date_reader.h"
#include "support/sample_jpeg.h"
#include "support/scratch_folder.h"

using namespace zorvane;
using namespace zorvane::test;

namespace {

// Two missing dates count as equal, a missing one never equals a present one. The source is
// compared too, so the same time taken from metadata and from the file system is a mismatch.
bool Same(const std::optional<PhotoDate>& a, const std::optional<PhotoDate>& b) {
  if (!a || !b) return !a && !b;
  return a->time == b->time && a->source == b->source;
}

}  // namespace

class PhotoDatesTest : public QObject {
  Q_OBJECT
 private slots:
  void moduleGivesWhatTheReaderGives();
  void withoutTheModuleEveryFileHasItsModificationTime();
};

void PhotoDatesTest::moduleGivesWhatTheReaderGives() {
  ScratchFolder tree;
  tree.file("taken.jpg", GreyJpeg());
  WriteDateTaken(tree.path("taken.jpg"), "2026:07:01 10:30:00");
  tree.file("plain.jpg", GreyJpeg());
  tree.file("notes.txt", "not an image");
  PhotoDates dates;
  QVERIFY(dates.readsMetadata());
  QVERIFY(dates.loadError().isEmpty());
  PhotoDateReader reader;
  // The last name is never created, so both readers must also agree on a file that is absent.
  for (const char* name : {"taken.jpg", "plain.jpg", "notes.txt", "gone.jpg"}) {
    QVERIFY2(Same(dates.read(tree.path(name)), reader.read(tree.path(name))), name);
  }
  // Agreement alone would also hold if both readers fell back to the modification time, so the
  // source and the written time, 10:30, are checked as well.
  const std::optional<PhotoDate> taken = dates.read(tree.path("taken.jpg"));
  QVERIFY(taken && taken->source == PhotoDateSource::kDateTimeOriginal);
  QCOMPARE(taken->time.hour, 10);
  QCOMPARE(taken->time.minute, 30);
}

void PhotoDatesTest::withoutTheModuleEveryFileHasItsModificationTime() {
  ScratchFolder tree;
  tree.file("taken.jpg", GreyJpeg());
  // The file carries a date of its own, so a result from the modification time shows that the
  // metadata was not read.
  WriteDateTaken(tree.path("taken.jpg"), "2026:07:01 10:30:00");
  tree.file("not-a-module.so", "garbage");
  for (const std::string& module : {tree.path("missing.so"), tree.path("not-a-module.so"),
                                    std::string(ZORVANE_OTHER_VERSION_MODULE)}) {
    PhotoDates dates(QString::fromStdString(module));
    QVERIFY(!dates.readsMetadata());
    QVERIFY(dates.loadError().contains(QString::fromStdString(module)));
    const std::optional<PhotoDate> date = dates.read(tree.path("taken.jpg"));
    QVERIFY(Same(date, FileModificationDate(tree.path("taken.jpg"))));
    // Same() accepts two empty results, so a date must also be present here.
    QVERIFY(date && date->source == PhotoDateSource::kModificationTime);
    // The fallback needs an existing file: without one there is no date at all.
    QVERIFY(!dates.read(tree.path("gone.jpg")));
  }
}

// Runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(PhotoDatesTest)
#include "photo_dates_test.moc"
