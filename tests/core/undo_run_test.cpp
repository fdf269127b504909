// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/undo_run.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include "core/rename_errors.h"
#include "fake_rename_disk.h"

namespace zorvane {
namespace {

using Listing = std::map<std::string, std::string>;

// Each file holds its own path, so that a listing shows where every file went.
std::vector<std::string> AddFiles(FakeRenameDisk& disk, const std::vector<std::string>& paths) {
  for (const std::string& path : paths) disk.add(path, path);
  return paths;
}

// Renames sources[i] to targets[i], all checked, to the end; returns the record.
UndoRecord RenameAll(FakeRenameDisk& disk, const std::vector<std::string>& sources,
                     const std::vector<std::string>& targets) {
  RenameRunPlan plan(disk, sources, [](std::size_t) { return true; });
  for (std::size_t i = 0; i < sources.size(); ++i) plan.renameEntry(i, targets[i]);
  while (plan.renameNextPostponed()) {
  }
  return plan.takeUndoRecord();
}

void UndoAll(UndoRun& undo) {
  while (undo.step()) {
  }
}

// (old path it was to get back, error), in order.
std::vector<std::pair<std::string, int>> Failures(const UndoRun& undo) {
  std::vector<std::pair<std::string, int>> failures;
  for (const RenameRunPlan::Failure& f : undo.failures()) failures.emplace_back(f.target, f.error);
  return failures;
}

std::vector<std::string> Series(const std::string& folder, const std::string& stem, int from,
                                int to) {
  std::vector<std::string> paths;
  for (int k = from; k <= to; ++k) paths.push_back(folder + stem + std::to_string(k) + ".jpg");
  return paths;
}

TEST(UndoRun, TakesBackChainsAndRings) {
  FakeRenameDisk disk;
  // A chain in /f/ (new file ahead of a series), a ring of three and a swap in /g/.
  std::vector<std::string> sources = {"/f/DSC.jpg"};
  for (const std::string& p : Series("/f/", "p", 1, 12)) sources.push_back(p);
  std::vector<std::string> targets = Series("/f/", "p", 1, 13);
  for (const char* name : {"a", "b", "c", "x", "y"}) sources.push_back(std::string("/g/") + name);
  for (const char* name : {"b", "c", "a", "y", "x"}) targets.push_back(std::string("/g/") + name);
  AddFiles(disk, sources);
  const Listing before = disk.files();

  UndoRecord record = RenameAll(disk, sources, targets);
  ASSERT_EQ(record.size(), sources.size());
  ASSERT_NE(disk.files(), before);

  UndoRun undo(disk, record);
  UndoAll(undo);
  EXPECT_EQ(disk.files(), before);
  EXPECT_TRUE(undo.failures().empty());
  EXPECT_TRUE(record.empty());
}

TEST(UndoRun, TakesBackOnlyWhatTheRunDid) {
  FakeRenameDisk disk;
  const std::vector<std::string> sources = AddFiles(disk, {"/f/a", "/f/b", "/f/c"});
  disk.add("/f/x", "/f/x");
  const Listing before = disk.files();
  UndoRecord record = RenameAll(disk, sources, {"/f/b", "/f/x", "/f/d"});  // a and b fail
  ASSERT_EQ(record.size(), 1u);

  UndoRun undo(disk, record);
  UndoAll(undo);
  EXPECT_EQ(disk.files(), before);
  EXPECT_TRUE(undo.failures().empty());
}

// Has the disk refuse, with `error`, to take the file at `newPath` back.
std::function<void(FakeRenameDisk&)> RefuseTakingBack(std::string newPath, int error) {
  return [newPath, error](FakeRenameDisk& disk) {
    disk.beforeRename = [newPath, error](const std::string& from, const std::string&) {
      return from == newPath ? error : 0;
    };
  };
}

std::vector<std::string> NewPaths(const UndoRecord& record) {
  std::vector<std::string> paths;
  for (std::size_t k = 0; k < record.size(); ++k) paths.push_back(record[k].newPath());
  return paths;
}

// After a run a.jpg, b.jpg, c.jpg -> p1.jpg, p2.jpg, p3.jpg, something happens to p2.jpg or to the
// name b.jpg. p1 and p3 are always taken back; the record keeps what may go back another time.
TEST(UndoRun, FilesChangedSinceTheRun) {
  const struct {
    const char* name;
    std::function<void(FakeRenameDisk&)> meddle;
    Listing after;
    std::vector<std::pair<std::string, int>> failures;
    std::vector<std::string> kept;
  } cases[] = {
      {"edited in place: the same file, taken back",
       [](FakeRenameDisk& disk) { disk.write("/f/p2.jpg", "edited"); },
       {{"/f/a.jpg", "/f/a.jpg"}, {"/f/b.jpg", "edited"}, {"/f/c.jpg", "/f/c.jpg"}},
       {},
       {}},
      {"replaced by a new file of the same name: left alone",
       [](FakeRenameDisk& disk) {
         disk.remove("/f/p2.jpg");
         disk.add("/f/p2.jpg", "new");
       },
       {{"/f/a.jpg", "/f/a.jpg"}, {"/f/p2.jpg", "new"}, {"/f/c.jpg", "/f/c.jpg"}},
       {{"/f/b.jpg", kFileReplacedSinceRename}},
       {}},
      {"removed",
       [](FakeRenameDisk& disk) { disk.remove("/f/p2.jpg"); },
       {{"/f/a.jpg", "/f/a.jpg"}, {"/f/c.jpg", "/f/c.jpg"}},
       {{"/f/b.jpg", ENOENT}},
       {}},
      {"old name taken meanwhile",
       [](FakeRenameDisk& disk) { disk.add("/f/b.jpg", "newcomer"); },
       {{"/f/a.jpg", "/f/a.jpg"},
        {"/f/b.jpg", "newcomer"},
        {"/f/p2.jpg", "/f/b.jpg"},
        {"/f/c.jpg", "/f/c.jpg"}},
       {{"/f/b.jpg", EEXIST}},
       {"/f/p2.jpg"}},
      {"refused by the folder: kept for another undo",
       RefuseTakingBack("/f/p2.jpg", EACCES),
       {{"/f/a.jpg", "/f/a.jpg"}, {"/f/p2.jpg", "/f/b.jpg"}, {"/f/c.jpg", "/f/c.jpg"}},
       {{"/f/b.jpg", EACCES}},
       {"/f/p2.jpg"}},
      {"replaced while it was taken back: forgotten",
       RefuseTakingBack("/f/p2.jpg", kFileChangedDuringRename),
       {{"/f/a.jpg", "/f/a.jpg"}, {"/f/p2.jpg", "/f/b.jpg"}, {"/f/c.jpg", "/f/c.jpg"}},
       {{"/f/b.jpg", kFileChangedDuringRename}},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeRenameDisk disk;
    const std::vector<std::string> sources = AddFiles(disk, {"/f/a.jpg", "/f/b.jpg", "/f/c.jpg"});
    UndoRecord record = RenameAll(disk, sources, Series("/f/", "p", 1, 3));
    c.meddle(disk);
    UndoRun undo(disk, record);
    UndoAll(undo);
    EXPECT_EQ(disk.files(), c.after);
    EXPECT_EQ(Failures(undo), c.failures);
    EXPECT_EQ(NewPaths(record), c.kept);
  }
}

// A file whose old name was taken goes back once the name is free again; a stop keeps the same.
TEST(UndoRun, WhatMayGoBackLaterIsTakenBackAnotherTime) {
  for (const bool stopped : {false, true}) {
    SCOPED_TRACE(stopped ? "stopped after the last file" : "to the end");
    FakeRenameDisk disk;
    const std::vector<std::string> sources = AddFiles(disk, {"/f/a.jpg", "/f/b.jpg", "/f/c.jpg"});
    UndoRecord record = RenameAll(disk, sources, Series("/f/", "p", 1, 3));
    disk.add("/f/b.jpg", "newcomer");
    {
      UndoRun undo(disk, record);
      if (stopped) {
        for (int k = 0; k < 3; ++k) undo.step();
        undo.settle();
      } else {
        UndoAll(undo);
      }
      EXPECT_EQ(Failures(undo), (std::vector<std::pair<std::string, int>>{{"/f/b.jpg", EEXIST}}));
    }
    EXPECT_EQ(NewPaths(record), std::vector<std::string>{"/f/p2.jpg"});
    disk.remove("/f/b.jpg");
    UndoRun again(disk, record);
    UndoAll(again);
    EXPECT_TRUE(again.failures().empty());
    EXPECT_TRUE(record.empty());
    EXPECT_EQ(
        disk.files(),
        (Listing{{"/f/a.jpg", "/f/a.jpg"}, {"/f/b.jpg", "/f/b.jpg"}, {"/f/c.jpg", "/f/c.jpg"}}));
  }
}

TEST(UndoRun, StoppedUndoKeepsWhatIsLeftAndRunsAgain) {
  FakeRenameDisk disk;
  const std::vector<std::string> sources = AddFiles(disk, Series("/f/", "IMG_", 1, 8));
  const Listing before = disk.files();
  UndoRecord record = RenameAll(disk, sources, Series("/f/", "p", 1, 8));

  {
    UndoRun undo(disk, record);
    for (int k = 0; k < 3; ++k) ASSERT_TRUE(undo.step());
    undo.settle();
    EXPECT_FALSE(undo.step());
  }
  // The latest three renames are taken back; the record holds the first five, in order.
  ASSERT_EQ(record.size(), 5u);
  EXPECT_EQ(record[0].oldName, "IMG_1.jpg");
  EXPECT_EQ(record[4].newName, "p5.jpg");
  EXPECT_EQ(disk.files().count("/f/IMG_8.jpg"), 1u);
  EXPECT_EQ(disk.files().count("/f/p5.jpg"), 1u);

  UndoRun again(disk, record);
  UndoAll(again);
  EXPECT_EQ(disk.files(), before);
  EXPECT_TRUE(record.empty());
}

// Taking back a ring is a ring again: stopped right after its first file was set aside, the undo
// still leaves no file under a temporary name.
TEST(UndoRun, StoppedWhileTakingBackARing) {
  FakeRenameDisk disk;
  const std::vector<std::string> sources = AddFiles(disk, {"/g/a", "/g/b", "/g/c"});
  const Listing before = disk.files();
  UndoRecord record = RenameAll(disk, sources, {"/g/b", "/g/c", "/g/a"});

  UndoRun undo(disk, record);
  for (int k = 0; k < 4; ++k) ASSERT_TRUE(undo.step());  // three postponed, one set aside
  ASSERT_EQ(disk.files().size(), 3u);
  ASSERT_NE(disk.files(), before);
  undo.settle();
  EXPECT_EQ(disk.files(), before);
  EXPECT_TRUE(undo.failures().empty());
  EXPECT_TRUE(record.empty());
}

TEST(UndoRun, CaseOnlyRenamesOnACaseInsensitiveDisk) {
  FakeRenameDisk disk(true);
  const std::vector<std::string> sources = AddFiles(disk, {"/f/FERIAS1.JPG", "/f/FERIAS2.JPG"});
  const Listing before = disk.files();
  UndoRecord record = RenameAll(disk, sources, {"/f/ferias1.JPG", "/f/ferias2.JPG"});
  ASSERT_EQ(disk.files().count("/f/ferias1.JPG"), 1u);

  UndoRun undo(disk, record);
  UndoAll(undo);
  EXPECT_EQ(disk.files(), before);
  EXPECT_TRUE(undo.failures().empty());
}

}  // namespace
}  // namespace zorvane
