// SPDX-License-Identifier: GPL-3.0-or-later
// A crash part way through a rename run loses nothing: the window runs in a process of its own
// (tests/support/window_driver.cpp) that the fault shim kills with SIGKILL just before its k-th
// rename call, for every k of a small case, and the tree must then hold every file under its old
// name or its new one, exactly as far as the run had got.
//
// ZORVANE_CRASH_CASES=N sweeps N random trees (3 by default) besides the fixed one.
#include <signal.h>
#include <sys/stat.h>

#include <QTest>
#include <cstdlib>

#include "support/fuse_mount.h"
#include "support/random_tree.h"
#include "support/rename_plan.h"
#include "support/window_driver_client.h"

using namespace zorvane::test;

namespace {

struct SweepTally {
  std::size_t sweeps = 0, kills = 0, entries = 0, checked = 0;
};

// One tree, made again for every run.
struct Scene {
  std::string name;
  std::function<void(ScratchFolder&)> build;
  DriverRequest request;  // folder filled in per run; faults besides the kill
  std::size_t callsPerRename = 1;
  bool takenSeenByFlag = false;
  std::string parent = "/tmp/";  // where the tree is made
};

// Returns "" when every kill left the tree as far as the run had got, else what went wrong.
std::string Sweep(const Scene& scene, SweepTally& tally) {
  ++tally.sweeps;
  for (std::size_t k = 1;; ++k) {
    ScratchFolder tree(scene.parent);
    scene.build(tree);
    const Snapshot before = tree.snapshot();
    DriverRequest request = scene.request;
    request.folder = tree.root();
    request.faults.push_back("ZORVANE_FAULT_KILL_AT=" + std::to_string(k));
    const DriverRun run = RunWindowDriver(ZORVANE_WINDOW_DRIVER, ZORVANE_FAULT_SHIM, request);
    const std::string where =
        scene.name + ", killed before rename call " + std::to_string(k) + ": ";
    if (!run.renameStarted)
      return where + "the driver did not get to rename; " + run.process.Describe();

    std::vector<bool> checked(run.found.size(), request.checkAll);
    for (int row : request.rows) checked.at(static_cast<std::size_t>(row)) = true;
    PlanLimits limits;
    limits.callsPerRename = scene.callsPerRename;
    limits.takenSeenByFlag = scene.takenSeenByFlag;
    const RenamePlan whole =
        PlanRename(before, tree.root(), run.found, checked, request.prefix, limits);
    limits.killBeforeCall = k;
    const RenamePlan plan =
        PlanRename(before, tree.root(), run.found, checked, request.prefix, limits);
    const Snapshot after = tree.snapshot();
    if (after != plan.after) {
      return where + "the tree is not as far as the run got (- expected, + found):\n" +
             DescribeDifference(plan.after, after);
    }
    if (k <= whole.systemCalls) {
      if (run.process.signal != SIGKILL || run.ended)
        return where + "the run was not killed: " + run.process.Describe();
      if (!run.runMessages.isEmpty()) return where + "the run said something before the kill";
      ++tally.kills;
      continue;
    }
    // Past the last call: the run must have ended on its own.
    if (run.process.exitCode != 0 || !run.ended)
      return where + "the run did not end: " + run.process.Describe();
    tally.entries += before.size();
    tally.checked += static_cast<std::size_t>(std::count(checked.begin(), checked.end(), true));
    return {};
  }
}

}  // namespace

class ReliabilityCrashTest : public QObject {
  Q_OBJECT
 private slots:
  void killedBeforeEachRenameOfAFixedTree();
  void killedBeforeEachRenameOfRandomTrees();
  void killedWhileTheOldNameIsAside();
  void killedWhileFilesWaitAndWhileTheRunIsTakenBack();
  void cleanupTestCase();

 private:
  SweepTally tally_;
};

