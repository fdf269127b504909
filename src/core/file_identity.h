// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which file a name holds: enough to tell later whether the name still holds the same file.
#include <cstdint>

namespace zorvane {

struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t birthSeconds = 0;  // the birth time, where the file system records one
  std::uint32_t birthNanoseconds = 0;
  bool hasBirth = false;
  bool regularFile = false;
  bool folder = false;

  /// The same file: same device and inode and, when both record one, the same birth time (an
  /// inode number can be handed to a new file once the old one is deleted).
  bool sameFileAs(const FileIdentity& other) const {
    if (device != other.device || inode != other.inode) return false;
    if (!hasBirth || !other.hasBirth) return true;
    return birthSeconds == other.birthSeconds && birthNanoseconds == other.birthNanoseconds;
  }
};

/// Which folder a path led to when it was walked.
struct FolderIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FolderIdentity&) const = default;
};

/// The identity of `name` in the folder `dirFd` (AT_FDCWD for a path), by one statx, not
/// following a symbolic link. Returns 0 or the errno.
int IdentifyAt(int dirFd, const char* name, FileIdentity& id);

}  // namespace zorvane
