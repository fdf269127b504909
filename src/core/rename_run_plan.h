// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rename run's plan: renames the checked entries one at a time, and where a new name is still
// held by another file of the same run, lets that file move first.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_identity.h"
#include "core/path_list.h"
#include "core/rename_disk.h"
#include "core/undo_record.h"

namespace zorvane {

/// The name a file holds for a moment while it makes way for another or changes only letter
/// case: its old name, ".zorvane-", `number` and its old extension, as in
/// "ferias01.JPG.zorvane-1.JPG". Always visible (a name that began with a dot gets a leading '_')
/// and at most 255 bytes: the part taken from the old name is shortened, never inside a UTF-8
/// character, and the extension is dropped only when it alone would not fit.
std::string TemporaryName(std::string_view oldName, unsigned number);

class RenameRunPlan {
 public:
  enum class Outcome : std::uint8_t {
    NotDone,     // not renamed by this run (not reached, or not checked at its turn)
    Renamed,     // renamed at its turn (or already had its new name)
    CaseOnly,    // the new name differed only in letter case: renamed through a temporary name
    AfterEntry,  // renamed once entry `other`, which held its new name, had moved away
    InCycle,     // renamed in a ring of files taking each other's names; it took the old name
                 // of entry `other`, the next in the ring
    Postponed,   // still waiting for entry `other` to free its new name (the run stopped)
    Failed,      // not renamed: `error`; it keeps its old name (but see Failure::leftAt)
  };

  struct EntryOutcome {
    Outcome outcome = Outcome::NotDone;
    std::size_t other = 0;  // the entry whose old name is its new name (AfterEntry, InCycle,
                            // Postponed)
    int error = 0;          // errno or a code of rename_errors.h (Failed)
  };

  struct Failure {
    std::size_t entry;   // index into the list
    std::string target;  // full path it was to get
    int error;           // errno or a code of rename_errors.h
    std::string leftAt;  // the temporary name it is left under when even its old name was
                         // refused; empty otherwise (the file keeps its old name)
  };

  /// A plan over `sources` (full paths; entry i is list row i), whose list must outlive the plan,
  /// as must `disk`. `isChecked(j)` tells whether entry j is checked at the moment it is asked: a
  /// file waits only for entries that will still be renamed by this run.
  RenameRunPlan(RenameDisk& disk, PathListView sources, std::function<bool(std::size_t)> isChecked);
  RenameRunPlan(const RenameRunPlan&) = delete;
  RenameRunPlan& operator=(const RenameRunPlan&) = delete;

  /// Before any file is moved from its old name, checks that the name still holds
  /// `expected(entry)` (FileIdentity::sameFileAs), of the kind it was (a regular file or not,
  /// never a folder); otherwise the entry fails with kFileReplacedSinceRename, or with ENOENT when
  /// the name holds nothing. For taking a run back.
  void expectIdentities(std::function<FileIdentity(std::size_t)> expected);

  /// Records no renames: undoRecord() stays empty, every decision stays the same. For a preview,
  /// which never takes its renames back.
  void keepNoUndoRecord() { recordUndo_ = false; }

  /// Renames entry `i` to `target` (same folder), never replacing anything. Entries come in
  /// increasing order, each at most once. A name held by the file itself in another letter case
  /// is taken through a temporary name (CaseOnly); a name held by a file of this run that is
  /// still to move postpones the entry, which keeps `target` (Postponed); any other refusal is a
  /// failure. Returns Renamed, CaseOnly, Postponed or Failed.
  Outcome renameEntry(std::size_t i, const std::string& target);

  /// Once renameEntry has seen every entry (the run not stopped): moves one postponed file, from
  /// the free end of a chain back, or, to open a ring of files that take each other's names,
  /// sets one aside under a temporary name. A postponed file whose new name stays taken fails
  /// with EEXIST, and so does the chain behind it. Returns false when nothing is left. `entry`,
  /// when given, is set to the entry whose file was moved. Linear in the postponed files overall.
  bool renameNextPostponed(std::size_t* entry = nullptr);

