// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The paths a search found, held compactly: every path's bytes back to back in one block, each
// followed by a NUL, and one array of where each path begins: nine bytes beyond each path's own,
// where a string of its own per path costs a string object, a heap block and its rounding.
#include <compare>
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace zorvane {

class PathList {
 public:
  /// Walks the paths in order; each step yields the path as a view into the list.
  class const_iterator {
   public:
    // Random access, but a dereference yields a view made on the spot rather than a reference
    // into the list: for the older iterator categories that is an input iterator.
    using iterator_concept = std::random_access_iterator_tag;
    using iterator_category = std::input_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using reference = std::string_view;
    using pointer = void;

    const_iterator() = default;

    std::string_view operator*() const { return (*list_)[index_]; }
    std::string_view operator[](difference_type n) const {
      return (*list_)[index_ + static_cast<std::size_t>(n)];
    }

    const_iterator& operator++() {
      ++index_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++index_;
      return before;
    }
    const_iterator& operator--() {
      --index_;
      return *this;
    }
    const_iterator operator--(int) {
      const_iterator before = *this;
      --index_;
      return before;
    }
    const_iterator& operator+=(difference_type n) {
      index_ += static_cast<std::size_t>(n);
      return *this;
    }
    const_iterator& operator-=(difference_type n) {
      index_ -= static_cast<std::size_t>(n);
      return *this;
    }
    friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
    friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
    friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
      return static_cast<difference_type>(a.index_) - static_cast<difference_type>(b.index_);
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) {
      return a.index_ == b.index_;
    }
    friend std::strong_ordering operator<=>(const const_iterator& a, const const_iterator& b) {
      return a.index_ <=> b.index_;
    }

   private:
    friend class PathList;
    const_iterator(const PathList* list, std::size_t index) : list_(list), index_(index) {}

    const PathList* list_ = nullptr;
    std::size_t index_ = 0;
  };
  using iterator = const_iterator;
  using value_type = std::string_view;
  using size_type = std::size_t;

  PathList() = default;
  PathList(const PathList& other);
  PathList(PathList&& other) noexcept;
  PathList& operator=(const PathList& other);
  PathList& operator=(PathList&& other) noexcept;
  ~PathList();

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  /// Path i, exactly the bytes it was added with; data() is followed by a NUL, so that it can be
  /// handed to a system call as it is. Valid until the list is changed.
  std::string_view operator[](std::size_t i) const {
    const std::size_t begin = offsets_[i];
    const std::size_t end = i + 1 < size_ ? offsets_[i + 1] : used_;
    return {bytes_ + begin, end - begin - 1};
  }
  std::string_view front() const { return (*this)[0]; }
  std::string_view back() const { return (*this)[size_ - 1]; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size_}; }

  /// Adds `path` at the end; it may hold any bytes, NUL included, and may be a path of this list.
  void push_back(std::string_view path);

  /// Forgets every path, keeping the memory for the next paths (see the definition for why).
  void clear();

  /// Gives back the memory reserved for paths not added: call once the list is complete.
  void shrinkToFit();

  /// Puts the paths in a new order: entry k becomes old entry order[k]. `order` must be a
  /// permutation of 0 .. size() - 1. Holds the paths twice for the moment of the copy.
  void reorder(const std::vector<std::size_t>& order);

  /// The paths' own bytes, without their NULs.
  std::size_t pathBytes() const { return used_ - size_; }
  /// The bytes reserved for paths and for where they begin, whether written yet or not.
  std::size_t capacityBytes() const {
    return byteCapacity_ + offsetCapacity_ * sizeof(std::size_t);
  }

 private:
  void reserveBytes(std::size_t bytes);
  void reserveEntries(std::size_t entries);
  void release() noexcept;

  char* bytes_ = nullptr;  // malloc'ed: the paths, each with its NUL
  std::size_t used_ = 0;
  std::size_t byteCapacity_ = 0;
  std::size_t* offsets_ = nullptr;  // malloc'ed: where each path begins in bytes_
  std::size_t size_ = 0;
  std::size_t offsetCapacity_ = 0;
  // How far each block is resident: written, or asked for ahead of the writes (see push_back).
  std::size_t residentBytes_ = 0;
  std::size_t residentOffsetBytes_ = 0;
};

/// A read-only view of a list of paths, held in a PathList or in a vector of strings: what the
/// rename plan reads its sources from. The list must outlive the view.
class PathListView {
 public:
  // Implicit, so that either list is passed where a view is taken.
  PathListView(const PathList& list) : list_(&list) {}
  PathListView(const std::vector<std::string>& paths) : paths_(&paths) {}

  std::size_t size() const { return list_ ? list_->size() : paths_->size(); }
  std::string_view operator[](std::size_t i) const {
    return list_ ? (*list_)[i] : std::string_view((*paths_)[i]);
  }

 private:
  const PathList* list_ = nullptr;
  const std::vector<std::string>* paths_ = nullptr;
};

}  // namespace zorvane
