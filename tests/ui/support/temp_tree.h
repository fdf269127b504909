#pragma once
// A small folder tree in a fresh temporary folder, built from relative paths.
#include <QTemporaryDir>
#include <map>
#include <string>
#include <vector>

namespace zorvane::test {

class TempTree {
 public:
  TempTree();
  /// The tree's root, without a trailing '/'.
  const std::string& root() const { return root_; }
  /// Full path of a relative path in the tree.
  std::string path(const std::string& relative) const { return root_ + "/" + relative; }
  /// Creates a file (and its folders) holding `content`; by default its own relative path.
  void file(const std::string& relative, const std::string& content = {});
  void folder(const std::string& relative);
  /// Every regular file and link under the root (relative path -> content), recursively.
  std::map<std::string, std::string> contents() const;
  bool exists(const std::string& relative) const;

 private:
  QTemporaryDir dir_;
  std::string root_;
};

}  // namespace zorvane::test