void ReliabilityCrashTest::killedBeforeEachRenameOfAFixedTree() {
  // Numbered in list order: a B c\xE9 link p2 | sub: d p7 x. With the prefix p, p2.jpg becomes
  // p5.jpg, sub/p7.jpg already has its name (no call), and sub/x.jpg cannot take sub/p8.jpg,
  // which is a folder: seven calls, one of them refused.
  Scene scene{"fixed tree",
              [](ScratchFolder& t) {
                t.file("a.jpg", "A");
                t.file("B.JPG", "B");
                t.file("c\xE9.jpg", "C");
                t.link("link.jpg", "a.jpg");
                t.file("p2.jpg", "P2");
                t.file("other.png", "PNG");
                t.file("sub/d.jpg", "D");
                t.file("sub/p7.jpg", "P7");
                t.file("sub/x.jpg", "X");
                t.folder("sub/p8.jpg");
              },
              {}};
  scene.request.extension = "jpg";
  scene.request.prefix = "p";
  scene.request.subfolders = true;
  std::size_t killsBefore = tally_.kills;
  std::string problem = Sweep(scene, tally_);
  QVERIFY2(problem.empty(), problem.c_str());
  QCOMPARE(tally_.kills - killsBefore, std::size_t(7));

  // The same where the file system refuses RENAME_NOREPLACE: every rename is a refused
  // renameat2, a hard link and the old name moved aside (then removed), and the kill lands
  // before any of them; the last, refused, stops at its hard link: 6 x 3 + 2 calls.
  scene.name = "fixed tree without RENAME_NOREPLACE";
  scene.request.faults = {"ZORVANE_FAULT_RENAMEAT2=einval"};
  scene.callsPerRename = 3;
  killsBefore = tally_.kills;
  problem = Sweep(scene, tally_);
  QVERIFY2(problem.empty(), problem.c_str());
  QCOMPARE(tally_.kills - killsBefore, std::size_t(20));

  // And on a real FUSE file system, which refuses the flag itself but answers EEXIST to it for
  // the taken name: 6 x 3 + 1 calls.
  FuseMount bindfs(FuseMount::Kind::Bindfs);
  if (!bindfs.skipReason().empty()) QSKIP(bindfs.skipReason().c_str());
  scene.name = "fixed tree on bindfs";
  scene.request.faults = {};  // the shim only counts the calls and kills
  scene.parent = bindfs.path();
  scene.takenSeenByFlag = true;
  killsBefore = tally_.kills;
  problem = Sweep(scene, tally_);
  QVERIFY2(problem.empty(), problem.c_str());
  QCOMPARE(tally_.kills - killsBefore, std::size_t(19));
}

void ReliabilityCrashTest::killedBeforeEachRenameOfRandomTrees() {
  const char* env = std::getenv("ZORVANE_CRASH_CASES");
  const std::size_t wanted = env && *env ? std::strtoull(env, nullptr, 0) : 3;
  std::size_t swept = 0;
  for (std::uint64_t caseNumber = 0; swept < wanted; ++caseNumber) {
    const std::uint64_t key = ReplayKeyOfCase(caseNumber);
    // A trial build tells how many entries the search lists; rows are positions in that list.
    ScratchFolder trial;
    Rng rng(key);
    const RandomCase c = BuildRandomCase(rng, trial);
    const std::size_t listed =
        ExpectedFound(trial.snapshot(), trial.root(), c.extension, c.subfolders).size();
    if (listed < 3) continue;
    Scene scene{"case number " + std::to_string(caseNumber),
                [key](ScratchFolder& t) {
                  Rng again(key);
                  BuildRandomCase(again, t);
                },
                {}};
    scene.request.extension = c.extension;
    scene.request.prefix = c.prefix;
    scene.request.subfolders = c.subfolders;
    scene.request.checkAll = rng.Chance(50);
    for (std::size_t row = 0; !scene.request.checkAll && row < listed; ++row) {
      if (rng.Chance(60)) scene.request.rows.push_back(static_cast<int>(row));
    }
    if (!scene.request.checkAll && scene.request.rows.empty()) scene.request.rows = {0};
    const std::string problem = Sweep(scene, tally_);
    QVERIFY2(problem.empty(), problem.c_str());
    ++swept;
  }
}

