// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/resident_memory.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

namespace zorvane {
namespace {

// Pages of a fresh mapping are not resident until written; MakeResident brings every whole page
// of the block in at once and leaves what the block holds as it was.
TEST(ResidentMemory, MakesAFreshBlockResidentAndKeepsItsBytes) {
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::size_t pages = 1024;
  auto* block = static_cast<unsigned char*>(
      mmap(nullptr, pages * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(block, MAP_FAILED);
  block[0] = 7;
  block[5 * page + 3] = 9;
  std::vector<unsigned char> resident(pages);
  ASSERT_EQ(mincore(block, pages * page, resident.data()), 0);
  ASSERT_LT(std::accumulate(resident.begin(), resident.end(), 0u,
                            [](unsigned n, unsigned char r) { return n + (r & 1); }),
            pages)
      << "the fresh mapping was resident before";

  // From inside the first page to inside the last: every whole page in between.
  MakeResident(block + 1, pages * page - 2);
  ASSERT_EQ(mincore(block, pages * page, resident.data()), 0);
  if (madvise(block, page, MADV_POPULATE_WRITE) != 0) {
    munmap(block, pages * page);
    GTEST_SKIP() << "this kernel cannot populate pages ahead (Linux 5.14 and later can)";
  }
  for (std::size_t p = 1; p + 1 < pages; ++p) EXPECT_TRUE(resident[p] & 1) << "page " << p;
  EXPECT_EQ(block[0], 7);
  EXPECT_EQ(block[5 * page + 3], 9);
  EXPECT_EQ(block[100 * page], 0);
  munmap(block, pages * page);
}

// The "VmFlags" line of the mapping of this process that holds `address`.
std::string MappingFlags(const void* address) {
  std::ifstream smaps("/proc/self/smaps");
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  bool inside = false;
  std::string line;
  while (std::getline(smaps, line)) {
    unsigned long begin = 0;
    unsigned long end = 0;
    if (std::sscanf(line.c_str(), "%lx-%lx ", &begin, &end) == 2) {  // a mapping's first line
      inside = begin <= at && at < end;
    } else if (inside && line.rfind("VmFlags:", 0) == 0) {
      return line;
    }
  }
  return "";
}

// Large pages are asked for over the whole large pages inside the block, and nowhere else.
TEST(ResidentMemory, AsksForLargePagesOverTheWholeLargePagesInside) {
  std::size_t large = 0;
  std::ifstream("/sys/kernel/mm/transparent_hugepage/hpage_pmd_size") >> large;
  if (large == 0) GTEST_SKIP() << "this kernel offers no large pages";
  const std::size_t bytes = 4 * large;
  auto* block = static_cast<unsigned char*>(
      mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(block, MAP_FAILED);
  block[0] = 7;
  // Starts a page into the first large page, so that the first whole one begins further on.
  const auto first = (reinterpret_cast<std::uintptr_t>(block) + 4096 + large - 1) & ~(large - 1);
  EXPECT_EQ(MappingFlags(block).find(" hg"), std::string::npos);

  PreferLargePages(block + 4096, bytes - 4096);
  const std::string inside = MappingFlags(reinterpret_cast<void*>(first));
  EXPECT_NE(inside.find(" hg"), std::string::npos) << inside;
  const std::string before = MappingFlags(reinterpret_cast<void*>(first - 1));
  EXPECT_EQ(before.find(" hg"), std::string::npos) << before;
  EXPECT_EQ(block[0], 7);
  munmap(block, bytes);
}

TEST(ResidentMemory, ReserveResidentKeepsTheElementsAndAtLeastDoubles) {
  std::vector<std::uint64_t> words(300000);
  std::iota(words.begin(), words.end(), 1);
  const std::vector<std::uint64_t> before = words;
  const std::size_t capacity = words.capacity();
  ReserveResident(words, 1);
  EXPECT_EQ(words, before);
  EXPECT_GE(words.capacity(), 2 * capacity);
  const std::size_t grown = words.capacity();
  ReserveResident(words, grown - words.size());  // room enough: unchanged
  EXPECT_EQ(words.capacity(), grown);
  ReserveResident(words, 5 * grown);  // more than double: all of it
  EXPECT_GE(words.capacity(), words.size() + 5 * grown);
  EXPECT_EQ(words, before);

  std::string bytes = "abc";
  ReserveResident(bytes, 1 << 22);
  EXPECT_EQ(bytes, "abc");
  EXPECT_GE(bytes.capacity(), 3u + (1u << 22));
}

}  // namespace
}  // namespace zorvane
