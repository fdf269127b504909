// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/rename_run_plan.h"

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <utility>

#include "core/ascii_case.h"
#include "core/path_parts.h"
#include "core/rename_errors.h"
#include "core/resident_memory.h"

namespace zorvane {
namespace {

constexpr std::size_t kNameMax = 255;
// Temporary names are numbered per file and hold its old name, so a second one is rarely needed;
// the bound only keeps a disk that refuses every name from holding the run.
constexpr unsigned kTemporaryNameTries = 100;

// FNV-1a over the bytes, with ASCII letters folded when asked.
std::uint64_t HashPath(std::string_view path, bool folded) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : path) {
    const unsigned char byte = folded ? FoldAscii(c) : static_cast<unsigned char>(c);
    hash = (hash ^ byte) * 1099511628211ull;
  }
  return hash;
}

bool SamePath(std::string_view a, std::string_view b, bool folded) {
  return folded ? SameIgnoringAsciiCase(a, b) : a == b;
}

// Whether two file names could be one name in another letter case on some file system: equal
// with ASCII letters folded, or holding bytes beyond ASCII, whose folding only the file system
// knows.
bool MayDifferOnlyInCase(std::string_view a, std::string_view b) {
  const auto beyondAscii = [](char c) { return static_cast<unsigned char>(c) >= 0x80; };
  if (std::any_of(a.begin(), a.end(), beyondAscii) ||
      std::any_of(b.begin(), b.end(), beyondAscii)) {
    return true;
  }
  return SamePath(a, b, true);
}

// Calls `visit(j)` for each entry in `index` whose path equals `key`, until it returns true.
template <typename Visit>
std::uint32_t FindInIndex(const std::vector<std::uint32_t>& index, PathListView paths,
                          std::string_view key, bool folded, Visit visit) {
  const std::size_t mask = index.size() - 1;
  for (std::size_t at = HashPath(key, folded) & mask; index[at] != 0; at = (at + 1) & mask) {
    const std::uint32_t j = index[at] - 1;
    if (SamePath(paths[j], key, folded) && visit(j)) return j;
  }
  return UINT32_MAX;
}

}  // namespace

std::string TemporaryName(std::string_view oldName, unsigned number) {
  const std::string_view lead = oldName.starts_with('.') ? "_" : "";
  const std::string marker = ".zorvane-" + std::to_string(number);
  const std::size_t dot = oldName.rfind('.');
  std::string_view extension = dot == std::string_view::npos ? "" : oldName.substr(dot);
  if (lead.size() + marker.size() + extension.size() >= kNameMax) extension = {};
  std::size_t keep =
      std::min(oldName.size(), kNameMax - lead.size() - marker.size() - extension.size());
  // Cut before a character rather than inside one (at most three continuation bytes follow a
  // lead byte; past that the name is not UTF-8 and any cut will do).
  for (int back = 0; back < 3 && keep > 0 && keep < oldName.size() &&
                     (static_cast<unsigned char>(oldName[keep]) & 0xC0) == 0x80;
       ++back) {
    --keep;
  }
  std::string name(lead);
  name += oldName.substr(0, keep);
  name += marker;
  name += extension;
  return name;
}

RenameRunPlan::RenameRunPlan(RenameDisk& disk, PathListView sources,
                             std::function<bool(std::size_t)> isChecked)
    : disk_(disk), sources_(sources), isChecked_(std::move(isChecked)) {
  if (sources.size() >= kNone) throw std::length_error("too many entries for one rename run");
  ReserveResident(slots_, sources.size());
  slots_.resize(sources.size());
}

void RenameRunPlan::expectIdentities(std::function<FileIdentity(std::size_t)> expected) {
  expected_ = std::move(expected);
}