  /// For a stop or a closed window: brings a file set aside to its new name by finishing its ring,
  /// or, where a step of the ring fails, takes the ring back so that it gets its old name again.
  /// Postponed files not yet moved keep their old names and stay Postponed.
  void settle();

  /// Postponed files not yet moved or given up.
  std::size_t postponedLeft() const { return left_; }

  /// What happened to entry `i` so far.
  EntryOutcome outcome(std::size_t i) const;

  /// The failures in the order they happened.
  const std::vector<Failure>& failures() const { return failures_; }

  /// The files renamed, in the order of their final renames (what a temporary name held is
  /// recorded as one rename from the old name to the new).
  const UndoRecord& undoRecord() const { return undo_; }
  /// Hands the record over once the run is over or settled; the plan's own is then empty.
  UndoRecord takeUndoRecord();

 private:
  static constexpr std::uint32_t kNone = UINT32_MAX;

  struct Slot {
    std::uint32_t other = 0;  // entry waited for; index into waiting_ (Postponed), failures_
    Outcome outcome = Outcome::NotDone;
  };

  // A postponed entry, with the entries waiting for it threaded through it.
  struct Waiting {
    std::string target;
    std::uint32_t entry;
    std::uint32_t blocker;  // the entry whose old name is `target`
    std::uint32_t firstWaiter = kNone;
    std::uint32_t nextWaiter = kNone;
    std::uint32_t walk = 0;   // the last ring search that passed here
    std::uint32_t cycle = 0;  // the ring being opened, when on it
  };

  int checkSource(std::size_t i, const std::string& path);
  // Entry i's path as the disk takes it.
  std::string sourcePath(std::size_t i) const { return std::string(sources_[i]); }
  Outcome refused(std::size_t i, const std::string& source, const std::string& target,
                  std::uint32_t waiting);
  bool isPending(std::uint32_t j, std::size_t self) const;
  std::uint32_t pendingHolder(const std::string& target, std::size_t self);
  std::uint32_t pendingCaseVariant(const std::string& target, std::size_t self);
  void buildIndex(std::vector<std::uint32_t>& index, bool folded);
  int renameToTemporary(const std::string& source, std::string& temporary);
  int renameThroughTemporary(const std::string& source, const std::string& target,
                             FileIdentity& renamed, std::string& leftAt);
  void fail(std::size_t i, const std::string& target, int error, std::string leftAt = {});
  void record(std::string_view source, const std::string& target, const FileIdentity& renamed);
  void forgetLast();

  void startPostponed();
  void link(std::uint32_t waiting, std::uint32_t onWaiting);
  void release(std::uint32_t waiting);
  void moveWaiting(std::uint32_t waiting);
  std::uint32_t findCycle();
  void setAside(std::uint32_t waiting);
  void closeCycle();
  void abandonCycle(int asideError);

  RenameDisk& disk_;
  PathListView sources_;
  std::function<bool(std::size_t)> isChecked_;
  std::function<FileIdentity(std::size_t)> expected_;
  std::vector<Slot> slots_;
  std::size_t current_ = 0;  // the entry being renamed; past the last in the postponed phase

  // Open-addressed indexes of the entries from indexFrom_ on, by path and by path with ASCII
  // letters folded; built at the first refused rename, so that a run without one pays nothing.
  std::uint32_t indexFrom_ = kNone;
  std::vector<std::uint32_t> exactIndex_;
  std::vector<std::uint32_t> foldedIndex_;

  std::vector<Waiting> waiting_;
  std::vector<std::uint32_t> ready_;  // waiting_ indexes free to move, the next on top
  std::size_t left_ = 0;
  bool postponedStarted_ = false;
  std::size_t scan_ = 0;  // waiting_ below this are all done
  std::uint32_t walks_ = 0;
  std::uint32_t cycles_ = 0;
  std::uint32_t cycle_ = 0;      // the ring being opened, 0 when none
  std::uint32_t aside_ = kNone;  // the waiting entry whose file is under asidePath_
  std::string asidePath_;
  std::vector<std::uint32_t> cycleMoved_;  // ring members moved since aside_, in order

  std::vector<Failure> failures_;
  UndoRecord undo_;
  bool recordUndo_ = true;
};

}  // namespace zorvane
