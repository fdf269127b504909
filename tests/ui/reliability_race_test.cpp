// SPDX-License-Identifier: GPL-3.0-or-later
// Races and refusals at the moment of each rename, injected by the fault shim into the whole
// window run (tests/support/window_driver.cpp): another program takes the new name or removes
// the file, the file system refuses RENAME_NOREPLACE or hard links. Whatever happens, a file that
// is there is never replaced, and every rename that did not happen is reported at the end.
#include <QTest>

#include "support/scratch_folder.h"
#include "support/window_driver_client.h"

using namespace zorvane::test;

namespace {

const char kDone[] = "O processo foi concluído com sucesso !";
QString NotRenamed(int n) {
  return QStringLiteral("O processo terminou, mas %1 arquivo(s) não foram renomeados !").arg(n);
}

constexpr const char* kNoFlag = "ZORVANE_FAULT_RENAMEAT2=einval";  // RENAME_NOREPLACE refused
constexpr const char* kNoLink = "ZORVANE_FAULT_LINKAT=eperm";      // hard links refused (FAT)

}  // namespace

class ReliabilityRaceTest : public QObject {
  Q_OBJECT
 private slots:
  void everyFaultKeepsTheFileThatIsThere_data();
  void everyFaultKeepsTheFileThatIsThere();
};

using Faults = std::vector<std::string>;

void ReliabilityRaceTest::everyFaultKeepsTheFileThatIsThere_data() {
  // Every case renames a.jpg ("A") and b.jpg ("B") with the prefix p, the first two rows
  // checked; `p1` is what p1.jpg (listed third, unchecked) holds before the run ("" for none).
  // "race" is what the shim writes into a file it puts at the new name.
  QTest::addColumn<Faults>("faults");
  QTest::addColumn<QString>("p1");
  QTest::addColumn<Snapshot>("after");
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("reason");  // in the message's details, when some failed

  const Snapshot untouched{{"a.jpg", "f:A"}, {"b.jpg", "f:B"}};
  const Snapshot renamed{{"p1.jpg", "f:A"}, {"p2.jpg", "f:B"}};
  const Snapshot raced{
      {"a.jpg", "f:A"}, {"b.jpg", "f:B"}, {"p1.jpg", "f:race\n"}, {"p2.jpg", "f:race\n"}};
  const Snapshot firstTaken{{"a.jpg", "f:A"}, {"p1.jpg", "f:P"}, {"p2.jpg", "f:B"}};
  const QString taken = "já existe";
  const QString gone = "não existe mais";

  QTest::newRow("new name taken just before the rename")
      << Faults{"ZORVANE_FAULT_CREATE_TARGET=renameat2"} << "" << raced << NotRenamed(2) << taken;
  QTest::newRow("file removed just before the rename")
      << Faults{"ZORVANE_FAULT_UNLINK_SOURCE=renameat2"} << "" << Snapshot{} << NotRenamed(2)
      << gone;
  QTest::newRow("rename refused by the file system")
      << Faults{"ZORVANE_FAULT_RENAMEAT2=erofs"} << "" << untouched << NotRenamed(2)
      << "somente leitura";
  QTest::newRow("no RENAME_NOREPLACE: renamed through a hard link")
      << Faults{kNoFlag} << "" << renamed << QString(kDone) << "";
  QTest::newRow("no renameat2 at all (ENOSYS): renamed through a hard link")
      << Faults{"ZORVANE_FAULT_RENAMEAT2=enosys"} << "" << renamed << QString(kDone) << "";
  QTest::newRow("no RENAME_NOREPLACE, new name there before the run")
      << Faults{kNoFlag} << "P" << firstTaken << NotRenamed(1) << taken;
  QTest::newRow("no RENAME_NOREPLACE, new name taken just before the link")
      << Faults{kNoFlag, "ZORVANE_FAULT_CREATE_TARGET=linkat"} << "" << raced << NotRenamed(2)
      << taken;
  QTest::newRow("no RENAME_NOREPLACE, file removed just before the link")
      << Faults{kNoFlag, "ZORVANE_FAULT_UNLINK_SOURCE=linkat"} << "" << Snapshot{} << NotRenamed(2)
      << gone;
  QTest::newRow("no RENAME_NOREPLACE, old name cannot be removed after the link")
      << Faults{kNoFlag, "ZORVANE_FAULT_UNLINKAT=eacces"} << ""
      << Snapshot{{"a.jpg", "f:A"}, {"p2.jpg", "f:B"}} << NotRenamed(1) << "permissão negada";
  // An editor saving by renaming a new version over the old name, between the hard link and the
  // removal of the old name: the new version stays, nothing is called renamed.
  QTest::newRow("no RENAME_NOREPLACE, a new version saved during the rename")
      << Faults{kNoFlag, "ZORVANE_FAULT_RESAVE_SOURCE=linkat"} << ""
      << Snapshot{{"a.jpg", "f:new version\n"}, {"b.jpg", "f:new version\n"}} << NotRenamed(2)
      << "mudou durante a renomeação";
  QTest::newRow("a folder put at the name just before the rename")
      << Faults{"ZORVANE_FAULT_FOLDER_AT_SOURCE=renameat2"} << ""
      << Snapshot{{"a.jpg", "d"}, {"a.jpg/inside", "f:"}, {"b.jpg", "d"}, {"b.jpg/inside", "f:"}}
      << NotRenamed(2) << "é uma pasta";
  QTest::newRow("no hard links: renamed after a check")
      << Faults{kNoFlag, kNoLink} << "" << renamed << QString(kDone) << "";
  QTest::newRow("no hard links, new name there before the run")
      << Faults{kNoFlag, kNoLink} << "P" << firstTaken << NotRenamed(1) << taken;
  QTest::newRow("no hard links, file removed just before the rename")
      << Faults{kNoFlag, kNoLink, "ZORVANE_FAULT_UNLINK_SOURCE=renameat"} << "" << Snapshot{}
      << NotRenamed(2) << gone;
  // Without hard links the new name is reserved by an exclusive create before the rename: the
  // other program's own exclusive create is then refused, and nothing is there to be replaced.
  QTest::newRow("no hard links, another program tries the new name just before the rename")
      << Faults{kNoFlag, kNoLink, "ZORVANE_FAULT_CREATE_TARGET=renameat", "ZORVANE_FAULT_WITNESS=1"}
      << "" << renamed << QString(kDone) << "";
}

