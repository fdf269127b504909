// The rename plan, its undo and its preview on a real folder (ext4 here), through a small disk
// adapter of renameat2(RENAME_NOREPLACE) and statx.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "core/rename_run_plan.h"
#include "core/simulated_disk.h"
#include "core/target_name.h"
#include "core/undo_run.h"

namespace zorvane {
namespace {

using Listing = std::map<std::string, std::string>;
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
    struct statx st;
    if (statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_INO | STATX_BTIME,
              &st) != 0) {
      return errno;
    }
    id = FileIdentity();
    id.device = makedev(st.stx_dev_major, st.stx_dev_minor);
    id.inode = st.stx_ino;
    id.hasBirth = (st.stx_mask & STATX_BTIME) != 0;
    id.birthSeconds = st.stx_btime.tv_sec;
    id.birthNanoseconds = st.stx_btime.tv_nsec;
    id.regularFile = S_ISREG(st.stx_mode);
    return 0;
  }
};

class RenamePlanRealFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = "/tmp/zorvane-plan-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern + "/";
  }

  void TearDown() override {
    for (const auto& [name, content] : List()) unlink((folder_ + name).c_str());
    rmdir(folder_.c_str());
  }

  // Creates the files, each holding its own name; returns their full paths.
  std::vector<std::string> Add(const std::vector<std::string>& names) {
    std::vector<std::string> paths;
    for (const std::string& name : names) {
      paths.push_back(folder_ + name);
      const int fd = open(paths.back().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      EXPECT_NE(fd, -1) << name;
      EXPECT_EQ(write(fd, name.data(), name.size()), static_cast<ssize_t>(name.size()));
      close(fd);
    }
    return paths;
  }

  // Name -> content.
  Listing List() const {
    Listing listing;
    DIR* dir = opendir(folder_.c_str());
    if (dir == nullptr) return listing;
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      std::string content;
      const int fd = open((folder_ + name).c_str(), O_RDONLY | O_CLOEXEC);
      char buffer[256];
      ssize_t n;
      while (fd != -1 && (n = read(fd, buffer, sizeof buffer)) > 0) content.append(buffer, n);
      if (fd != -1) close(fd);
      listing[name] = content;
    }
    closedir(dir);
    return listing;
  }

  std::vector<std::string> Paths(const std::vector<std::string>& names) const {
    std::vector<std::string> paths;
    for (const std::string& name : names) paths.push_back(name.empty() ? "" : folder_ + name);
    return paths;
  }

  std::string folder_;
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
  const Listing before = List();
  std::vector<std::string> targets;
  Listing expected;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    targets.push_back(TargetName(sources[i], "ferias", static_cast<std::int64_t>(i) + 1, 13));
    expected[targets.back().substr(folder_.size())] = names[i];
  }

  RealDisk disk;
  RenameRunPlan plan(disk, sources, [](std::size_t) { return true; });
  RunAll(plan, targets);
  EXPECT_EQ(List(), expected);
  EXPECT_TRUE(plan.failures().empty());

  UndoRecord record = plan.takeUndoRecord();
  UndoAll(disk, record);
  EXPECT_EQ(List(), before);
}

TEST_F(RenamePlanRealFolder, RingsWithATemporaryNameTakenAndBack) {
  const std::vector<std::string> sources = Add({"a.jpg", "b.jpg", "c.jpg", "x.jpg", "y.jpg"});
  Add({"a.jpg.zorvane-1.jpg", "x.jpg.zorvane-1.jpg"});
  const Listing before = List();

  RealDisk disk;
  RenameRunPlan plan(disk, sources, [](std::size_t) { return true; });
  RunAll(plan, Paths({"b.jpg", "c.jpg", "a.jpg", "y.jpg", "x.jpg"}));
  Listing expected = before;
  expected["a.jpg"] = "c.jpg";
  expected["b.jpg"] = "a.jpg";
  expected["c.jpg"] = "b.jpg";
  expected["x.jpg"] = "y.jpg";
  expected["y.jpg"] = "x.jpg";
  EXPECT_EQ(List(), expected);
  EXPECT_TRUE(plan.failures().empty());

  UndoRecord record = plan.takeUndoRecord();
  UndoAll(disk, record);
  EXPECT_EQ(List(), before);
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
  const Listing before = List();

  SimulatedDisk preview;
  RenameRunPlan foretold(preview, sources, checked);
  RunAll(foretold, targets);
  ASSERT_EQ(List(), before);

  RealDisk disk;
  RenameRunPlan done(disk, sources, checked);
  RunAll(done, targets);
  ASSERT_NE(List(), before);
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

}  // namespace
}  // namespace zorvane
