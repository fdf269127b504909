// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Outcomes of a rename that are not system errors. They are negative so that they never meet an
// errno value; the window turns them into words like any errno.

namespace zorvane {

/// The file under the old name was replaced while it was being renamed (an editor saving it):
/// both files were left as they were.
inline constexpr int kFileChangedDuringRename = -1;
/// The folder at the found path is no longer the folder the search walked (a symbolic link or
/// another mount put in its place): nothing in it is renamed.
inline constexpr int kFolderChangedSinceSearch = -2;
/// The file under the new name is no longer the one the run renamed (removed, replaced, made
/// anew): an undo leaves it alone.
inline constexpr int kFileReplacedSinceRename = -3;

}  // namespace zorvane