void ReliabilityCrashTest::killedWhileTheOldNameIsAside() {
  // Where RENAME_NOREPLACE is refused the file gets its new name as a hard link, then its old
  // name is moved aside to a name of ours and removed. A crash before that removal leaves one
  // file under the new name and the aside name: nothing lost, no copy, and the aside name tells
  // what it was.
  ScratchFolder tree;
  tree.file("a.jpg", "A");
  tree.file("b.jpg", "B");
  DriverRequest request;
  request.folder = tree.root();
  request.extension = "jpg";
  request.prefix = "p";
  request.faults = {"ZORVANE_FAULT_RENAMEAT2=einval", "ZORVANE_FAULT_KILL_AT_UNLINK=1"};
  const DriverRun run = RunWindowDriver(ZORVANE_WINDOW_DRIVER, ZORVANE_FAULT_SHIM, request);
  QVERIFY2(run.renameStarted && run.process.signal == SIGKILL, run.process.Describe().c_str());
  Snapshot got = tree.snapshot();
  std::string aside;
  for (const auto& [name, content] : got) {
    if (name.starts_with("a.jpg.zorvane-") && name.ends_with(".jpg")) aside = name;
  }
  QVERIFY2(!aside.empty(), DescribeDifference({}, got).c_str());
  got.erase(aside);
  const Snapshot expected{{"b.jpg", "f:B"}, {"p1.jpg", "f:A"}};
  QVERIFY2(got == expected, DescribeDifference(expected, got).c_str());
  struct stat asideName, newName;
  QVERIFY(stat(tree.path(aside).c_str(), &asideName) == 0);
  QVERIFY(stat(tree.path("p1.jpg").c_str(), &newName) == 0);
  QCOMPARE(asideName.st_ino, newName.st_ino);
  QCOMPARE(newName.st_nlink, nlink_t(2));
  ++tally_.kills;
}

// A numbered set with a new file at its head: every file waits for the next one, and the set
// moves from its free end; then the run is taken back. Killed before each rename call of either,
// every file still exists exactly once, under its old name, its new name or a temporary name that
// holds its old name.
void ReliabilityCrashTest::killedWhileFilesWaitAndWhileTheRunIsTakenBack() {
  const std::vector<std::pair<std::string, std::string>> renames = {
      {"DSC_0001.JPG", "p1.JPG"}, {"p1.JPG", "p2.JPG"}, {"p2.JPG", "p3.JPG"},
      {"p3.JPG", "p4.JPG"},       {"p4.JPG", "p5.JPG"}, {"p5.JPG", "p6.JPG"}};
  std::size_t killed = 0;
  for (std::size_t k = 1;; ++k) {
    ScratchFolder tree;
    for (const auto& [old, renamed] : renames) tree.file(old, "content of " + old);
    DriverRequest request;
    request.folder = tree.root();
    request.extension = "JPG";
    request.prefix = "p";
    request.undo = true;
    request.faults = {"ZORVANE_FAULT_KILL_AT=" + std::to_string(k)};
    const DriverRun run = RunWindowDriver(ZORVANE_WINDOW_DRIVER, ZORVANE_FAULT_SHIM, request);
    const Snapshot after = tree.snapshot();
    std::string problem;
    if (after.size() != renames.size()) problem = "not one name for each file";
    for (const auto& [old, renamed] : renames) {
      std::size_t copies = 0;
      for (const auto& [name, content] : after) {
        if (content != "f:content of " + old) continue;
        ++copies;
        const bool temporary = name.starts_with(old + ".zorvane-") && name.ends_with(".JPG");
        if (name != old && name != renamed && !temporary) problem += " " + old + " is at " + name;
      }
      if (copies != 1) problem += " " + old + " is there " + std::to_string(copies) + " times";
    }
    QVERIFY2(problem.empty(), ("killed before call " + std::to_string(k) + ":" + problem + "\n" +
                               DescribeDifference({}, after))
                                  .c_str());
    if (run.process.signal != SIGKILL) {
      // Past the last call: the run and its undo ended, and every file is back.
      QVERIFY2(run.undone, run.process.Describe().c_str());
      for (const auto& [old, renamed] : renames) QVERIFY(after.contains(old));
      break;
    }
    ++killed;
  }
  // Six renames there (the file at the head waits, the rest move from the free end), six back.
  QVERIFY2(killed >= 12, std::to_string(killed).c_str());
  tally_.kills += killed;
}

void ReliabilityCrashTest::cleanupTestCase() {
  qInfo(
      "%zu trees swept, %zu runs killed part way, %zu entries and %zu checked files in the "
      "trees swept",
      tally_.sweeps, tally_.kills, tally_.entries, tally_.checked);
}

QTEST_MAIN(ReliabilityCrashTest)
#include "reliability_crash_test.moc"
