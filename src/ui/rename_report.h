// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the user is told about renames that failed.
#include <QString>
#include <string>
#include <vector>

namespace zorvane {

struct RenameFailure {
  std::string source;  // full path as found
  std::string target;  // full path it was to get
  int error;           // errno, or a code of core/rename_errors.h
  std::string leftAt;  // the temporary name it was left under, when it could not go back
};

/// A short Portuguese reason for an errno of a failed rename.
QString RenameErrorText(int error);

/// One line per failure, "old name → new name: reason", at most `maxLines` of them and then
/// a line saying how many more there were.
QString RenameFailureDetails(const std::vector<RenameFailure>& failures,
                             std::size_t maxLines = 500);

}  // namespace zorvane
