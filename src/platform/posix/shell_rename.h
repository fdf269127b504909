#pragma once
// The rename component: renames one file within its own folder and never replaces anything.
#include <string>

namespace zorvane {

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
  int Execute(const std::string& source, const std::string& target);

 private:
  int folderFd_ = -1;       // the source's folder, kept open across files of one folder
  std::string folderPath_;  // the folder folderFd_ refers to
};

}  // namespace zorvane
