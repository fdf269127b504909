// SPDX-License-Identifier: GPL-3.0-or-later
// The rename plan, its undo and its preview on a real folder (ext4 here), through a small disk
// adapter of renameat2(RENAME_NOREPLACE) and statx.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "core/rename_run_plan.h"
#include "core/simulated_disk.h"
#include "core/target_name.h"
#include "core/undo_run.h"
#include "support/in_child.h"
#include "support/scratch_folder.h"

namespace zorvane {
namespace {

using test::Snapshot;
using Outcome = RenameRunPlan::Outcome;

class RealDisk : public RenameDisk {
 public:
  int rename(const std::string& from, const std::string& to, FileIdentity& renamed) override {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
      return errno;
    }
    return identify(to, renamed);
  }

  int identify(const std::string& path, FileIdentity& id) override {
    return IdentifyAt(AT_FDCWD, path.c_str(), id);
  }
};

class RenamePlanRealFolder : public ::testing::Test {
 protected:
  // Creates the files, each holding its own name; returns their full paths.
  std::vector<std::string> Add(const std::vector<std::string>& names) {
    std::vector<std::string> paths;
    for (const std::string& name : names) {
      EXPECT_FALSE(tree_.exists(name)) << name;
      tree_.file(name);
      paths.push_back(folder_ + name);
    }
    return paths;
  }

  std::vector<std::string> Paths(const std::vector<std::string>& names) const {
    std::vector<std::string> paths;
    for (const std::string& name : names) paths.push_back(name.empty() ? "" : folder_ + name);
    return paths;
  }

  test::ScratchFolder tree_;
  const std::string folder_ = tree_.root() + "/";
};

void RunAll(RenameRunPlan& plan, const std::vector<std::string>& targets) {
  for (std::size_t i = 0; i < targets.size(); ++i) {
    if (!targets[i].empty()) plan.renameEntry(i, targets[i]);
  }
  while (plan.renameNextPostponed()) {
  }
}

void UndoAll(RenameDisk& disk, UndoRecord& record) {
  UndoRun undo(disk, record);
  while (undo.step()) {
  }
  EXPECT_TRUE(undo.failures().empty());
  EXPECT_TRUE(record.empty());
}

TEST_F(RenamePlanRealFolder, NewFileAheadOfANumberedSeriesAndBack) {
  std::vector<std::string> names = {"DSC_0001.JPG"};
  for (int k = 1; k <= 12; ++k) names.push_back(TargetName("x.JPG", "ferias", k, 12));
  const std::vector<std::string> sources = Add(names);
  const Snapshot before = tree_.snapshot();
  std::vector<std::string> targets;
  Snapshot expected;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    targets.push_back(TargetName(sources[i], "ferias", static_cast<std::int64_t>(i) + 1, 13));
    expected[targets.back().substr(folder_.size())] = "f:" + names[i];
  }

  RealDisk disk;
  RenameRunPlan plan(disk, sources, [](std::size_t) { return true; });
  RunAll(plan, targets);
  EXPECT_EQ(tree_.snapshot(), expected);
  EXPECT_TRUE(plan.failures().empty());

  UndoRecord record = plan.takeUndoRecord();
  UndoAll(disk, record);
  EXPECT_EQ(tree_.snapshot(), before);
}

TEST_F(RenamePlanRealFolder, RingsWithATemporaryNameTakenAndBack) {
  const std::vector<std::string> sources = Add({"a.jpg", "b.jpg", "c.jpg", "x.jpg", "y.jpg"});
  Add({"a.jpg.zorvane-1.jpg", "x.jpg.zorvane-1.jpg"});
  const Snapshot before = tree_.snapshot();

  RealDisk disk;
  RenameRunPlan plan(disk, sources, [](std::size_t) { return true; });
  RunAll(plan, Paths({"b.jpg", "c.jpg", "a.jpg", "y.jpg", "x.jpg"}));
  Snapshot expected = before;
  expected["a.jpg"] = "f:c.jpg";
  expected["b.jpg"] = "f:a.jpg";
  expected["c.jpg"] = "f:b.jpg";
  expected["x.jpg"] = "f:y.jpg";
  expected["y.jpg"] = "f:x.jpg";
  EXPECT_EQ(tree_.snapshot(), expected);
  EXPECT_TRUE(plan.failures().empty());

  UndoRecord record = plan.takeUndoRecord();
  UndoAll(disk, record);
  EXPECT_EQ(tree_.snapshot(), before);
}

