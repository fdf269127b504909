// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/resident_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace zorvane {

void MakeResident(void* data, std::size_t bytes) {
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
