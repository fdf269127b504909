// SPDX-License-Identifier: GPL-3.0-or-later
// The preview's disk on a real folder: what it reads of each folder, and what it keeps of the
// renames it is asked for, byte for byte, with the real folder left as it was.
#include "core/simulated_disk.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "core/rename_preview.h"
#include "support/scratch_folder.h"

namespace zorvane {
namespace {

// A name of `length` bytes, ending in `last`, with a byte that is not UTF-8 in it.
std::string Name(std::size_t length, char last) {
  std::string name(length, 'n');
  if (length > 2) name[1] = '\xff';
  name.back() = last;
  return name;
}

std::uint64_t InodeOf(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Previews `sources` over a disk that lists each folder when first asked for and over `ahead`,
// told to list them ahead, expects both to tell the same of every entry, and returns the second
// preview.
RenamePreview PreviewedBothWays(SimulatedDisk& ahead, const std::vector<std::string>& sources,
                                const std::function<bool(std::size_t)>& checked,
                                std::int64_t count) {
  SimulatedDisk whenAsked;
  const RenamePreview expected = PreviewRenameRun(whenAsked, sources, checked, "r", count);
  ahead.listAhead(sources, checked);
  RenamePreview got = PreviewRenameRun(ahead, sources, checked, "r", count);
  EXPECT_EQ(got.entries.size(), expected.entries.size());
  for (std::size_t k = 0; k < std::min(got.entries.size(), expected.entries.size()); ++k) {
    const auto& a = got.entries[k];
    const auto& b = expected.entries[k];
    EXPECT_EQ(a.entry, b.entry) << k;
    EXPECT_EQ(a.outcome.outcome, b.outcome.outcome) << sources[a.entry];
    EXPECT_EQ(a.outcome.other, b.outcome.other) << sources[a.entry];
    EXPECT_EQ(a.outcome.error, b.outcome.error) << sources[a.entry];
  }
  return got;
}

// Names of every length a folder takes (records and names of every size, across 8-byte
// boundaries), in a big folder read first and a small one read after it, each renamed to a name
// of another length; then the old names are gone, the new ones are the same files, a taken
// name is refused, and nothing moved on the disk.
TEST(SimulatedDisk, KeepsNamesOfEveryLengthAndTheirRenames) {
  test::ScratchFolder tree;
  tree.folder("big");
  tree.folder("small");
  std::vector<std::string> paths;
  for (std::size_t length = 1; length <= 255; ++length) {
    paths.push_back(tree.path("big/" + Name(length, 'a')));
  }
  for (const char* name : {"a", "IMG_0001.jpg", "x.y"}) paths.push_back(tree.path("small/") + name);
  for (const std::string& path : paths) tree.file(path.substr(tree.root().size() + 1), "");
  const test::Snapshot before = tree.snapshot();

  SimulatedDisk disk;
  for (const std::string& path : paths) {
    FileIdentity id;
    ASSERT_EQ(disk.identify(path, id), 0) << path;
    EXPECT_EQ(id.inode, InodeOf(path)) << path;
    EXPECT_TRUE(id.regularFile) << path;
    FileIdentity none;
    EXPECT_EQ(disk.identify(path + "b", none), ENOENT) << path;
  }
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const std::string& from = paths[i];
    const std::size_t slash = from.rfind('/');
    const std::size_t length = from.size() - slash - 1;
    const std::string to = from.substr(0, slash + 1) + Name(256 - length, 'z');
    FileIdentity moved;
    ASSERT_EQ(disk.rename(from, to, moved), 0) << from << " -> " << to;
    EXPECT_EQ(moved.inode, InodeOf(from)) << from;
    FileIdentity id;
    EXPECT_EQ(disk.identify(from, id), ENOENT) << from;
    ASSERT_EQ(disk.identify(to, id), 0) << to;
    EXPECT_EQ(id.inode, InodeOf(from)) << to;
  }
  FileIdentity moved;
  EXPECT_EQ(disk.rename(tree.path("big/" + Name(1, 'z')), tree.path("big/" + Name(2, 'z')), moved),
            EEXIST);
  EXPECT_EQ(tree.snapshot(), before);
}

// Folders listed ahead on a thread of their own answer as folders listed when first asked for:
// the same preview, entry by entry, over folders with an outside file in the way, a folder that
// is not there, and a folder of unchecked files that only the plan's thread lists.
TEST(SimulatedDisk, ListingAheadAnswersAsListingWhenAsked) {
  test::ScratchFolder tree;
  std::vector<std::string> sources;
  for (const char* folder : {"f1", "f2", "f3", "skip", "f4"}) {
    tree.folder(folder);
    for (const char* name : {"IMG_1.jpg", "IMG_2.jpg", "b.jpg"}) {
      tree.file(std::string(folder) + "/" + name);
      sources.push_back(tree.path(std::string(folder) + "/" + name));
    }
  }
  tree.file("f2/r05.jpg");  // the fifth checked file's new name, taken by a file not listed
  sources.push_back(tree.path("gone/x.jpg"));
  sources.push_back(tree.path("f1/c.jpg"));  // back in a folder asked for before: not there
  const auto checked = [&](std::size_t i) {
    return sources[i].find("/skip/") == std::string::npos;
  };
  std::int64_t count = 0;
  for (std::size_t i = 0; i < sources.size(); ++i) count += checked(i) ? 1 : 0;
  const test::Snapshot before = tree.snapshot();

  SimulatedDisk ahead;
  const RenamePreview got = PreviewedBothWays(ahead, sources, checked, count);
  ASSERT_EQ(got.entries.size(), static_cast<std::size_t>(count));
  EXPECT_EQ(got.entries[4].outcome.error, EEXIST);
  EXPECT_EQ(got.entries.back().outcome.error, ENOENT);
  FileIdentity id;
  EXPECT_EQ(ahead.identify(tree.path("skip/b.jpg"), id), 0);
  EXPECT_EQ(tree.snapshot(), before);
}

// One big folder listed ahead, while the plan forms the new names and then waits for it: the
// same preview as the folder listed when first asked for, with a new name taken by a file outside
// the run and a file of the run holding another's new name.
TEST(SimulatedDisk, OneFolderListedAheadAnswersAsListingWhenAsked) {
  test::ScratchFolder tree;
  tree.folder("f");
  std::vector<std::string> sources;
  for (int file = 0; file < 3000; ++file) {
    tree.file("f/IMG_" + std::to_string(file) + ".jpg", "");
    sources.push_back(tree.path("f/IMG_" + std::to_string(file) + ".jpg"));
  }
  tree.file("f/r0007.jpg", "");  // outside the run
  tree.file("f/r0002.jpg", "");  // in the run, as its last file
  sources.push_back(tree.path("f/r0002.jpg"));
  SimulatedDisk ahead;
  const RenamePreview got = PreviewedBothWays(
      ahead, sources, [](std::size_t) { return true; }, static_cast<std::int64_t>(sources.size()));
  ASSERT_EQ(got.entries.size(), sources.size());
  EXPECT_EQ(got.entries[6].outcome.error, EEXIST);
  EXPECT_EQ(got.entries[1].outcome.outcome, RenameRunPlan::Outcome::AfterEntry);
  EXPECT_EQ(got.entries[1].outcome.other, sources.size() - 1);
}

// A disk that is done with before its reader has listed every folder waits for it, and no more.
TEST(SimulatedDisk, ListingAheadEndsWithTheDisk) {
  test::ScratchFolder tree;
  std::vector<std::string> sources;
  for (int folder = 0; folder < 50; ++folder) {
    tree.folder("f" + std::to_string(folder));
    for (int file = 0; file < 20; ++file) {
      const std::string name = "f" + std::to_string(folder) + "/" + std::to_string(file);
      tree.file(name, "");
      sources.push_back(tree.path(name));
    }
  }
  const auto all = [](std::size_t) { return true; };
  {
    SimulatedDisk disk;
    disk.listAhead(sources, all);
    FileIdentity id;
    EXPECT_EQ(disk.identify(sources.front(), id), 0);
  }
  SimulatedDisk unused;
  unused.listAhead(sources, all);
}

// Many small folders, so that the plan's thread catches up with the reader and lists the next
// folders itself while it waits: the same preview as folders listed when first asked for, a new
// name taken in every tenth folder refused at its entry.
TEST(SimulatedDisk, BothThreadsListingAnswerAsListingWhenAsked) {
  test::ScratchFolder tree;
  std::vector<std::string> sources;
  for (int folder = 0; folder < 200; ++folder) {
    const std::string name = "f" + std::to_string(folder);
    tree.folder(name);
    for (int file = 0; file < 5; ++file) {
      tree.file(name + "/IMG_" + std::to_string(file) + ".jpg", "");
      sources.push_back(tree.path(name + "/IMG_" + std::to_string(file) + ".jpg"));
    }
    if (folder % 10 == 0) {  // the new name of the folder's first file: r0001.jpg, r0051.jpg...
      const std::string number = std::to_string(5 * folder + 1);
      tree.file(name + "/r" + std::string(4 - number.size(), '0') + number + ".jpg", "");
    }
  }
  SimulatedDisk ahead;
  const RenamePreview got = PreviewedBothWays(
      ahead, sources, [](std::size_t) { return true; }, static_cast<std::int64_t>(sources.size()));
  ASSERT_EQ(got.entries.size(), sources.size());
  int refused = 0;
  for (const PreviewEntry& e : got.entries) refused += e.outcome.error == EEXIST ? 1 : 0;
  EXPECT_EQ(refused, 20);
}

}  // namespace
}  // namespace zorvane
