// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/path_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <numeric>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace zorvane {
namespace {

// Puts a path list through the same additions and reorderings as a plain vector of strings, which
// serves as the model of what the list must hold. ExpectSame compares the two in every test but
// the view's, while AwkwardPaths and RandomBytes supply content that text handling would damage:
// empty strings, inner NULs, bytes that are not UTF-8. Several tests add one more path after the
// operation they check, to show that the list is still usable. Random data comes from fixed seeds,
// so each run sees the same bytes.
static_assert(std::random_access_iterator<PathList::const_iterator>);

// Every entry of `list` against `expected`, by index and by iteration, each followed by its NUL.
void ExpectSame(const PathList& list, const std::vector<std::string>& expected) {
  // ASSERT leaves this helper at once, which keeps the loop from indexing past a shorter list; the
  // calling test goes on with the failure recorded.
  ASSERT_EQ(list.size(), expected.size());
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(list[i], expected[i]) << "entry " << i;
    // Reads one byte past the view on purpose, where the list keeps its NUL. For the three bytes
    // a, NUL, b that is index 3, not the inner NUL at 1.
    ASSERT_EQ(list[i].data()[list[i].size()], '\0') << "entry " << i;
    bytes += expected[i].size();
  }
  // Path bytes leave out the NULs: "/a" and "" together count 2, not 4.
  EXPECT_EQ(list.pathBytes(), bytes);
  EXPECT_EQ(std::vector<std::string>(list.begin(), list.end()), expected);
  EXPECT_EQ(list.empty(), expected.empty());
  if (!expected.empty()) {
    EXPECT_EQ(list.front(), expected.front());
    EXPECT_EQ(list.back(), expected.back());
  }
}

std::string RandomBytes(std::mt19937& random, std::size_t length) {
  std::string bytes(length, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

std::vector<std::string> AwkwardPaths() {
  // Grows by 8 bytes a step from 10: 624 steps give 5002, and the file name brings it to 5015.
  std::string longPath = "/mnt/fotos";
  while (longPath.size() < 5000) longPath += "/pasta\xC3\xA9";
  longPath += "/IMG_0001.jpg";
  return {
      "/home/ana/fotos/IMG_0001.jpg",
      "",                                              // empty, between two others
      "/home/ana/caf\xE9/f\xF3to.jpg",                 // Latin-1 bytes, not UTF-8
      "/home/ana/\xFF\xFE\x80\xC3/x.jpg",              // bytes no encoding has
      "/home/ana/f\xC3\xA9rias/\xF0\x9F\x93\xB7.jpg",  // UTF-8, four-byte character
      std::string("a\0b", 3),                          // a NUL inside is kept, not a terminator
      std::string(4096, 'x'),                          // the length the system takes by path
      std::string(4097, 'y'),
      longPath,
      "/",
      "\n\r\t \x7F.jpg",
  };
}

TEST(PathList, AwkwardPathsRoundTripExactly) {
  const std::vector<std::string> paths = AwkwardPaths();
  PathList list;
  ExpectSame(list, {});
  EXPECT_EQ(list.begin(), list.end());
  for (const std::string& path : paths) list.push_back(path);
  ExpectSame(list, paths);
}

TEST(PathList, GrowsAcrossManyEntries) {
  // Lengths from nothing to past a page, random bytes: the block and the offsets move many times,
  // from the heap into blocks of their own; every entry must survive every move.
  std::mt19937 random(7);
  std::vector<std::string> expected;
  PathList list;
  std::size_t capacity = list.capacityBytes();
  std::size_t moves = 0;
  for (int i = 0; i < 200000; ++i) {
    // Every 5000th entry, 40 in all, takes 4100 to 7099 bytes; the others take 0 to 119.
    const std::size_t length = i % 5000 == 0 ? 4100 + random() % 3000 : random() % 120;
    expected.push_back(RandomBytes(random, length));
    list.push_back(expected.back());
    // A change in capacity is taken as the sign of a move. Sampling here catches damage near the
    // step that caused it, where the comparison at the end could only tell that it happened.
    if (list.capacityBytes() != capacity) {
      capacity = list.capacityBytes();
      ++moves;
      // Right after a move: the ends and a few entries between.
      ASSERT_EQ(list.front(), expected.front());
      ASSERT_EQ(list.back(), expected.back());
      for (int k = 0; k < 16; ++k) {
        const std::size_t at = random() % expected.size();
        ASSERT_EQ(list[at], expected[at]) << "entry " << at << " after " << expected.size();
      }
    }
  }
  EXPECT_GT(moves, 10u);
  ExpectSame(list, expected);
}

TEST(PathList, AddsAPathOfItsOwn) {
  // The path to add lies in the block that must move to take it.
  PathList list;
  std::vector<std::string> expected;
  list.push_back("/fotos/primeira.jpg");
  expected.push_back("/fotos/primeira.jpg");
  const std::size_t capacity = list.capacityBytes();
  // Stops right after the addition that changed the capacity, so that one was made with a view
  // into the old block. A list that freed the block before copying the path would read released
  // memory.
  while (list.capacityBytes() == capacity) {
    list.push_back(list.front());
    expected.push_back(expected.front());
  }
  list.push_back(list.back());
  expected.push_back(expected.back());
  ExpectSame(list, expected);
}

TEST(PathList, Reorder) {
  const std::vector<std::string> paths = AwkwardPaths();
  const std::size_t n = paths.size();
  std::vector<std::size_t> identity(n);
  std::iota(identity.begin(), identity.end(), 0);
  std::vector<std::size_t> reversed(identity.rbegin(), identity.rend());
  std::vector<std::size_t> rotated = identity;
  std::rotate(rotated.begin(), rotated.begin() + 3, rotated.end());
  std::vector<std::size_t> shuffled = identity;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(3));
  const struct {
    const char* name;
    std::vector<std::size_t> order;
  } cases[] = {
      {"identity", identity},
      {"reversed", reversed},
      {"rotated", rotated},
      {"shuffled", shuffled},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PathList list;
    for (const std::string& path : paths) list.push_back(path);
    list.reorder(c.order);
    std::vector<std::string> expected(n);
    // order[k] is the old index of the entry that ends up at k. Rotated shows the direction: it
    // starts with 3, so paths[3] must come first, while the opposite reading would put paths[8]
    // there. Reversed cannot tell the two apart, being its own inverse.
    for (std::size_t k = 0; k < n; ++k) expected[k] = paths[c.order[k]];
    ExpectSame(list, expected);
    // Still a list to add to.
    list.push_back("/depois.jpg");
    expected.push_back("/depois.jpg");
    ExpectSame(list, expected);
  }
}

TEST(PathList, ReorderRefusesWhatIsNotAPermutation) {
  const std::vector<std::string> paths = {"/a/1.jpg", "/a/22.jpg", "/a/333.jpg"};
  const std::vector<std::vector<std::size_t>> orders = {
      {0, 1},        // too short
      {0, 1, 2, 0},  // too long
      {0, 0, 2},     // a repeat: entry 1 would be lost
      {2, 1, 3},     // past the end
  };
  for (const std::vector<std::size_t>& order : orders) {
    PathList list;
    for (const std::string& path : paths) list.push_back(path);
    EXPECT_THROW(list.reorder(order), std::invalid_argument);
    // A refused order must leave no trace: the three paths are still there in their old places.
    ExpectSame(list, paths);
  }
}

TEST(PathList, ClearKeepsTheMemoryAndRefills) {
  std::mt19937 random(11);
  PathList list;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    std::vector<std::string> expected;
    const int count = round == 1 ? 500 : 30000;  // fewer, then more than before
    for (int i = 0; i < count; ++i) {
      // The round number in front keeps bytes left over from before a clear from passing for new
      // ones.
      expected.push_back("/r" + std::to_string(round) + "/" + RandomBytes(random, random() % 80));
      list.push_back(expected.back());
    }
    ExpectSame(list, expected);
    const std::size_t capacity = list.capacityBytes();
    list.clear();
    ExpectSame(list, {});
    EXPECT_EQ(list.begin(), list.end());
    EXPECT_EQ(list.capacityBytes(), capacity);
  }
}

