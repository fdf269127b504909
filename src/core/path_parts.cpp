// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/path_parts.h"

namespace zorvane {

// Cuts paths by searching for '/' or '.' from the end; the folder and file-name parts both split
// at NameBegin, so joined they give the path back unchanged.
std::size_t NameBegin(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? 0 : slash + 1;
}

std::string FolderPart(std::string_view path) {
  return std::string(path.substr(0, NameBegin(path)));
}

std::string FileNamePart(std::string_view path) {
  return std::string(path.substr(NameBegin(path)));
}

std::string NewNamePart(std::string_view source, std::string_view target) {
  const std::string_view folder = source.substr(0, NameBegin(source));
  // From "/a/x" to "/a/b/y" this gives "b/y", where FileNamePart would give "y". A source without
  // '/' has an empty folder part, which matches any target, so the whole target is returned.
  if (target.starts_with(folder)) return std::string(target.substr(folder.size()));
  return FileNamePart(target);
}

std::string ExtensionPart(std::string_view path) {
  const std::string_view name = path.substr(NameBegin(path));
  // Searching the name alone keeps a folder's dot out: "/a.b/c" gives "".
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot));
}

std::string LastPathComponent(std::string_view path) {
  // An empty piece after a trailing '/' is dropped; one between two '/' is kept.
  if (!path.empty() && path.back() == '/') path.remove_suffix(1);
  const std::size_t slash = path.rfind('/');
  std::string last(slash == std::string_view::npos ? path : path.substr(slash + 1));
  last += '/';
  return last;
}

}  // namespace zorvane
