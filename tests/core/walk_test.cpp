// SPDX-License-Identifier: GPL-3.0-or-later
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/file_search.h"
#include "support/descriptor_path.h"
#include "support/in_child.h"
#include "support/scratch_folder.h"

// The walk lists folders with readdir. This program's own readdir stands in for the C
// library's (the walk is linked into it), so that a test can list without types, as some file
// systems do (DT_UNKNOWN), or make the listing of one folder fail part way.
namespace {
struct ListingShim {
  bool blankTypes = false;
  std::size_t blanked = 0;  // entries whose type was blanked
  std::string failIn;       // the folder (no trailing '/') whose listing fails after one entry
  std::size_t readsOfFailIn = 0;
} shim;
}  // namespace

extern "C" dirent* readdir(DIR* dir) {
  using Real = dirent* (*)(DIR*);
  static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "readdir"));
  if (!shim.failIn.empty() && zorvane::test::PathOfDescriptor(dirfd(dir)) == shim.failIn &&
      shim.readsOfFailIn++ > 0) {
    errno = EIO;
    return nullptr;
  }
  dirent* const entry = real(dir);
  if (entry != nullptr && shim.blankTypes) {
    entry->d_type = DT_UNKNOWN;
    ++shim.blanked;
  }
  return entry;
}

namespace zorvane {
namespace {

using Events = std::vector<std::string>;

std::size_t OpenDescriptors() {
  std::size_t count = 0;
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (readdir(dir) != nullptr) ++count;
    closedir(dir);
  }
  return count;
}

std::string Join(const Events& events) {
  std::string joined;
  for (const std::string& event : events) joined += event + "\n";
  return joined;
}

class WalkTest : public ::testing::Test {
 protected:
  struct Walked {
    Events events;  // "D folder" for onFolderEntered, "F path" for onFileFound; root_ shown as R/
    std::vector<std::string> found;  // the full paths reported
    std::size_t progress = 0;
    bool completed = false;
  };
  struct Hooks {
    std::function<void(const std::string&)> onFolder;
    std::function<void(std::size_t)> onProgress;  // gets the number of the event, from 1
  };

  void SetUp() override {
    ASSERT_EQ(chmod(tree_.root().c_str(), 0755), 0);  // another user walks it in one test
  }

  // Creates each path under the root with its missing parents: a folder when it ends in '/',
  // otherwise an empty file.
  void Make(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
      if (path.back() == '/') {
        tree_.folder(path);
      } else {
        tree_.file(path, "");
      }
    }
  }

  std::string Shown(const std::string& path) const {
    return path.compare(0, root_.size(), root_) == 0 ? "R/" + path.substr(root_.size()) : path;
  }

  Walked Walk(const std::string& root, std::vector<std::string> masks = {"*.jpg"},
              Subfolders option = Subfolders::Include, const Hooks& hooks = {}) {
    Walked walked;
    search_.rootFolder = root;
    search_.fileMasks = std::move(masks);
    search_.subfolders = option;
    search_.onFolderEntered = [&](const std::string& folder) {
      walked.events.push_back("D " + Shown(folder));
      if (hooks.onFolder) hooks.onFolder(folder);
    };
    search_.onFileFound = [&](const std::string& path) {
      walked.events.push_back("F " + Shown(path));
      walked.found.push_back(path);
    };
    search_.onProgress = [&] {
      ++walked.progress;
      if (hooks.onProgress) hooks.onProgress(walked.progress);
    };
    walked.completed = search_.run();
    return walked;
  }

  test::ScratchFolder tree_;
  const std::string root_ = tree_.root() + "/";
  FileSearch search_;
};

TEST_F(WalkTest, FilesOfAFolderComeBeforeItsSubfolders) {
  Make({"z.txt", "a/1.txt", "b/2.txt", "b/c/3.txt", "a.txt"});
  const Walked walked = Walk(root_, {"*.txt"});
  EXPECT_TRUE(walked.completed);
  EXPECT_EQ(walked.events, (Events{"D R/", "F R/a.txt", "F R/z.txt", "D R/a/", "F R/a/1.txt",
                                   "D R/b/", "F R/b/2.txt", "D R/b/c/", "F R/b/c/3.txt"}));
}

