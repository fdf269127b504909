// SPDX-License-Identifier: GPL-3.0-or-later
// Walk speed against a bare readdir loop, on a warm tree of a million entries.
//
//   walk_bench [TREE]   (default $ZORVANE_BENCH_DIR/tree-1m, $ZORVANE_BENCH_DIR being
//                        /tmp/zorvane-bench when not set)
//
// The tree is one bench/make_trees.py built (folders of files, a third named *.jpg or *.JPG), or
// any folder holding a .complete marker. GNU find runs once, untimed, to check that the walk
// finds the same files. Then one search (kept for every repetition, as the window keeps its own)
// and the bare loop run once to warm the caches, and REPEAT times in turn, the one first in a
// repetition going second in the next. Each repetition's wall times are printed, then the
// medians, their ratio and the spread, in wall and in processor time, with the peak memory a
// search adds.
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bare_walk.h"
#include "bench_times.h"
#include "core/file_search.h"

extern char** environ;

namespace {

constexpr int kRepeat = 15;

// Sets `search` up as the window would for "*.jpg" with subfolders, its handlers doing nothing
// but count (and keep the paths when `found` is given).
void Prepare(zorvane::FileSearch& search, const std::string& root, std::size_t& count,
             std::vector<std::string>* found) {
  search.rootFolder = root;
  search.fileMasks = {"*.jpg"};
  search.subfolders = zorvane::Subfolders::Include;
  search.onFolderEntered = [](const std::string&) {};
  search.onProgress = [] {};
  search.onFileFound = [&count, found](const std::string& path) {
    ++count;
    if (found) found->push_back(path);
  };
}

// One search in a search of its own, as the first one of a window.
std::size_t FreshWalk(const std::string& root, std::vector<std::string>* found) {
  zorvane::FileSearch search;
  std::size_t count = 0;
  Prepare(search, root, count, found);
  search.run();
  return count;
}

// Runs find with its output going to `out` (a path), and returns its exit status.
int Find(const std::string& root, const char* out) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const char* argv[] = {"find", root.c_str(), "-iname", "*.jpg", nullptr};
  pid_t pid;
  int status = -1;
  if (posix_spawnp(&pid, "find", &actions, nullptr, const_cast<char**>(argv), environ) == 0) {
    waitpid(pid, &status, 0);
  }
  posix_spawn_file_actions_destroy(&actions);
  return status;
}

long StatusKib(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::size_t length = std::strlen(field);
  while (std::getline(status, line)) {
    if (line.compare(0, length, field) == 0) return std::atol(line.c_str() + length + 1);
  }
  return -1;
}

// Peak memory added by `run`, in KiB: the peak is reset to the current size first.
long PeakAddedKib(const std::function<void()>& run) {
  std::ofstream("/proc/self/clear_refs") << "5";
  const long before = StatusKib("VmRSS");
  run();
  return StatusKib("VmHWM") - before;
}

double Lowest(const std::vector<double>& values) {
  return *std::min_element(values.begin(), values.end());
}
double Highest(const std::vector<double>& values) {
  return *std::max_element(values.begin(), values.end());
}

}  // namespace

int main(int argc, char** argv) {
  const char* benchDir = std::getenv("ZORVANE_BENCH_DIR");
  std::string root =
      std::string(benchDir != nullptr ? benchDir : "/tmp/zorvane-bench") + "/tree-1m";
  if (argc > 1) root = argv[1];
  if (access((root + "/.complete").c_str(), F_OK) != 0) {
    std::fprintf(stderr, "%s is not a whole tree: build it with bench/make_trees.py\n",
                 root.c_str());
    return 1;
  }

  // Same answer as find, or the comparison means nothing. find is not timed: it spends its time
  // folding case under the locale, which says nothing of how fast a walk can be.
  const std::string listed = "/tmp/zorvane-walk-bench-find.txt";
  Find(root, listed.c_str());
  std::size_t findCount = 0;
  {
    std::ifstream in(listed);
    for (std::string line; std::getline(in, line);) ++findCount;
  }
  std::remove(listed.c_str());
  const std::size_t walkCount = FreshWalk(root, nullptr);
  const std::size_t entries = bench::BareWalk(root);
  std::printf("entries listed %zu, matches: walk %zu, find %zu\n", entries, walkCount, findCount);
  if (walkCount != findCount) return 1;

  const long walkKib = PeakAddedKib([&] { FreshWalk(root, nullptr); });
  std::vector<std::string> found;
  const long collectKib = PeakAddedKib([&] { FreshWalk(root, &found); });
  std::size_t pathBytes = 0;
  for (const std::string& path : found) pathBytes += path.size();
  const std::size_t foundCount = found.size();
  found = {};

  zorvane::FileSearch search;
  std::size_t count = 0;
  Prepare(search, root, count, nullptr);
  const auto walk = [&] {
    count = 0;
    search.run();
  };
  const auto bare = [&] { bench::BareWalk(root); };
  walk();
  bare();
  std::vector<Times> walkTimes, bareTimes;
  for (int r = 0; r < kRepeat; ++r) {
    if (r % 2 == 0) {
      walkTimes.push_back(Measure(walk));
      bareTimes.push_back(Measure(bare));
    } else {
      bareTimes.push_back(Measure(bare));
      walkTimes.push_back(Measure(walk));
    }
    std::printf("rep %d walk_ms %.1f bare_ms %.1f\n", r + 1, walkTimes.back().wall * 1000,
                bareTimes.back().wall * 1000);
  }
  if (count != walkCount) return 1;

  for (double Times::*field : {&Times::wall, &Times::cpu}) {
    std::vector<double> w, b, ratio;
    for (int r = 0; r < kRepeat; ++r) {
      w.push_back(walkTimes[r].*field);
      b.push_back(bareTimes[r].*field);
      ratio.push_back(w.back() / b.back());
    }
    const double wm = MedianOf(w), bm = MedianOf(b);
    std::printf("%s, medians of %d: walk %.3f s, bare readdir %.3f s\n",
                field == &Times::wall ? "wall time" : "processor time", kRepeat, wm, bm);
    std::printf("  walk/bare %.2f (goal <= 1.15); spread: walk %.3f-%.3f s, bare %.3f-%.3f s, "
                "walk/bare per repetition %.2f-%.2f (median %.2f)\n",
                wm / bm, Lowest(w), Highest(w), Lowest(b), Highest(b), Lowest(ratio),
                Highest(ratio), MedianOf(ratio));
  }
  std::printf(
      "peak memory added: walk alone %ld KiB (goal < 65536); collecting the %zu paths "
      "%ld KiB (%zu bytes of path text)\n",
      walkKib, foundCount, collectKib, pathBytes);
  return 0;
}
