// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a rename run did, kept so that it can be taken back: for each renamed file its folder, its
// old and new names and the identity of the file after the rename, in the order of the renames.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/file_identity.h"

namespace zorvane {

class UndoRecord {
 public:
  struct Rename {
    std::string_view folder;  // up to and including the last '/'
    std::string_view oldName;
    std::string_view newName;
    FileIdentity identity;  // the file as it was right after the rename

    std::string oldPath() const;
    std::string newPath() const;
  };

  /// Records that the file at `oldPath` now is at `newPath` (both in the same folder) and is
  /// `identity`. The names are copied.
  void add(std::string_view oldPath, std::string_view newPath, const FileIdentity& identity);

  /// Forgets the latest rename (it was taken back).
  void removeLast();

  /// Keeps only the renames for which `keep(index)` is true, in their order.
  void retain(const std::function<bool(std::size_t)>& keep);

  /// Forgets everything.
  void clear();

  /// Gives back memory held for renames that did not come.
  void shrinkToFit();

  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }

  /// The `index`-th rename in the order they happened. The views live until the record changes.
  Rename operator[](std::size_t index) const;

 private:
  // 56 bytes per rename beyond the two names, which share one arena; folders are shared.
  struct Item {
    std::uint64_t names;  // offset of the old name in names_, the new name follows it
    std::uint32_t folder;
    std::uint32_t oldLength;
    std::uint32_t newLength;
    FileIdentity identity;
  };

  std::uint32_t folderId(std::string_view folder);

  std::vector<Item> items_;
  std::string names_;
  std::vector<std::string> folders_;
  std::unordered_map<std::string, std::uint32_t> folderIds_;
};

}  // namespace zorvane