TEST_F(WalkTest, EntriesInNaturalOrder) {
  Make({"IMG_10.jpg", "IMG_9.jpg", "img_1.jpg", "IMG_01.jpg", "d10/x.jpg", "d9/x.jpg", "D2/x.jpg",
        "d9/e/y.jpg", "d9/z.jpg"});
  const Walked walked = Walk(root_);
  EXPECT_EQ(walked.events,
            (Events{"D R/", "F R/IMG_01.jpg", "F R/img_1.jpg", "F R/IMG_9.jpg", "F R/IMG_10.jpg",
                    "D R/D2/", "F R/D2/x.jpg", "D R/d9/", "F R/d9/x.jpg", "F R/d9/z.jpg",
                    "D R/d9/e/", "F R/d9/e/y.jpg", "D R/d10/", "F R/d10/x.jpg"}));
}

// Every "holiday" name begins with the same 16 key bytes ("holiday ", the number 2024, "-" and
// the start of a number): the rest of the keys decide, then the raw names when the keys are
// equal (case, leading zeros).
TEST_F(WalkTest, NamesAlikeInTheirFirstKeyBytes) {
  const Events expected = {"F R/a.jpg",
                           "F R/holiday 2024-0",
                           "F R/holiday 2024-00",
                           "F R/holiday 2024-07-1",
                           "F R/holiday 2024-07-15",
                           "F R/holiday 2024-07-15 0001 (copy).jpg",
                           "F R/Holiday 2024-07-15 0001.jpg",
                           "F R/holiday 2024-07-15 0001.JPG",
                           "F R/holiday 2024-07-15 0001.jpg",
                           "F R/holiday 2024-07-15 001.jpg",
                           "F R/holiday 2024-07-15 0001.jpg.bak",
                           "F R/holiday 2024-07-15 0002.jpg",
                           "F R/holiday 2024-07-15 0010.jpg",
                           "F R/zzz"};
  // Made in reverse, so that no file system's own order happens to be the expected one.
  for (auto event = expected.rbegin(); event != expected.rend(); ++event) {
    tree_.file(event->substr(4), "");
  }
  Events events = Walk(root_, {"*"}).events;
  ASSERT_FALSE(events.empty());
  events.erase(events.begin());  // "D R/"
  EXPECT_EQ(events, expected);
}

// A rename run later checks that each path still leads to the folder walked: each folder holding
// a match is identified once, before its first file, and the root through the link it was named by.
TEST_F(WalkTest, FoldersHoldingMatchesAreIdentifiedOnceBeforeTheirFiles) {
  Make({"a.jpg", "b.jpg", "none/x.txt", "sub/c.jpg", "sub/deeper/d.jpg"});
  tree_.link("sub/link", root_);
  Events events;
  search_.onFolderFound = [&](const std::string& folder, const FolderIdentity& id) {
    struct stat st;
    ASSERT_EQ(stat(folder.c_str(), &st), 0) << folder;
    EXPECT_EQ(id, (FolderIdentity{st.st_dev, st.st_ino})) << folder;
    events.push_back("I " + Shown(folder));
  };
  search_.onFileFound = [&](const std::string& path) { events.push_back("F " + Shown(path)); };
  search_.rootFolder = root_;
  search_.fileMasks = {"*.jpg"};
  search_.subfolders = Subfolders::Include;
  ASSERT_TRUE(search_.run());
  EXPECT_EQ(events, (Events{"I R/", "F R/a.jpg", "F R/b.jpg", "I R/sub/", "F R/sub/c.jpg",
                            "I R/sub/deeper/", "F R/sub/deeper/d.jpg"}));
}