int RenameRunPlan::checkSource(std::size_t i, const std::string& path) {
  if (!expected_) return 0;
  FileIdentity now;
  if (const int error = disk_.identify(path, now)) return error;
  // The file the run renamed, of the kind it was: a symbolic link or a special file the run
  // renamed is taken back as well.
  const FileIdentity expected = expected_(i);
  if (!now.sameFileAs(expected) || now.regularFile != expected.regularFile || now.folder) {
    return kFileReplacedSinceRename;
  }
  return 0;
}

void RenameRunPlan::fail(std::size_t i, const std::string& target, int error, std::string leftAt) {
  slots_[i] = {static_cast<std::uint32_t>(failures_.size()), Outcome::Failed};
  failures_.push_back({i, target, error, std::move(leftAt)});
}

void RenameRunPlan::record(std::string_view source, const std::string& target,
                           const FileIdentity& renamed) {
  if (recordUndo_) undo_.add(source, target, renamed);
}

void RenameRunPlan::forgetLast() {
  if (recordUndo_) undo_.removeLast();
}

RenameRunPlan::Outcome RenameRunPlan::renameEntry(std::size_t i, const std::string& target) {
  current_ = i;
  const std::string source = sourcePath(i);
  int error = checkSource(i, source);
  if (error == 0 && source == target) {
    // Nothing moves, but the file must still be there.
    FileIdentity id;
    error = disk_.identify(source, id);
    if (error == 0 && id.folder) error = EISDIR;
    if (error == 0) {
      slots_[i].outcome = Outcome::Renamed;
      return Outcome::Renamed;
    }
  } else if (error == 0) {
    FileIdentity renamed;
    error = disk_.rename(source, target, renamed);
    if (error == 0) {
      record(source, target, renamed);
      slots_[i].outcome = Outcome::Renamed;
      return Outcome::Renamed;
    }
    if (error == EEXIST) return refused(i, source, target, kNone);
  }
  fail(i, target, error);
  return Outcome::Failed;
}

// Entry i's rename to `target` was refused with EEXIST. `waiting` is its postponed record when it
// had been postponed before. Returns CaseOnly (renamed), Postponed or Failed.
RenameRunPlan::Outcome RenameRunPlan::refused(std::size_t i, const std::string& source,
                                              const std::string& target, std::uint32_t waiting) {
  // The exact path first: a chain on a case-sensitive file system is settled with no disk call.
  std::uint32_t holder = pendingHolder(target, i);
  FileIdentity held;
  if (holder == kNone && disk_.identify(target, held) == 0) {
    if (MayDifferOnlyInCase(std::string_view(source).substr(NameBegin(source)),
                            std::string_view(target).substr(NameBegin(target))) &&
        disk_.sameFile(source, target)) {
      // Only letter case differs on a case-insensitive file system. (A hard link whose name
      // could be a case variant makes the last step refused, and the file comes back.)
      FileIdentity renamed;
      std::string leftAt;
      const int error = renameThroughTemporary(source, target, renamed, leftAt);
      if (error != 0) {
        fail(i, target, error, std::move(leftAt));
        return Outcome::Failed;
      }
      record(source, target, renamed);
      slots_[i] = {0, Outcome::CaseOnly};
      return Outcome::CaseOnly;
    }
    holder = pendingCaseVariant(target, i);
  }
  if (holder == kNone) {
    fail(i, target, EEXIST);
    return Outcome::Failed;
  }
  if (waiting == kNone) {
    waiting_.push_back({target, static_cast<std::uint32_t>(i), holder});
    slots_[i] = {static_cast<std::uint32_t>(waiting_.size() - 1), Outcome::Postponed};
    ++left_;
  } else {
    waiting_[waiting].blocker = holder;
    link(waiting, slots_[holder].other);
  }
  return Outcome::Postponed;
}

// Whether entry j's file is still to be moved by this run (and so will free its old name).
bool RenameRunPlan::isPending(std::uint32_t j, std::size_t self) const {
  if (j == self) return false;
  const Slot& slot = slots_[j];
  if (slot.outcome == Outcome::Postponed) return slot.other != aside_;
  return !postponedStarted_ && j > current_ && slot.outcome == Outcome::NotDone && isChecked_(j);
}

