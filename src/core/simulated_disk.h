// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A disk for previewing a rename run: it reads the real disk but renames only in memory.
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "core/path_list.h"
#include "core/rename_disk.h"

namespace zorvane {

// Running a RenameRunPlan over this disk tells what the run would do if nothing changed on the
// disk in between: which files are renamed at their turn, which wait for others, which fail.
//
// What it knows: whether a folder is still the one the search walked (told as the run's disk is
// told); the names that exist (each folder listed once, at its first use, not following
// links) overlaid with the renames done so far; whether a folder ignores letter case, told once
// per folder by looking up the first name in it that has an ASCII letter with the letter case of
// its ASCII letters swapped (a file there that the listing does not hold: the folder ignores
// case); whether the folder may be written to (EACCES, EROFS); names longer than 255 bytes
// (ENAMETOOLONG).
// What it cannot know: case folding beyond ASCII letters, characters a file system refuses
// (FAT's ": ? | \""), per-file protections (immutable files, sticky folders), files that other
// programs add, change or remove later, and paths longer than the system takes by path.
class SimulatedDisk : public RenameDisk {
 public:
  SimulatedDisk();
  ~SimulatedDisk() override;

  /// Refuses what the real rename would refuse of these kinds, first what the system says first:
  /// EXDEV (another folder), EINVAL (an empty name), ENAMETOOLONG, the folder's EROFS, ENOENT (no
  /// such file), EEXIST (the new name is taken, letter case ignored where the folder ignores it),
  /// the folder's EACCES, EISDIR (a folder at the old name); otherwise records the rename in
  /// memory.
  int rename(const std::string& from, const std::string& to, FileIdentity& renamed) override;

  /// The real disk's answer as the folder was listed, overlaid with the renames recorded so far.
  /// Identities from a listing carry no birth time; they tell two names of one file apart from
  /// two files all the same.
  int identify(const std::string& path, FileIdentity& id) override;

  /// Brings the places of both names in memory into the caches while the plan works on the
  /// renames before it, when their folder is the one in use (a folder of 100,000 names spends
  /// most of a rename's time waiting for them). Lists nothing.
  void willRename(std::string_view from, std::string_view to) override;

  /// From now on the files of a folder are renamed only while its path (up to and including the
  /// last '/') leads to the folder `expected` gives for it, as the run's disk is told by the
  /// search; others are refused with kFolderChangedSinceSearch. `expected` gives none for a folder
  /// the search did not tell of, and is asked on the calling thread only. Call before listAhead.
  void expectFolders(std::function<const FolderIdentity*(std::string_view folder)> expected);

  /// Starts listing the folders of the checked `sources` on a thread of its own, in the order of
  /// their first checked entry: the order a plan over them asks for them, so that a folder is
  /// read while the plan works through those before it (or, for the first, while the new names
  /// are formed); when the plan asks for a folder the thread is still listing, the plan's thread
  /// lists the next ones meanwhile. Call once, before the plan; what the disk answers is the
  /// same with or without it.
  void listAhead(PathListView sources, const std::function<bool(std::size_t)>& isChecked);

 private:
  class Folder;

  Folder& folder(std::string_view folderPath);
  std::unique_ptr<Folder> listed(std::string_view folderPath);
  std::optional<FolderIdentity> expectedFolder(std::string_view folderPath) const;
  void readAhead();

  std::function<const FolderIdentity*(std::string_view)> expected_;
  std::unordered_map<std::string, std::unique_ptr<Folder>> folders_;
  // Listed ahead: the folders in order, each listed by whichever thread claims it first (the
  // reader, or the plan's thread when it needs one the reader has not begun), and taken from
  // here into folders_ when the plan first asks for it.
  struct Ahead {
    std::atomic<std::uint8_t> state{kUnclaimed};
    std::unique_ptr<Folder> folder;  // written by its claimer before the state says listed
    std::exception_ptr error;
    std::size_t knownWords = 0;              // the room the checked files' names take in it
    std::optional<FolderIdentity> expected;  // the folder the search walked at its path
  };
  static constexpr std::uint8_t kUnclaimed = 0, kClaimed = 1, kListed = 2;
  void list(Ahead& ahead, const std::string& path);
  bool claimAndList(std::size_t k);  // lists folder k when no thread has claimed it yet
  std::vector<std::string> aheadPaths_;
  std::unordered_map<std::string_view, std::size_t> aheadPlace_;
  std::unique_ptr<Ahead[]> ahead_;
  std::atomic<bool> stopReading_{false};
  std::thread reader_;
  std::string lastPath_;  // the folder asked for last, and its record: most calls ask for it again
  Folder* last_ = nullptr;
};

}  // namespace zorvane
