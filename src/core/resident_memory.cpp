// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/resident_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>

namespace zorvane {

namespace {

// The size of a large page, as the kernel tells it; 0 where it has none to give.
std::size_t LargePageSize() {
  std::ifstream file("/sys/kernel/mm/transparent_hugepage/hpage_pmd_size");
  std::size_t size = 0;
  if (!(file >> size) || (size & (size - 1)) != 0) return 0;
  return size;
}

}  // namespace

void PreferLargePages(void* data, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
  static const std::uintptr_t large = LargePageSize();
  if (large == 0) return;
  const auto begin = (reinterpret_cast<std::uintptr_t>(data) + large - 1) & ~(large - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(large - 1);
  if (end <= begin) return;
  // Only a wish: where large pages are off, or none is free, the block keeps small ones.
  madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)data;
  (void)bytes;
#endif
}

void MakeResident(void* data, std::size_t bytes) {
  PreferLargePages(data, bytes);
#ifdef MADV_POPULATE_WRITE
  static const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  constexpr std::uintptr_t kLeast = 1 << 16;  // below it the faults cost little
  const auto begin = (reinterpret_cast<std::uintptr_t>(data) + page - 1) & ~(page - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(page - 1);
  if (end <= begin || end - begin < kLeast) return;
  // A failure (an older kernel, memory that is not ours to populate) leaves the faults as they
  // were.
  madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
  (void)data;
  (void)bytes;
#endif
}

}  // namespace zorvane