void RenameRunPlan::buildIndex(std::vector<std::uint32_t>& index, bool folded) {
  // Postponed entries are never older than the first refusal, which is where the index starts.
  if (indexFrom_ == kNone)
    indexFrom_ = static_cast<std::uint32_t>(postponedStarted_ ? 0 : current_);
  const std::size_t count = sources_.size() - indexFrom_;
  std::size_t capacity = 8;
  while (capacity < 2 * count) capacity *= 2;
  index.assign(capacity, 0);
  const std::size_t mask = capacity - 1;
  for (std::size_t j = indexFrom_; j < sources_.size(); ++j) {
    std::size_t at = HashPath(sources_[j], folded) & mask;
    while (index[at] != 0) at = (at + 1) & mask;
    index[at] = static_cast<std::uint32_t>(j + 1);
  }
}

std::uint32_t RenameRunPlan::pendingHolder(const std::string& target, std::size_t self) {
  if (exactIndex_.empty()) buildIndex(exactIndex_, false);
  return FindInIndex(exactIndex_, sources_, target, false,
                     [&](std::uint32_t j) { return isPending(j, self); });
}

// On a case-insensitive file system the name may be held by a pending file whose old name
// differs from it in letter case: found by the folded path, confirmed by its identity.
std::uint32_t RenameRunPlan::pendingCaseVariant(const std::string& target, std::size_t self) {
  if (foldedIndex_.empty()) buildIndex(foldedIndex_, true);
  return FindInIndex(foldedIndex_, sources_, target, true, [&](std::uint32_t j) {
    if (sources_[j] == target || !isPending(j, self)) return false;
    return disk_.sameFile(sourcePath(j), target);
  });
}

int RenameRunPlan::renameToTemporary(const std::string& source, std::string& temporary) {
  const std::size_t begin = NameBegin(source);
  const std::string_view name = std::string_view(source).substr(begin);
  FileIdentity moved;
  for (unsigned number = 1; number <= kTemporaryNameTries; ++number) {
    temporary.assign(source, 0, begin);
    temporary += TemporaryName(name, number);
    const int error = disk_.rename(source, temporary, moved);
    if (error != EEXIST) return error;
  }
  return EEXIST;
}

int RenameRunPlan::renameThroughTemporary(const std::string& source, const std::string& target,
                                          FileIdentity& renamed, std::string& leftAt) {
  std::string temporary;
  if (const int error = renameToTemporary(source, temporary)) return error;
  const int error = disk_.rename(temporary, target, renamed);
  if (error == 0) return 0;
  FileIdentity back;
  if (disk_.rename(temporary, source, back) != 0) leftAt = std::move(temporary);
  return error;
}

void RenameRunPlan::startPostponed() {
  postponedStarted_ = true;
  current_ = sources_.size();
  // Backwards, so that the first postponed chain is the first to move.
  for (std::size_t w = waiting_.size(); w-- > 0;) {
    const Slot& blocker = slots_[waiting_[w].blocker];
    if (blocker.outcome == Outcome::Postponed) {
      link(static_cast<std::uint32_t>(w), blocker.other);
    } else {
      ready_.push_back(static_cast<std::uint32_t>(w));
    }
  }
}

void RenameRunPlan::link(std::uint32_t waiting, std::uint32_t onWaiting) {
  waiting_[waiting].nextWaiter = waiting_[onWaiting].firstWaiter;
  waiting_[onWaiting].firstWaiter = waiting;
}

