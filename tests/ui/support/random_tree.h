#pragma once
// Random folder trees for the reliability tests: a fixed pseudo-random generator whose state can
// be printed and given back, a scratch folder that can hold paths longer than PATH_MAX, and a
// snapshot of everything under a folder (files, links, folders, fifos) to compare before and after.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace zorvane::test {

/// splitmix64: the same numbers on every platform and library, so a case replays anywhere.
class Rng {
 public:
  explicit Rng(std::uint64_t state) : state_(state) {}
  std::uint64_t Next();
  /// A number in [0, n); 0 when n is 0.
  std::size_t Below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(Next() % n); }
  bool Chance(unsigned percent) { return Below(100) < percent; }
  template <class T>
  const T& Pick(const std::vector<T>& items) {
    return items[Below(items.size())];
  }

 private:
  std::uint64_t state_;
};

/// The generator state a case number starts from (the case's replay key).
std::uint64_t ReplayKeyOfCase(std::uint64_t caseNumber);

/// Everything under a folder, by path relative to it: "f:" + content for a regular file,
/// "l:" + target for a symbolic link, "d" for a folder, "p" for a fifo, "?" for anything else.
using Snapshot = std::map<std::string, std::string>;

/// A fresh folder under /tmp, removed with everything in it (however deep) when destroyed.
class ScratchFolder {
 public:
  /// A fresh folder inside `parent` (a path ending with '/'), by default in /tmp.
  explicit ScratchFolder(const std::string& parent = "/tmp/");
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  /// Full path, without a trailing '/'.
  const std::string& root() const { return root_; }
  std::string path(const std::string& relative) const { return root_ + "/" + relative; }

  /// Creates a regular file (its folders too) holding `content`.
  void file(const std::string& relative, const std::string& content);
  void folder(const std::string& relative);
  void link(const std::string& relative, const std::string& target);
  void fifo(const std::string& relative);
  bool exists(const std::string& relative) const;
  Snapshot snapshot() const;

 private:
  std::string root_;
};

/// Snapshot of the folder `root`, read relative to open folders so that depth is no limit.
Snapshot TakeSnapshot(const std::string& root);
/// Removes `root` and everything in it, relative to open folders; returns false on any failure.
bool RemoveTree(const std::string& root);

/// `bytes` printable: ASCII as is, every other byte (and '\\') as \xNN.
std::string Printable(const std::string& bytes);
/// One line per entry that differs: "- path: old", "+ path: new", "~ path: old -> new".
std::string DescribeDifference(const Snapshot& expected, const Snapshot& actual);

/// What a random case renames: a tree and the fields typed in the window.
struct RandomCase {
  std::string extension;  // as typed
  std::string prefix;     // UTF-8, as typed
  bool subfolders = false;
  std::size_t files = 0;  // entries made (files, links, fifos)
};

/// One of the prefixes the random cases type: plain, upper case, a space, accents, a digit at
/// the end, a dot.
std::string RandomPrefix(Rng& rng);

/// Fills `tree` with a few folders of names chosen to collide with each other and with the
/// names the run will give (foto1.jpg, FOTO2.JPG, names already in the target form), names that
/// are not valid UTF-8, hidden files, links, a fifo, folders that match the mask; every regular
/// file has content of its own. Chooses extension, prefix and subfolder box too.
RandomCase BuildRandomCase(Rng& rng, ScratchFolder& tree);

/// The found list the walk must give for `before` (any order): every entry that is not a
/// folder, whose name matches "*." + `extension` (ASCII letters without regard to case), that is
/// not both hidden and a fifo/device/socket, in `root` and, with `subfolders`, in every folder
/// below it (links are not followed). Full paths.
std::vector<std::string> ExpectedFound(const Snapshot& before, const std::string& root,
                                       const std::string& extension, bool subfolders);

}  // namespace zorvane::test
