// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/path_list.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <stdexcept>
#include <utility>

#include "core/resident_memory.h"

namespace zorvane {
namespace {

// Both blocks hold plain bytes and numbers, so they grow with realloc rather than as vectors do:
// glibc moves a block above its mmap threshold to its new size with mremap, page tables and not
// bytes, so the paths are not resident twice while the list grows (only a block still below the
// threshold, 128 KiB unless glibc raised it, is copied), and what is reserved but not yet written
// costs no memory. Doubling keeps the number of moves logarithmic.
template <typename T>
T* Resized(T* block, std::size_t count) {
  if (count > SIZE_MAX / sizeof(T)) throw std::length_error("path list too long");
  void* resized = std::realloc(block, count * sizeof(T));
  if (resized == nullptr) throw std::bad_alloc();
  return static_cast<T*>(resized);
}

std::size_t Grown(std::size_t capacity, std::size_t needed, std::size_t least) {
  std::size_t grown = capacity < least ? least : capacity;
  while (grown < needed) grown = grown > SIZE_MAX / 2 ? needed : grown * 2;
  return grown;
}

constexpr std::size_t kLeastBytes = 4096;
constexpr std::size_t kLeastEntries = 256;

// A growing list writes each new page of its blocks once, and the first write to a page costs a
// page fault: about 10 µs on the virtual machines we measured, where they were a fifth of a first
// search of 334,000 files. The pages are asked for a step ahead of the writes instead, in one
// call a step; a step is small beside a list that takes it, and the memory resident beyond the
// paths stays within one.
constexpr std::size_t kResidentStep = 256 * 1024;

// How far `block` is resident once `needed` bytes of it are to be written, asking for the next
// step when `needed` goes beyond `resident`.
std::size_t ResidentFor(void* block, std::size_t resident, std::size_t needed,
                        std::size_t capacity) {
  if (needed <= resident) return resident;
  const std::size_t ahead = std::min(capacity, std::max(needed, resident + kResidentStep));
  MakeResident(static_cast<char*>(block) + resident, ahead - resident);
  return ahead;
}

}  // namespace

PathList::PathList(const PathList& other) : PathList() { *this = other; }

PathList::PathList(PathList&& other) noexcept
    : bytes_(std::exchange(other.bytes_, nullptr)),
      used_(std::exchange(other.used_, 0)),
      byteCapacity_(std::exchange(other.byteCapacity_, 0)),
      offsets_(std::exchange(other.offsets_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      offsetCapacity_(std::exchange(other.offsetCapacity_, 0)),
      residentBytes_(std::exchange(other.residentBytes_, 0)),
      residentOffsetBytes_(std::exchange(other.residentOffsetBytes_, 0)) {}

PathList& PathList::operator=(const PathList& other) {
  if (this == &other) return *this;
  clear();
  reserveBytes(other.used_);
  reserveEntries(other.size_);
  if (other.size_ != 0) {
    std::memcpy(bytes_, other.bytes_, other.used_);
    std::memcpy(offsets_, other.offsets_, other.size_ * sizeof(std::size_t));
  }
  used_ = other.used_;
  size_ = other.size_;
  residentBytes_ = std::max(residentBytes_, used_);
  residentOffsetBytes_ = std::max(residentOffsetBytes_, size_ * sizeof(std::size_t));
  return *this;
}

PathList& PathList::operator=(PathList&& other) noexcept {
  if (this == &other) return *this;
  release();
  bytes_ = std::exchange(other.bytes_, nullptr);
  used_ = std::exchange(other.used_, 0);
  byteCapacity_ = std::exchange(other.byteCapacity_, 0);
  offsets_ = std::exchange(other.offsets_, nullptr);
  size_ = std::exchange(other.size_, 0);
  offsetCapacity_ = std::exchange(other.offsetCapacity_, 0);
  residentBytes_ = std::exchange(other.residentBytes_, 0);
  residentOffsetBytes_ = std::exchange(other.residentOffsetBytes_, 0);
  return *this;
}

PathList::~PathList() { release(); }

void PathList::release() noexcept {
  std::free(bytes_);
  std::free(offsets_);
  bytes_ = nullptr;
  offsets_ = nullptr;
  used_ = byteCapacity_ = size_ = offsetCapacity_ = 0;
  residentBytes_ = residentOffsetBytes_ = 0;
}

void PathList::reserveBytes(std::size_t bytes) {
  if (bytes <= byteCapacity_) return;
  bytes_ = Resized(bytes_, bytes);
  byteCapacity_ = bytes;
}

void PathList::reserveEntries(std::size_t entries) {
  if (entries <= offsetCapacity_) return;
  offsets_ = Resized(offsets_, entries);
  offsetCapacity_ = entries;
}

void PathList::push_back(std::string_view path) {
  if (path.size() >= SIZE_MAX - used_) throw std::length_error("path list too long");
  const std::size_t needed = used_ + path.size() + 1;
  if (size_ == offsetCapacity_) reserveEntries(Grown(offsetCapacity_, size_ + 1, kLeastEntries));
  if (needed > byteCapacity_) {
    // A path of this list itself moves with the block.
    const bool own = std::greater_equal<const char*>()(path.data(), bytes_) &&
                     std::less<const char*>()(path.data(), bytes_ + used_);
    const std::size_t at = own ? static_cast<std::size_t>(path.data() - bytes_) : 0;
    reserveBytes(Grown(byteCapacity_, needed, kLeastBytes));
    if (own) path = std::string_view(bytes_ + at, path.size());
  }
  residentBytes_ = ResidentFor(bytes_, residentBytes_, needed, byteCapacity_);
  residentOffsetBytes_ =
      ResidentFor(offsets_, residentOffsetBytes_, (size_ + 1) * sizeof(std::size_t),
                  offsetCapacity_ * sizeof(std::size_t));
  if (!path.empty()) std::memcpy(bytes_ + used_, path.data(), path.size());
  bytes_[needed - 1] = '\0';
  offsets_[size_++] = used_;
  used_ = needed;
}

// The memory stays: a search clears the list and fills it again, and pages it already wrote are
// resident, where fresh ones cost a page fault each. Freeing also raises glibc's mmap threshold to
// the freed block's size, so the next list grows on the heap, where realloc copies and what was
// freed stays resident. Measured through the window, searching again a tree of 334,000 found
// files: kept, some 300 page faults and 270 ms; freed, 7,500 page faults, 370 ms and 11 MB more
// resident afterwards. The window calls shrinkToFit() once a search is complete, so between
// searches a list keeps no more than its paths.
void PathList::clear() {
  used_ = 0;
  size_ = 0;
}

void PathList::shrinkToFit() {
  if (size_ == 0) {
    release();
    return;
  }
  // realloc shrinks a block in place (an mmap'ed one with mremap): nothing is copied.
  if (used_ < byteCapacity_) {
    bytes_ = Resized(bytes_, used_);
    byteCapacity_ = used_;
    residentBytes_ = std::min(residentBytes_, byteCapacity_);
  }
  if (size_ < offsetCapacity_) {
    offsets_ = Resized(offsets_, size_);
    offsetCapacity_ = size_;
    residentOffsetBytes_ = std::min(residentOffsetBytes_, offsetCapacity_ * sizeof(std::size_t));
  }
}

void PathList::reorder(const std::vector<std::size_t>& order) {
  if (order.size() != size_) throw std::invalid_argument("reorder: not a permutation of the list");
  if (size_ == 0) return;
  std::vector<bool> taken(size_);
  for (const std::size_t from : order) {
    if (from >= size_ || taken[from]) {
      throw std::invalid_argument("reorder: not a permutation of the list");
    }
    taken[from] = true;
  }
  PathList reordered;
  reordered.reserveBytes(used_);
  reordered.reserveEntries(size_);
  for (const std::size_t from : order) reordered.push_back((*this)[from]);
  *this = std::move(reordered);
}

}  // namespace zorvane
