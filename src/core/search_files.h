#pragma once
// The search component: a depth-first, pre-order walk of one folder tree that reports every
// file whose name matches one of its masks, as it finds it.
#include <functional>
#include <string>
#include <vector>

namespace zorvane {

enum class TDirOption { doIncludeSubDirs, doExcludeSubDirs };

class TJvSearchFiles {
 public:
  /// The folder to walk, as typed; a trailing '/' is added when missing, never doubled.
  std::string RootDirectory;
  /// File masks ("*.jpg"); a name matching any of them is reported.
  std::vector<std::string> FileMasks;
  TDirOption DirOption = TDirOption::doExcludeSubDirs;

  /// Once per folder walked, root first, before any of its entries; the path ends with '/'.
  std::function<void(const std::string& folder)> OnBeginScanDir;
  /// Once per matching file: the folder's path followed by the name as listed.
  std::function<void(const std::string& path)> OnFindFile;
  /// Once per entry examined (including "." and ".."), before it is looked at.
  std::function<void()> OnProgress;

  /// Walks the whole tree; returns true when the walk completed (not aborted, no fatal error).
  bool Search();
  /// During a walk: makes it end right after the current progress event returns.
  void Abort();
  bool Searching() const { return searching_; }

 private:
  bool searching_ = false;
  bool aborted_ = false;
};

}  // namespace zorvane