void ReliabilityRaceTest::everyFaultKeepsTheFileThatIsThere() {
  QFETCH(Faults, faults);
  QFETCH(QString, p1);
  QFETCH(Snapshot, after);
  QFETCH(QString, message);
  QFETCH(QString, reason);

  ScratchFolder tree;
  tree.file("a.jpg", "A");
  tree.file("b.jpg", "B");
  if (!p1.isEmpty()) {
    tree.file("p1.jpg", p1.toStdString());
    after["p1.jpg"] = "f:" + p1.toStdString();
  }
  DriverRequest request;
  request.folder = tree.root();
  request.extension = "jpg";
  request.prefix = "p";
  request.checkAll = false;
  request.rows = {0, 1};
  request.faults = faults;
  const DriverRun run = RunWindowDriver(ZORVANE_WINDOW_DRIVER, ZORVANE_FAULT_SHIM, request);
  QVERIFY2(run.ended, run.process.Describe().c_str());
  QCOMPARE(run.found.size(), std::size_t(p1.isEmpty() ? 2 : 3));
  QCOMPARE(run.checkedCount, 2);

  const Snapshot got = tree.snapshot();
  QVERIFY2(got == after, ("(- expected, + found)\n" + DescribeDifference(after, got)).c_str());
  QCOMPARE(run.runMessages, QStringList{message});
  if (!reason.isEmpty())
    QVERIFY2(run.runDetails.first().contains(reason), qPrintable(run.runDetails.first()));
}

QTEST_MAIN(ReliabilityRaceTest)
#include "reliability_race_test.moc"