TEST_F(WalkTest, ExcludedSubfoldersScanOnlyTheRoot) {
  Make({"a.jpg", "sub/b.jpg", "sub/deeper/c.jpg"});
  const Walked walked = Walk(root_, {"*.jpg"}, Subfolders::Exclude);
  EXPECT_TRUE(walked.completed);
  EXPECT_EQ(walked.events, (Events{"D R/", "F R/a.jpg"}));
}

TEST_F(WalkTest, RootWithOrWithoutTrailingSlash) {
  Make({"a.jpg", "sub/b.jpg"});
  const Events expected = {"D R/", "F R/a.jpg", "D R/sub/", "F R/sub/b.jpg"};
  const std::string bare = root_.substr(0, root_.size() - 1);
  EXPECT_EQ(Walk(bare).events, expected);
  EXPECT_EQ(Walk(root_).events, expected);
  EXPECT_EQ(Walk(bare + "//").events, expected);

  // The file system's root keeps its single '/' (stopped at once: no need to walk it all).
  Hooks hooks;
  hooks.onProgress = [&](std::size_t) { search_.abort(); };
  EXPECT_EQ(Walk("/", {"*.jpg"}, Subfolders::Include, hooks).events, (Events{"D /"}));
  EXPECT_EQ(Walk("//", {"*.jpg"}, Subfolders::Include, hooks).events, (Events{"D /"}));
}

TEST_F(WalkTest, RootThatIsNoFolderEndsTheWalkAtOnce) {
  Make({"file.jpg"});
  Walked walked = Walk(root_ + "missing");
  EXPECT_FALSE(walked.completed);
  EXPECT_EQ(walked.events, (Events{"D R/missing/"}));
  EXPECT_EQ(walked.progress, 0u);

  walked = Walk(root_ + "file.jpg");
  EXPECT_FALSE(walked.completed);
  EXPECT_EQ(walked.events, (Events{"D R/file.jpg/"}));
  EXPECT_EQ(search_.failure().error, 0);  // nothing to walk, nothing that failed
}

TEST_F(WalkTest, HiddenAndSystemEntriesAreLeftOut) {
  Make({".h.jpg", ".hidden/a.jpg", "plain.jpg"});
  tree_.fifo(".x.jpg");  // hidden and system
  tree_.fifo("x.jpg");   // system only
  const Walked walked = Walk(root_);
  EXPECT_EQ(walked.events, (Events{"D R/", "F R/.h.jpg", "F R/plain.jpg", "F R/x.jpg",
                                   "D R/.hidden/", "F R/.hidden/a.jpg"}));
}

// Without types from the listing, each entry is examined on its own when its turn comes: the
// walk reports what it reports with them, and an entry gone by then is taken for a file.
TEST_F(WalkTest, ListingWithoutTypesWalksAsOneWithThem) {
  Make({"b.jpg", "a.txt", ".h.jpg", "sub/c.jpg", "sub/.deep/d.JPG", "z.jpg/e.jpg", "gone.jpg",
        "other/"});
  tree_.fifo(".x.jpg");
  tree_.fifo("x.jpg");
  tree_.link("link.jpg", "sub");
  const Events expected = {
      "D R/",           "F R/.h.jpg",     "F R/b.jpg",           "F R/gone.jpg",
      "F R/link.jpg",   "F R/x.jpg",      "D R/other/",          "D R/sub/",
      "F R/sub/c.jpg",  "D R/sub/.deep/", "F R/sub/.deep/d.JPG", "D R/z.jpg/",
      "F R/z.jpg/e.jpg"};
  EXPECT_EQ(Walk(root_).events, expected);

  shim.blankTypes = true;
  shim.blanked = 0;
  Walked walked = Walk(root_);
  shim.blankTypes = false;
  EXPECT_GT(shim.blanked, 0u) << "the walk no longer lists through readdir";
  EXPECT_TRUE(walked.completed);
  EXPECT_EQ(walked.events, expected);

  // Events 1 and 2 are "." and "..", 3 is .h.jpg: gone.jpg goes before its turn comes.
  Hooks hooks;
  hooks.onProgress = [&](std::size_t n) {
    if (n == 3) {
      ASSERT_TRUE(tree_.remove("gone.jpg"));
    }
  };
  shim.blankTypes = true;
  walked = Walk(root_, {"*.jpg"}, Subfolders::Include, hooks);
  shim.blankTypes = false;
  EXPECT_EQ(walked.events, expected);
}

