// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The search component: a depth-first, pre-order walk of one folder tree that reports every
// file whose name matches one of its masks, as it finds it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/file_identity.h"

namespace zorvane {

enum class Subfolders { Include, Exclude };

/// Each folder is listed once, with every entry, and its entries are taken in natural order
/// (NaturalLess): first its matching files are reported, then each subfolder is walked in turn
/// with its whole subtree. Only files are reported; symbolic links count as files and are never
/// followed. An entry whose name starts with '.' (hidden) and that is a device, fifo or socket
/// (system) is left out. A subfolder that vanished or cannot be read counts as empty; a root that
/// cannot be opened, or any other failure, ends the walk with what was reported so far.
class FileSearch {
 public:
  FileSearch();
  ~FileSearch();

  /// The folder to walk, as typed; a trailing '/' is added when missing, never doubled (extra
  /// trailing '/' are dropped). Relative paths are taken from the working folder; "" is "/".
  std::string rootFolder;
  /// File masks ("*.jpg"); a name matching any of them is reported.
  std::vector<std::string> fileMasks;
  Subfolders subfolders = Subfolders::Exclude;

  /// Once per folder walked, root first, before any of its entries; the path ends with '/'.
  std::function<void(const std::string& folder)> onFolderEntered;
  /// Once per matching file: the folder's path followed by the name as listed.
  std::function<void(const std::string& path)> onFileFound;
  /// Once per folder that holds a matching file, right before its first one is reported: the
  /// folder's path (as onFolderEntered gave it) and which folder the walk listed there.
  std::function<void(const std::string& folder, const FolderIdentity& identity)> onFolderFound;
  /// Once per entry examined (including "." and ".."), before it is looked at.
  std::function<void()> onProgress;

  /// Walks the whole tree; returns true when the walk completed (not aborted, no fatal error).
  /// A root that exists but may not be read counts as an empty folder: true, nothing found.
  /// Returns false at once, raising nothing, when called from one of its own handlers.
  bool run();
  /// What ended the last walk part way, when a failure did (a folder that could not be opened or
  /// read for another reason than those above: EIO, EMFILE, ENOMEM, ...): the folder's path, as
  /// onFolderEntered gave it, and the errno; error 0 when the walk completed, was aborted, or
  /// had nothing to walk (its root is missing or is not a folder).
  struct Failure {
    std::string folder;
    int error = 0;
  };
  const Failure& failure() const { return failure_; }
  /// During a walk: makes it end right after the current (or next) progress event returns.
  /// Without effect when no walk is running.
  void abort();
  bool isRunning() const { return searching_; }

 private:
  // What a walk lists and sorts, kept from one search to the next when they are big: a search
  // of a big folder otherwise spends much of its time faulting in fresh pages for them. They
  // stay as big as the biggest folder searched made them (about 80 MB after one of a million
  // entries) until the search object goes; under 256 KiB (folders of up to a few thousand
  // entries) they are freed at the end of each search.
  struct Buffers;
  std::unique_ptr<Buffers> buffers_;
  bool searching_ = false;
  bool aborted_ = false;
  Failure failure_;
};

}  // namespace zorvane
