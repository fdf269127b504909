#pragma once
// The rename component: renames one file within its own folder and never replaces anything.
#include <chrono>
#include <string>
#include <string_view>

namespace zorvane {

// Fixed settings: rename only, one file at a time, never ask, never show progress or errors
// (this component has no user interface at all; the caller decides what the user sees).
// The desktop undo record has no counterpart on Linux: nothing is recorded.
class TJvSHFileOperation {
 public:
  TJvSHFileOperation() = default;
  TJvSHFileOperation(const TJvSHFileOperation&) = delete;
  TJvSHFileOperation& operator=(const TJvSHFileOperation&) = delete;
  ~TJvSHFileOperation();

  /// Renames `source` to `target`, both full paths in the same folder.
  /// Returns 0 when the file now has the target name (including when both names are the same),
  /// otherwise an errno value, with the file left as it was: EEXIST when the target name is
  /// taken, EXDEV when the target is not in the source's folder, and whatever the system said.
  /// The folder parts (up to and including the last '/') must be equal byte for byte; EINVAL
  /// when either name part is empty, "." or "..", or a path holds a NUL byte.
  int Execute(const std::string& source, const std::string& target);

 private:
  /// Returns a handle on `folder` (cached), or -1 with errno set.
  int OpenFolder(std::string_view folder);
  void CloseFolder();

  int folderFd_ = -1;       // the source's folder, kept open across files of one folder
  std::string folderPath_;  // the folder folderFd_ refers to
  std::chrono::steady_clock::time_point lastUse_;  // when folderFd_ was last asked for
};

}  // namespace zorvane