TEST_F(WalkTest, SymbolicLinksAreFilesAndNeverFollowed) {
  Make({"d/in.jpg"});
  tree_.link("linkdir.jpg", "d");
  tree_.link("dangling.jpg", "missing");
  tree_.link("d/self", ".");  // cycles
  tree_.link("d/up", "..");
  const Walked walked = Walk(root_, {"*"});
  EXPECT_TRUE(walked.completed);
  EXPECT_EQ(walked.events, (Events{"D R/", "F R/dangling.jpg", "F R/linkdir.jpg", "D R/d/",
                                   "F R/d/in.jpg", "F R/d/self", "F R/d/up"}));
}

TEST_F(WalkTest, ProgressForEveryEntryIncludingDotAndDotDot) {
  Make({"a.jpg", "b.txt", "sub/c.jpg", "empty/"});
  std::size_t nested = 0;
  Hooks hooks;
  hooks.onFolder = [&](const std::string&) {
    if (!search_.run()) ++nested;  // refused while running
  };
  const Walked walked = Walk(root_, {"*.jpg"}, Subfolders::Include, hooks);
  EXPECT_EQ(walked.progress, (4 + 2) + (0 + 2) + (1 + 2));  // root, empty, sub
  EXPECT_EQ(nested, 3u);
  EXPECT_TRUE(walked.completed);
}

TEST_F(WalkTest, AbortInProgressEndsBeforeTheEntryIsExamined) {
  Make({"a.jpg", "b.jpg", "c.jpg", "sub/d.jpg"});
  search_.abort();  // no walk running: no effect on the next one
  EXPECT_EQ(Walk(root_).found.size(), 4u);

  // Events 1 and 2 are "." and "..", 3 is a.jpg, 4 is b.jpg.
  Hooks hooks;
  hooks.onProgress = [&](std::size_t n) {
    if (n == 4) search_.abort();
  };
  const Walked walked = Walk(root_, {"*.jpg"}, Subfolders::Include, hooks);
  EXPECT_FALSE(walked.completed);
  EXPECT_EQ(walked.progress, 4u);
  EXPECT_EQ(walked.events, (Events{"D R/", "F R/a.jpg"}));
  EXPECT_EQ(search_.failure().error, 0);  // stopped, not failed

  EXPECT_EQ(Walk(root_).found.size(), 4u);  // the next walk runs in full
}

// Entries that lead to nothing (files matching no mask) have their progress events before the
// others; a walk stopped at any event still reports just what a walk that looks at every entry
// in natural order reports (without types from the listing, every entry is one to look at).
TEST_F(WalkTest, StoppedAtAnyEventReportsWhatTheNaturalOrderGives) {
  Make({"a.jpg", "B.txt", "c.JPG", "d/x.jpg", "d/w.txt", "d/v.jpg", "e.png", ".h.jpg", "IMG_2.jpg",
        "IMG_10.jpg", "notes 3.txt", "z.jpg/y.jpg", "y.txt", "IMG_1.png", "0.txt"});
  const std::size_t events = Walk(root_).progress;
  ASSERT_EQ(events, (13u + 2) + (3 + 2) + (1 + 2));  // the root, d/, z.jpg/
  for (std::size_t stop = 1; stop <= events; ++stop) {
    Hooks hooks;
    hooks.onProgress = [&](std::size_t n) {
      if (n == stop) search_.abort();
    };
    shim.blankTypes = true;
    const Walked examined = Walk(root_, {"*.jpg"}, Subfolders::Include, hooks);
    shim.blankTypes = false;
    const Walked walked = Walk(root_, {"*.jpg"}, Subfolders::Include, hooks);
    EXPECT_FALSE(walked.completed) << "stopped at event " << stop;
    EXPECT_EQ(walked.progress, stop);
    EXPECT_EQ(walked.events, examined.events) << "stopped at event " << stop;
  }
}

