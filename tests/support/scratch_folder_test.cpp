// SPDX-License-Identifier: GPL-3.0-or-later
// The scratch folder the disk tests build on: a snapshot that missed an entry or a removal that
// left one behind would let those tests pass on a tree they never looked at.
#include "support/scratch_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "support/in_child.h"

namespace zorvane::test {
namespace {

bool PathExists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

TEST(ScratchFolder, SnapshotShowsWhatWasMadeAsBytes) {
  ScratchFolder tree;
  tree.file("a.jpg", "A");
  tree.file("own.jpg");
  tree.file("empty", "");
  tree.file("again", "first");
  tree.file("again", "2");  // overwritten, not appended to
  tree.file("sub/deeper/f\xE9rias.jpg", std::string("\0\xFF", 2));
  tree.folder("sub/empty");
  tree.link("sub/up", "..");
  tree.link("dangling", "nowhere");
  tree.fifo("pipe.jpg");
  EXPECT_EQ(tree.snapshot(),
            (Snapshot{{"a.jpg", "f:A"},
                      {"again", "f:2"},
                      {"dangling", "l:nowhere"},
                      {"empty", "f:"},
                      {"own.jpg", "f:own.jpg"},
                      {"pipe.jpg", "p"},
                      {"sub", "d"},
                      {"sub/deeper", "d"},
                      {"sub/deeper/f\xE9rias.jpg", "f:" + std::string("\0\xFF", 2)},
                      {"sub/empty", "d"},
                      {"sub/up", "l:.."}}));
  EXPECT_EQ(tree.snapshot("sub/deeper"),
            (Snapshot{{"f\xE9rias.jpg", "f:" + std::string("\0\xFF", 2)}}));
  EXPECT_EQ(TakeSnapshot(tree.path("sub/deeper")), tree.snapshot("sub/deeper"));
  EXPECT_TRUE(tree.exists("dangling"));
  EXPECT_TRUE(tree.exists("sub/empty"));
  EXPECT_FALSE(tree.exists("sub/missing"));
  EXPECT_FALSE(tree.exists("missing/a.jpg"));
  EXPECT_EQ(tree.snapshot("missing"), Snapshot{});

  // A link is removed as itself: what it points at stays.
  EXPECT_TRUE(tree.remove("sub/up"));
  EXPECT_TRUE(tree.remove("sub"));
  EXPECT_FALSE(tree.remove("sub"));
  EXPECT_EQ(tree.snapshot(), (Snapshot{{"a.jpg", "f:A"},
                                       {"again", "f:2"},
                                       {"dangling", "l:nowhere"},
                                       {"empty", "f:"},
                                       {"own.jpg", "f:own.jpg"},
                                       {"pipe.jpg", "p"}}));
}

// 25 levels of 200-byte names make paths of 5,000 bytes: past PATH_MAX, so every step must go
// relative to open folders.
TEST(ScratchFolder, TreesDeeperThanPathMaxAreMadeReadAndRemoved) {
  std::string deep;
  for (int i = 0; i < 25; ++i) deep += std::string(200, 'd') + "/";
  std::string root;
  {
    ScratchFolder tree;
    root = tree.root();
    tree.file(deep + "a.jpg", "A");
    tree.link(deep + "l", "a.jpg");
    ASSERT_GT(tree.path(deep).size(), 4096u);
    EXPECT_TRUE(tree.exists(deep + "a.jpg"));
    EXPECT_EQ(tree.snapshot(deep), (Snapshot{{"a.jpg", "f:A"}, {"l", "l:a.jpg"}}));
    const Snapshot whole = tree.snapshot();
    EXPECT_EQ(whole.size(), 27u);
    EXPECT_EQ(whole.at(deep + "a.jpg"), "f:A");
  }
  EXPECT_FALSE(PathExists(root));
}

// Tests leave folders unreadable or read-only; the scratch folder goes all the same. Root may
// open any folder, so the folder is made and removed as "nobody" in a child process when needed.
TEST(ScratchFolder, GoesWithFoldersLeftUnreadableOrReadOnly) {
  ScratchFolder parent;
  if (geteuid() == 0) {
    ASSERT_EQ(chown(parent.root().c_str(), 65534, 65534), 0);
  }
  const pid_t pid = fork();
  if (pid == 0) {
    if (!ActAsNobody()) _exit(2);
    std::string root;
    try {
      ScratchFolder tree(parent.root() + "/");
      root = tree.root();
      tree.file("locked/a.jpg", "A");
      tree.file("readonly/sub/b.jpg", "B");
      if (chmod(tree.path("locked").c_str(), 0) != 0 ||
          chmod(tree.path("readonly/sub").c_str(), 0555) != 0 ||
          chmod(tree.path("readonly").c_str(), 0555) != 0) {
        _exit(3);
      }
      if (tree.exists("locked/a.jpg")) _exit(4);  // the lock holds for this user
    } catch (const std::exception&) {
      _exit(5);
    }
    _exit(PathExists(root) ? 1 : 0);
  }
  int status = -1;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(parent.snapshot(), Snapshot{});
}

TEST(ScratchFolder, WhatCannotBeMadeThrows) {
  ScratchFolder tree;
  tree.file("a.jpg", "A");
  EXPECT_THROW(tree.file("a.jpg/inside", "x"), std::runtime_error);
  EXPECT_THROW(tree.link("a.jpg", "b"), std::runtime_error);
  EXPECT_THROW(tree.file(std::string(256, 'n'), "x"), std::runtime_error);
  EXPECT_THROW(ScratchFolder(tree.path("missing")), std::runtime_error);
  EXPECT_EQ(tree.snapshot(), (Snapshot{{"a.jpg", "f:A"}}));
}

}  // namespace
}  // namespace zorvane::test