// The run renames what the search lists, symbolic links and special files among them (the link
// itself, never where it points); its undo takes them back as well.
TEST_F(RenamePlanRealFolder, LinksAndSpecialFilesRenamedAndBack) {
  tree_.file("a.jpg");
  tree_.link("link.jpg", "a.jpg");
  tree_.fifo("pipe.jpg");
  const Snapshot before = tree_.snapshot();
  const std::vector<std::string> sources = Paths({"a.jpg", "link.jpg", "pipe.jpg"});

  RealDisk disk;
  RenameRunPlan plan(disk, sources, [](std::size_t) { return true; });
  RunAll(plan, Paths({"p1.jpg", "p2.jpg", "p3.jpg"}));
  EXPECT_TRUE(plan.failures().empty());
  EXPECT_FALSE(tree_.exists("link.jpg"));

  UndoRecord record = plan.takeUndoRecord();
  UndoAll(disk, record);
  EXPECT_EQ(tree_.snapshot(), before);
}

// The preview runs the same plan over a SimulatedDisk: it must tell what the real run then does,
// and touch nothing.
TEST_F(RenamePlanRealFolder, PreviewForetellsTheRun) {
  const std::vector<std::string> sources =
      Add({"DSC.jpg", "p1.jpg", "p2.jpg", "q.jpg", "r.jpg", "s.jpg", "t.jpg", "u.jpg", "v.jpg"});
  Add({"x.jpg", "P9.jpg"});
  // A chain, a ring, a chain blocked by an outside file, an unchecked entry, and a name that
  // differs from an outside file only in letter case (free on this file system).
  const std::vector<std::string> targets =
      Paths({"p1.jpg", "p2.jpg", "p3.jpg", "r.jpg", "q.jpg", "t.jpg", "x.jpg", "", "p9.jpg"});
  const auto checked = [&](std::size_t j) { return !targets[j].empty(); };
  const Snapshot before = tree_.snapshot();

  SimulatedDisk preview;
  RenameRunPlan foretold(preview, sources, checked);
  RunAll(foretold, targets);
  ASSERT_EQ(tree_.snapshot(), before);

  RealDisk disk;
  RenameRunPlan done(disk, sources, checked);
  RunAll(done, targets);
  ASSERT_NE(tree_.snapshot(), before);
  for (std::size_t i = 0; i < sources.size(); ++i) {
    EXPECT_EQ(foretold.outcome(i).outcome, done.outcome(i).outcome) << "entry " << i;
    EXPECT_EQ(foretold.outcome(i).other, done.outcome(i).other) << "entry " << i;
    EXPECT_EQ(foretold.outcome(i).error, done.outcome(i).error) << "entry " << i;
  }
  EXPECT_EQ(done.outcome(0).outcome, Outcome::AfterEntry);
  EXPECT_EQ(done.outcome(3).outcome, Outcome::InCycle);
  EXPECT_EQ(done.outcome(5).error, EEXIST);
  EXPECT_EQ(done.outcome(7).outcome, Outcome::NotDone);
  EXPECT_EQ(done.outcome(8).outcome, Outcome::Renamed);
}

// In a folder the user may not write into, the system says why a name is refused (missing, or
// taken) before it says that the folder is closed: the preview gives the run's reasons. Root may
// write anywhere, so both run as "nobody" in a child process when needed.
TEST_F(RenamePlanRealFolder, PreviewForetellsARunInAFolderClosedToWriting) {
  // A chain (every new name held by the next file), and a file gone since the search.
  const std::vector<std::string> sources = Add({"a.jpg", "r1.jpg", "r2.jpg"});
  std::vector<std::string> all = sources;
  all.push_back(folder_ + "gone.jpg");
  const std::vector<std::string> targets = Paths({"r1.jpg", "r2.jpg", "r3.jpg", "r4.jpg"});
  ASSERT_EQ(chmod(tree_.root().c_str(), 0555), 0);
  const std::string out = test::InChild([&]() -> std::string {
    if (!test::ActAsNobody()) return "cannot drop root";
    const auto outcomes = [&](RenameDisk& disk) {
      RenameRunPlan plan(disk, all, [](std::size_t) { return true; });
      RunAll(plan, targets);
      std::string told;
      for (std::size_t i = 0; i < all.size(); ++i) {
        told += std::to_string(static_cast<int>(plan.outcome(i).outcome)) + ":" +
                std::strerror(plan.outcome(i).error) + "\n";
      }
      return told;
    };
    SimulatedDisk preview;
    RealDisk disk;
    const std::string foretold = outcomes(preview);
    const std::string done = outcomes(disk);
    return foretold == done ? done : "foretold:\n" + foretold + "done:\n" + done;
  });
  ASSERT_EQ(chmod(tree_.root().c_str(), 0755), 0);
  const auto failed = [](int error) {
    return std::to_string(static_cast<int>(Outcome::Failed)) + ":" + std::strerror(error) + "\n";
  };
  // The chain's free end is refused by the folder; the files behind it find their names taken.
  EXPECT_EQ(out, failed(EEXIST) + failed(EEXIST) + failed(EACCES) + failed(ENOENT));
}

}  // namespace
}  // namespace zorvane