// The file of `waiting` has left its old name (or will never leave it): whoever waits for that
// name may try now. A ring member goes on top, so that a ring is closed before anything else
// moves and a file set aside spends as little time as possible under its temporary name.
void RenameRunPlan::release(std::uint32_t waiting) {
  std::uint32_t next = waiting_[waiting].firstWaiter;
  waiting_[waiting].firstWaiter = kNone;
  std::uint32_t ringMember = kNone;
  while (next != kNone) {
    const std::uint32_t w = next;
    next = waiting_[w].nextWaiter;
    waiting_[w].nextWaiter = kNone;
    if (cycle_ != 0 && waiting_[w].cycle == cycle_) {
      ringMember = w;
    } else {
      ready_.push_back(w);
    }
  }
  if (ringMember != kNone) ready_.push_back(ringMember);
}

bool RenameRunPlan::renameNextPostponed(std::size_t* entry) {
  if (!postponedStarted_) startPostponed();
  for (;;) {
    if (!ready_.empty()) {
      const std::uint32_t w = ready_.back();
      ready_.pop_back();
      if (slots_[waiting_[w].entry].outcome != Outcome::Postponed) continue;  // given up already
      if (entry) *entry = waiting_[w].entry;
      moveWaiting(w);
      return true;
    }
    if (aside_ != kNone) {
      // Nothing left that could free the name the file set aside waits for.
      if (entry) *entry = waiting_[aside_].entry;
      abandonCycle(EEXIST);
      return true;
    }
    if (left_ == 0) return false;
    const std::uint32_t ring = findCycle();
    if (ring == kNone) {
      if (ready_.empty()) return false;
      continue;
    }
    if (entry) *entry = waiting_[ring].entry;
    setAside(ring);
    return true;
  }
}

void RenameRunPlan::moveWaiting(std::uint32_t waiting) {
  if (waiting == aside_) {
    closeCycle();
    return;
  }
  const Waiting& w = waiting_[waiting];
  const std::size_t i = w.entry;
  const bool onRing = cycle_ != 0 && w.cycle == cycle_;
  const std::string source = sourcePath(i);
  Outcome result = Outcome::Failed;
  int error = checkSource(i, source);
  if (error == 0) {
    FileIdentity renamed;
    error = disk_.rename(source, w.target, renamed);
    if (error == 0) {
      record(source, w.target, renamed);
      result = onRing ? Outcome::InCycle : Outcome::AfterEntry;
      slots_[i] = {w.blocker, result};
    } else if (error == EEXIST && !onRing) {
      result = refused(i, source, w.target, waiting);
      if (result == Outcome::Postponed) return;
    }
  }
  if (result == Outcome::Failed && slots_[i].outcome != Outcome::Failed) {
    fail(i, w.target, error);
  }
  --left_;
  if (onRing) {
    if (result == Outcome::Failed) {
      abandonCycle(EEXIST);
    } else {
      cycleMoved_.push_back(waiting);
    }
  }
  release(waiting);
}

// Every file still waiting waits for another that waits too: they form rings (each possibly
// with chains leading into it). Finds one ring and returns a member; kNone when there is none.
// Each waiting entry is walked at most once per ring found beyond it, and a ring found is moved
// whole, with what leads into it, before the next search: linear overall.
std::uint32_t RenameRunPlan::findCycle() {
  while (scan_ < waiting_.size() && slots_[waiting_[scan_].entry].outcome != Outcome::Postponed) {
    ++scan_;
  }
  if (scan_ == waiting_.size()) return kNone;
  ++walks_;
  std::uint32_t w = static_cast<std::uint32_t>(scan_);
  while (waiting_[w].walk != walks_) {
    waiting_[w].walk = walks_;
    const Slot& blocker = slots_[waiting_[w].blocker];
    if (blocker.outcome != Outcome::Postponed) {
      ready_.push_back(w);
      return kNone;
    }
    w = blocker.other;
  }
  cycle_ = ++cycles_;
  std::uint32_t member = w;
  do {
    waiting_[member].cycle = cycle_;
    member = slots_[waiting_[member].blocker].other;
  } while (member != w);
  return w;
}

