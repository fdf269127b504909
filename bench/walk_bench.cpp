// SPDX-License-Identifier: GPL-3.0-or-later
// Walk speed against GNU find and a bare readdir loop, on a warm tree of a million entries.
//
//   walk_bench [TREE]   (default $ZORVANE_BENCH_DIR/tree-1m, $ZORVANE_BENCH_DIR being
//                        /tmp/zorvane-bench when not set)
//
// The tree is one bench/make_trees.py built (folders of files, a third named *.jpg or *.JPG).
// Each contender runs once to warm the caches, then REPEAT times in turn; the medians
// and their ratios are printed, in wall and in processor time, with the peak memory the walk adds.
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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

constexpr int kRepeat = 9;

std::size_t Walk(const std::string& root, std::vector<std::string>* found) {
  zorvane::FileSearch search;
  search.rootFolder = root;
  search.fileMasks = {"*.jpg"};
  search.subfolders = zorvane::Subfolders::Include;
  std::size_t count = 0;
  search.onFolderEntered = [](const std::string&) {};
  search.onProgress = [] {};
  search.onFileFound = [&](const std::string& path) {
    ++count;
    if (found) found->push_back(path);
  };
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

  // Same answer as find, or the comparison means nothing.
  const std::string listed = "/tmp/zorvane-walk-bench-find.txt";
  Find(root, listed.c_str());
  std::size_t findCount = 0;
  {
    std::ifstream in(listed);
    for (std::string line; std::getline(in, line);) ++findCount;
  }
  std::remove(listed.c_str());
  const std::size_t walkCount = Walk(root, nullptr);
  const std::size_t entries = bench::BareWalk(root);
  std::printf("entries listed %zu, matches: walk %zu, find %zu\n", entries, walkCount, findCount);
  if (walkCount != findCount) return 1;

  const long walkKib = PeakAddedKib([&] { Walk(root, nullptr); });
  std::vector<std::string> found;
  const long collectKib = PeakAddedKib([&] { Walk(root, &found); });
  std::size_t pathBytes = 0;
  for (const std::string& path : found) pathBytes += path.size();
  const std::size_t foundCount = found.size();
  found = {};

  std::vector<Times> walk, find, bare;
  for (int r = 0; r < kRepeat; ++r) {
    walk.push_back(Measure([&] { Walk(root, nullptr); }));
    find.push_back(Measure([&] { Find(root, "/dev/null"); }));
    bare.push_back(Measure([&] { bench::BareWalk(root); }));
  }
  for (double Times::*field : {&Times::wall, &Times::cpu}) {
    const double w = Median(walk, field), f = Median(find, field), b = Median(bare, field);
    std::printf("%s, medians of %d: walk %.3f s, find %.3f s, bare readdir %.3f s\n",
                field == &Times::wall ? "wall time" : "processor time", kRepeat, w, f, b);
    std::printf("  walk/find %.2f (goal <= 1.0), walk/bare %.2f (goal <= 1.5)\n", w / f, w / b);
  }
  std::printf(
      "peak memory added: walk alone %ld KiB (goal < 65536); collecting the %zu paths "
      "%ld KiB (%zu bytes of path text)\n",
      walkKib, foundCount, collectKib, pathBytes);
  return 0;
}
