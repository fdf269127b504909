// SPDX-License-Identifier: GPL-3.0-or-later
// The preview's disk on a real folder: what it reads of each folder, and what it keeps of the
// renames it is asked for, byte for byte, with the real folder left as it was.
#include "core/simulated_disk.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <vector>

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

}  // namespace
}  // namespace zorvane
