// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A fresh folder for tests that touch the disk: built from relative paths, read back as a
// snapshot, removed with everything in it. It works relative to open folder handles, so a tree
// deeper than PATH_MAX is made, read and removed like a shallow one. Names are bytes. No Qt: the
// core, platform and window tests all use it.
#include <map>
#include <string>

namespace zorvane::test {

/// Everything under a folder, by path relative to it: "f:" + content for a regular file,
/// "l:" + target for a symbolic link, "d" for a folder, "p" for a fifo, "?" for anything else.
/// Links are never followed.
using Snapshot = std::map<std::string, std::string>;

/// A fresh folder, removed with everything in it (however deep, whatever its folders' modes)
/// when destroyed. Relative paths may hold '/': missing folders on the way are made. Every
/// method that makes something throws std::runtime_error when it cannot.
class ScratchFolder {
 public:
  /// A fresh folder inside `parent` (with or without a trailing '/').
  explicit ScratchFolder(const std::string& parent = "/tmp");
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  /// Full path, without a trailing '/'.
  const std::string& root() const { return root_; }
  /// Full path of `relative`. Past PATH_MAX only the methods here, which go relative to open
  /// folders, can still reach it.
  std::string path(const std::string& relative) const { return root_ + "/" + relative; }
  /// An open handle on the root folder, valid while this object lives.
  int fd() const { return fd_; }

  /// Creates or overwrites a regular file holding `content`.
  void file(const std::string& relative, const std::string& content);
  /// Creates or overwrites a regular file holding its own relative path, so that a snapshot
  /// shows where each file came from.
  void file(const std::string& relative) { file(relative, relative); }
  /// Creates a folder (an existing one is fine).
  void folder(const std::string& relative);
  /// Creates a symbolic link to `target`.
  void link(const std::string& relative, const std::string& target);
  /// Creates a fifo.
  void fifo(const std::string& relative);

  /// Whether anything is at `relative` (a dangling link counts).
  bool exists(const std::string& relative) const;
  /// The snapshot of the folder `relative` (by default the root); empty when it is no folder.
  Snapshot snapshot(const std::string& relative = {}) const;
  /// Removes what is at `relative`, a folder with everything in it; false on any failure.
  bool remove(const std::string& relative);

 private:
  std::string root_;
  int fd_ = -1;
};

/// The snapshot of any folder, a scratch folder or not; empty when it cannot be opened.
Snapshot TakeSnapshot(const std::string& folder);

/// `bytes` printable: ASCII as is, every other byte (and '\\') as \xNN.
std::string Printable(const std::string& bytes);
/// One line per entry that differs: "- path: old", "+ path: new", "~ path: old -> new".
std::string DescribeDifference(const Snapshot& expected, const Snapshot& actual);

}  // namespace zorvane::test
