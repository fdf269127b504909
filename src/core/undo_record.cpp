// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/undo_record.h"

#include "core/path_parts.h"

namespace zorvane {

std::string UndoRecord::Rename::oldPath() const {
  std::string path(folder);
  path += oldName;
  return path;
}

std::string UndoRecord::Rename::newPath() const {
  std::string path(folder);
  path += newName;
  return path;
}

// An id is the folder's index in folders_. Folders are only appended here, so the ids held by
// earlier items stay valid.
std::uint32_t UndoRecord::folderId(std::string_view folder) {
  // Renames come folder by folder, so the last folder is nearly always the one asked for.
  if (!folders_.empty() && folders_.back() == folder) {
    return static_cast<std::uint32_t>(folders_.size() - 1);
  }
  // The size before the append is the index the new folder will get; for a known folder emplace
  // changes nothing and gives back its first id.
  const auto [it, added] =
      folderIds_.emplace(std::string(folder), static_cast<std::uint32_t>(folders_.size()));
  if (added) folders_.emplace_back(folder);
  return it->second;
}

void UndoRecord::add(std::string_view oldPath, std::string_view newPath,
                     const FileIdentity& identity) {
  const std::size_t begin = NameBegin(oldPath);
  const std::string_view oldName = oldPath.substr(begin);
  const std::string_view newName = newPath.substr(NameBegin(newPath));
  Item item;
  // The offset has to be taken before the names are appended. With 10 bytes in names_, "a.txt"
  // renamed to "b01.txt" is stored as offset 10, lengths 5 and 7, and names_ grows to 22.
  item.names = names_.size();
  item.folder = folderId(oldPath.substr(0, begin));
  item.oldLength = static_cast<std::uint32_t>(oldName.size());
  item.newLength = static_cast<std::uint32_t>(newName.size());
  item.identity = identity;
  names_ += oldName;
  names_ += newName;
  items_.push_back(item);
}

void UndoRecord::removeLast() {
  if (items_.empty()) return;
  // The latest item's names are the tail of names_, so cutting at its offset drops just those two.
  // Its folder stays listed for later renames.
  names_.resize(items_.back().names);
  items_.pop_back();
}

void UndoRecord::retain(const std::function<bool(std::size_t)>& keep) {
  // Built as a second record because offsets and folder ids are renumbered; the views in each
  // rename point into this one, which must stay unchanged until the loop ends.
  UndoRecord kept;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (!keep(i)) continue;
    const Rename rename = (*this)[i];
    kept.add(rename.oldPath(), rename.newPath(), rename.identity);
  }
  kept.shrinkToFit();
  *this = std::move(kept);
}

void UndoRecord::clear() { *this = UndoRecord(); }

void UndoRecord::shrinkToFit() {
  items_.shrink_to_fit();
  names_.shrink_to_fit();
}

UndoRecord::Rename UndoRecord::operator[](std::size_t index) const {
  static_assert(sizeof(Item) <= 64, "an undo record item stays within 64 bytes beyond its names");
  const Item& item = items_[index];
  const std::string_view names(names_);
  // The new name begins where the old one ends: offset 10 and old length 5 put it at 15.
  return {folders_[item.folder], names.substr(item.names, item.oldLength),
          names.substr(item.names + item.oldLength, item.newLength), item.identity};
}

}  // namespace zorvane
