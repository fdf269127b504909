// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Asking the system for a block's pages all at once, before they are written.
#include <algorithm>
#include <cstddef>

namespace zorvane {

/// Makes the whole pages inside [data, data + bytes) resident and writable in one system call,
/// where the system can (Linux 5.14 and later); otherwise, or for a block under 64 KiB, does
/// nothing, and the pages come one fault at a time as they are first written. For a large block
/// about to be filled: on the virtual machines we measured, the first write to a page costs about
/// 10 µs, and asking for thousands of pages at once under a tenth of that each. Large pages are
/// asked for first (PreferLargePages).
void MakeResident(void* data, std::size_t bytes);

/// Asks the system to back the part of [data, data + bytes) that whole large pages cover (2 MiB
/// on x86-64) with large pages where it can; does nothing otherwise. On the virtual machines we
/// measured, even a page made resident costs some 4 µs at its first write from the program, once
/// per page: 16 MB of fresh memory took 23 to 38 ms to fill in small pages and 2.5 ms in large
/// ones. For a block that is made resident step by step, once for the whole block.
void PreferLargePages(void* data, std::size_t bytes);

/// Makes room in `c`, a vector or string of plain values, for `more` elements beyond its size.
/// When it must grow it at least doubles, into a block made resident before the elements are
/// copied over, so that neither the copy nor the writes after it fault page by page.
template <typename Container>
void ReserveResident(Container& c, std::size_t more) {
  const std::size_t needed = c.size() + more;
  if (needed <= c.capacity()) return;
  Container grown;
  grown.reserve(std::max(needed, 2 * c.capacity()));
  MakeResident(grown.data(), grown.capacity() * sizeof(*grown.data()));
  grown.insert(grown.end(), c.begin(), c.end());
  c.swap(grown);
}

}  // namespace zorvane
