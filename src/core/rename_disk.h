// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a rename run needs of the disk: a rename that never replaces anything, and a look at which
// file a name holds.
#include <string>
#include <string_view>

#include "core/file_identity.h"

namespace zorvane {

class RenameDisk {
 public:
  virtual ~RenameDisk() = default;

  /// Renames `from` to `to`, full paths in one folder, and never replaces anything. Returns 0, an
  /// errno value or a negative code of rename_errors.h, with the file left as it was on failure.
  /// EEXIST whenever `to` is taken by anything, also by the file itself (a name differing only in
  /// letter case on a case-insensitive file system). On success `renamed` is the identity of the
  /// file now at `to`.
  virtual int rename(const std::string& from, const std::string& to, FileIdentity& renamed) = 0;

  /// The identity of what `path` names, not following a symbolic link. Returns 0 or an errno
  /// value (ENOENT when nothing is there).
  virtual int identify(const std::string& path, FileIdentity& id) = 0;
  /// A hint, never required: `from` is likely to be renamed to `to` soon, after the calls made
  /// so far. A disk may prepare its answer; nothing it answers changes. The default ignores it.
  virtual void willRename(std::string_view /*from*/, std::string_view /*to*/) {}
  /// Whether `a` and `b` name one and the same file (also when they are two case variants of one
  /// name on a case-insensitive file system). By their identities, unless the disk knows better.
  virtual bool sameFile(const std::string& a, const std::string& b) {
    FileIdentity first, second;
    return identify(a, first) == 0 && identify(b, second) == 0 && first.sameFileAs(second);
  }
};

}  // namespace zorvane