TEST(PathList, ShrinkToFitKeepsThePaths) {
  PathList list;
  std::vector<std::string> expected;
  for (int i = 0; i < 10000; ++i) {
    expected.push_back("/fotos/album " + std::to_string(i % 7) + "/IMG_" + std::to_string(i));
    list.push_back(expected.back());
  }
  list.shrinkToFit();
  // Exact fit: the path bytes, one NUL and one offset for each entry. Two paths of 3 and 5 bytes
  // with 8-byte offsets would take 8 + 2 + 16 = 26.
  EXPECT_EQ(list.capacityBytes(),
            list.pathBytes() + list.size() + list.size() * sizeof(std::size_t));
  ExpectSame(list, expected);
  list.push_back("/mais.jpg");
  expected.push_back("/mais.jpg");
  ExpectSame(list, expected);

  list.clear();
  list.shrinkToFit();
  EXPECT_EQ(list.capacityBytes(), 0u);
  list.push_back("");
  ExpectSame(list, {""});
}

TEST(PathList, CopiesAndMoves) {
  const std::vector<std::string> paths = AwkwardPaths();
  PathList original;
  for (const std::string& path : paths) original.push_back(path);

  PathList copy(original);
  // If the copy shared storage with the original, this addition could show up there in the next
  // check.
  copy.push_back("/so/na/copia.jpg");
  ExpectSame(original, paths);
  std::vector<std::string> copied = paths;
  copied.push_back("/so/na/copia.jpg");
  ExpectSame(copy, copied);

  PathList assigned;
  assigned.push_back("/antes.jpg");
  assigned = original;
  ExpectSame(assigned, paths);

  PathList moved(std::move(copy));
  ExpectSame(moved, copied);
  ExpectSame(copy, {});  // a list moved from is empty, and usable
  copy.push_back("/de/novo.jpg");
  ExpectSame(copy, {"/de/novo.jpg"});

  assigned = std::move(moved);
  ExpectSame(assigned, copied);
  ExpectSame(moved, {});
}

TEST(PathList, ViewReadsEitherList) {
  const std::vector<std::string> paths = AwkwardPaths();
  PathList list;
  for (const std::string& path : paths) list.push_back(path);
  const PathListView ofList(list);
  const PathListView ofStrings(paths);
  ASSERT_EQ(ofList.size(), paths.size());
  ASSERT_EQ(ofStrings.size(), paths.size());
  // The same index must give the same bytes from either source, so code that takes a view need not
  // know which one is behind it.
  for (std::size_t i = 0; i < paths.size(); ++i) {
    EXPECT_EQ(ofList[i], paths[i]);
    EXPECT_EQ(ofStrings[i], paths[i]);
  }
}

}  // namespace
}  // namespace zorvane