// One search object serves every search of a window and keeps its buffers: a search of a small
// folder after a big one, whole or stopped part way, reports the small folder alone.
TEST_F(WalkTest, SearchAfterABiggerOneReportsOnlyItsOwnFolder) {
  std::vector<std::string> big;
  for (int k = 0; k < 300; ++k)
    big.push_back("big/IMG_" + std::to_string(k) + "_with_a_long_tail.jpg");
  big.push_back("big/sub/deep.jpg");
  Make(big);
  Make({"small/b.jpg", "small/a.txt", "small/A.jpg", "small/c/"});
  const Events small = {"D R/small/", "F R/small/A.jpg", "F R/small/b.jpg", "D R/small/c/"};

  EXPECT_EQ(Walk(root_ + "big").found.size(), 301u);
  Walked walked = Walk(root_ + "small");
  EXPECT_TRUE(walked.completed);
  EXPECT_EQ(walked.events, small);
  EXPECT_EQ(walked.progress, (4 + 2) + 2u);

  Hooks hooks;
  hooks.onProgress = [&](std::size_t n) {
    if (n == 150) search_.abort();
  };
  EXPECT_FALSE(Walk(root_ + "big", {"*.jpg"}, Subfolders::Include, hooks).completed);
  walked = Walk(root_ + "small");
  EXPECT_TRUE(walked.completed);
  EXPECT_EQ(walked.events, small);
}

// Names of every length from 1 to 255 bytes, in a folder read after one whose records left
// other bytes where the system pads these: each name is reported whole and exactly.
TEST_F(WalkTest, NamesOfEveryLength) {
  std::vector<std::string> expected;
  for (std::size_t length = 1; length <= 255; ++length) {
    tree_.file("a/" + std::string(256 - length, 'y'), "");
    tree_.file("b/" + std::string(length, 'x'), "");
    expected.push_back(root_ + "b/" + std::string(length, 'x'));
  }
  const Walked walked = Walk(root_ + "b", {"*"});
  EXPECT_EQ(walked.found, expected);
  EXPECT_EQ(Walk(root_, {"x*"}).found, expected);
}

TEST_F(WalkTest, NamesThatAreNotUtf8AreReportedWithTheirBytes) {
  Make({"caf\xE9.jpg", "\xFF.JPG", "ok.txt"});
  const Walked walked = Walk(root_);
  ASSERT_EQ(walked.found, (std::vector<std::string>{root_ + "caf\xE9.jpg", root_ + "\xFF.JPG"}));
  for (const std::string& path : walked.found) EXPECT_EQ(access(path.c_str(), F_OK), 0) << path;
}

TEST_F(WalkTest, SubfolderRemovedDuringTheWalkCountsAsEmpty) {
  Make({"a/1.jpg", "b/2.jpg", "c/3.jpg"});
  Hooks hooks;
  hooks.onFolder = [&](const std::string& folder) {
    if (folder == root_ + "a/") {
      ASSERT_TRUE(tree_.remove("b"));
    }
  };
  const Walked walked = Walk(root_, {"*.jpg"}, Subfolders::Include, hooks);
  EXPECT_TRUE(walked.completed);
  EXPECT_EQ(walked.events,
            (Events{"D R/", "D R/a/", "F R/a/1.jpg", "D R/b/", "D R/c/", "F R/c/3.jpg"}));
}