void RenameRunPlan::setAside(std::uint32_t waiting) {
  const Waiting& w = waiting_[waiting];
  const std::size_t i = w.entry;
  const std::string source = sourcePath(i);
  int error = checkSource(i, source);
  if (error == 0) error = renameToTemporary(source, asidePath_);
  if (error != 0) {
    // The ring cannot open here; its other members then find their names held and fail too.
    cycle_ = 0;
    fail(i, w.target, error);
    --left_;
  } else {
    aside_ = waiting;
  }
  release(waiting);
}

void RenameRunPlan::closeCycle() {
  const std::uint32_t waiting = aside_;
  const Waiting& w = waiting_[waiting];
  FileIdentity renamed;
  const int error = disk_.rename(asidePath_, w.target, renamed);
  if (error != 0) {
    abandonCycle(error);
    return;
  }
  record(sources_[w.entry], w.target, renamed);
  slots_[w.entry] = {w.blocker, Outcome::InCycle};
  --left_;
  aside_ = kNone;
  cycle_ = 0;
  cycleMoved_.clear();
  release(waiting);
}

// The ring cannot close. Its moves are taken back, latest first, so that the file set aside finds
// its old name free again: no file is left under a temporary name unless the disk refuses even
// that.
void RenameRunPlan::abandonCycle(int asideError) {
  bool allBack = true;
  while (!cycleMoved_.empty()) {
    const Waiting& moved = waiting_[cycleMoved_.back()];
    FileIdentity back;
    if (disk_.rename(moved.target, sourcePath(moved.entry), back) != 0) {
      allBack = false;
      break;
    }
    forgetLast();
    cycleMoved_.pop_back();
    fail(moved.entry, moved.target, EEXIST);
  }
  const std::uint32_t waiting = aside_;
  const Waiting& w = waiting_[waiting];
  aside_ = kNone;
  cycle_ = 0;
  cycleMoved_.clear();
  --left_;
  FileIdentity id;
  const std::string source = sourcePath(w.entry);
  if (allBack && disk_.rename(asidePath_, source, id) == 0) {
    fail(w.entry, w.target, asideError);
  } else if (disk_.rename(asidePath_, w.target, id) == 0) {
    record(source, w.target, id);
    slots_[w.entry] = {w.blocker, Outcome::InCycle};
  } else if (disk_.rename(asidePath_, source, id) == 0) {
    fail(w.entry, w.target, asideError);
  } else {
    fail(w.entry, w.target, asideError, asidePath_);
  }
  release(waiting);
}

void RenameRunPlan::settle() {
  while (aside_ != kNone) {
    while (!ready_.empty() && slots_[waiting_[ready_.back()].entry].outcome != Outcome::Postponed) {
      ready_.pop_back();
    }
    // While a ring is open its next member is always on top (see release).
    const std::uint32_t next = ready_.empty() ? kNone : ready_.back();
    if (next == kNone || (next != aside_ && waiting_[next].cycle != cycle_)) {
      abandonCycle(EEXIST);
      return;
    }
    ready_.pop_back();
    moveWaiting(next);
  }
}

RenameRunPlan::EntryOutcome RenameRunPlan::outcome(std::size_t i) const {
  const Slot& slot = slots_[i];
  switch (slot.outcome) {
    case Outcome::Postponed:
      return {slot.outcome, waiting_[slot.other].blocker, 0};
    case Outcome::Failed:
      return {slot.outcome, 0, failures_[slot.other].error};
    case Outcome::AfterEntry:
    case Outcome::InCycle:
      return {slot.outcome, slot.other, 0};
    default:
      return {slot.outcome, 0, 0};
  }
}

UndoRecord RenameRunPlan::takeUndoRecord() {
  UndoRecord record = std::move(undo_);
  undo_.clear();
  record.shrinkToFit();
  return record;
}

}  // namespace zorvane