// Root may read any folder, so the walk runs as "nobody" in a child process when needed.
TEST_F(WalkTest, UnreadableFolderCountsAsEmpty) {
  Make({"a/1.jpg", "b/2.jpg", "c/3.jpg"});
  ASSERT_EQ(chmod((root_ + "b").c_str(), 0), 0);
  const std::string out = test::InChild([&]() -> std::string {
    if (!test::ActAsNobody()) return "cannot drop root";
    const Walked whole = Walk(root_);
    const Walked unreadableRoot = Walk(root_ + "b");
    return Join(whole.events) + (whole.completed ? "completed\n" : "ended\n") +
           Join(unreadableRoot.events) + (unreadableRoot.completed ? "completed\n" : "ended\n");
  });
  EXPECT_EQ(out,
            "D R/\nD R/a/\nF R/a/1.jpg\nD R/b/\nD R/c/\nF R/c/3.jpg\ncompleted\n"
            "D R/b/\ncompleted\n");
}

// Running out of descriptors or a listing that fails part way (EIO) is not a folder's fault:
// the walk ends rather than go on with holes in what it reports.
TEST_F(WalkTest, OtherListingErrorsEndTheWholeWalk) {
  Make({"1.jpg", "a/2.jpg", "b/3.jpg"});
  const std::string out = test::InChild([&]() -> std::string {
    const rlimit limit{64, 64};
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0) return "setrlimit failed";
    std::vector<int> spare;
    for (int fd; (fd = open("/dev/null", O_RDONLY)) >= 0;) spare.push_back(fd);
    // One left, for the root; then the subfolder "a" cannot be opened.
    close(spare.back());
    const Walked walked = Walk(root_);
    return Join(walked.events) + (walked.completed ? "completed\n" : "ended\n") +
           Shown(search_.failure().folder) + " " + std::strerror(search_.failure().error) + "\n";
  });
  EXPECT_EQ(out,
            "D R/\nF R/1.jpg\nD R/a/\nended\nR/a/ " + std::string(std::strerror(EMFILE)) + "\n");

  shim.failIn = root_ + "a";
  shim.readsOfFailIn = 0;
  const Walked walked = Walk(root_);
  shim.failIn.clear();
  EXPECT_EQ(shim.readsOfFailIn, 2u) << "the listing of a/ was not read twice";
  EXPECT_FALSE(walked.completed);
  EXPECT_EQ(walked.events, (Events{"D R/", "F R/1.jpg", "D R/a/"}));
  EXPECT_EQ(Shown(search_.failure().folder), "R/a/");
  EXPECT_EQ(search_.failure().error, EIO);
  // The next walk starts with no failure.
  EXPECT_TRUE(Walk(root_).completed);
  EXPECT_EQ(search_.failure().error, 0);
}

// Each level holds f.jpg, the next level and z/g.jpg; the whole path passes 4096 bytes, and
// more levels than the walk keeps open, so folders are opened again on the way back up.
TEST_F(WalkTest, TreeDeeperThanPathMax) {
  const std::string level(60, 'a');
  const int depth = 150;
  std::string relative;
  for (int k = 0; k <= depth; ++k, relative += level + "/") {
    tree_.file(relative + "f.jpg", "");
    tree_.file(relative + "z/g.jpg", "");
  }

  std::vector<std::string> expected;
  std::string folder = root_;
  for (int k = 0; k <= depth; ++k, folder += level + "/") expected.push_back(folder + "f.jpg");
  std::vector<std::string> upward;
  folder = root_;
  for (int k = 0; k <= depth; ++k, folder += level + "/") upward.push_back(folder + "z/g.jpg");
  expected.insert(expected.end(), upward.rbegin(), upward.rend());
  ASSERT_GT(expected[depth].size(), 4096u);

  const std::size_t descriptors = OpenDescriptors();
  const Walked walked = Walk(root_);
  EXPECT_TRUE(walked.completed);
  EXPECT_EQ(walked.found, expected);
  EXPECT_EQ(OpenDescriptors(), descriptors);
}

}  // namespace
}  // namespace zorvane
