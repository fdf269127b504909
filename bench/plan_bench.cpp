// SPDX-License-Identifier: GPL-3.0-or-later
// The rename plan and its undo over a real folder, through the no-replace rename component, each
// timed against a bare renameat2 loop over the same number of files in the same repetition (the
// two take turns at going first):
//   plain   100,000 files whose new names are free
//   chain   a new file at the head of a numbered set of 100,000: every new name is held by the
//           next file of the run, and the whole set moves from its free end
//   undo    taking the plain run back, latest rename first
//
//   plan_bench [FILES] [REPETITIONS]   in $ZORVANE_BENCH_DIR/plan (default /tmp/zorvane-bench)
// Prints one line per figure: name, median ms, bare median ms, ratio.
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/rename_run_plan.h"
#include "core/target_name.h"
#include "core/undo_run.h"
#include "platform/no_replace_rename.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

std::string Numbered(const char* prefix, long number, int width) {
  char name[64];
  std::snprintf(name, sizeof name, "%s%0*ld.jpg", prefix, width, number);
  return name;
}

void Make(const std::string& folder, const std::vector<std::string>& names) {
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  for (const std::string& name : names) {
    const int fd = open((folder + name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd == -1) std::abort();
    close(fd);
  }
}

// The floor: each name to its new one, one open folder handle, nothing else.
double Bare(const std::string& folder, const std::vector<std::string>& from,
            const std::vector<std::string>& to) {
  const int fd = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  const auto start = Clock::now();
  for (std::size_t i = 0; i < from.size(); ++i) {
    renameat2(fd, from[i].c_str(), fd, to[i].c_str(), RENAME_NOREPLACE);
  }
  const double ms = Ms(Clock::now() - start);
  for (std::size_t i = from.size(); i-- > 0;) {
    renameat2(fd, to[i].c_str(), fd, from[i].c_str(), RENAME_NOREPLACE);
  }
  close(fd);
  return ms;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Figure {
  std::vector<double> ours, bare;
};

void Print(const char* name, const Figure& f) {
  const double ours = Median(f.ours), bare = Median(f.bare);
  std::printf("%-6s %9.1f ms  bare %9.1f ms  ratio %.2f\n", name, ours, bare, ours / bare);
}

}  // namespace

int main(int argc, char** argv) {
  const long files = argc > 1 ? std::atol(argv[1]) : 100000;
  const int repetitions = argc > 2 ? std::atoi(argv[2]) : 5;
  const char* base = std::getenv("ZORVANE_BENCH_DIR");
  const std::string folder = std::string(base && *base ? base : "/tmp/zorvane-bench") + "/plan/";
  const int width = static_cast<int>(std::to_string(files + 1).size());

  // Plain and undo: IMG names to free p-names. Chain: a.jpg and r<1..files> to r<1..files+1>.
  std::vector<std::string> plainFrom, plainTo, chainFrom{"a.jpg"}, chainTo;
  for (long i = 1; i <= files; ++i) {
    plainFrom.push_back(Numbered("IMG_", i, width));
    plainTo.push_back(Numbered("p", i, width));
    chainFrom.push_back(Numbered("r", i, width));
  }
  for (long i = 1; i <= files + 1; ++i) chainTo.push_back(Numbered("r", i, width));

  Figure plain, chain, undo;
  zorvane::NoReplaceRename disk;
  for (int r = 0; r < repetitions; ++r) {
    const bool bareFirst = r % 2 == 1;
    // Plain run, then its undo. The bare loops move the files and back, leaving them as found.
    Make(folder, plainFrom);
    std::vector<std::string> sources;
    for (const std::string& name : plainFrom) sources.push_back(folder + name);
    const std::vector<std::string> undoFrom(plainTo.rbegin(), plainTo.rend());
    const std::vector<std::string> undoTo(plainFrom.rbegin(), plainFrom.rend());
    if (bareFirst) plain.bare.push_back(Bare(folder, plainFrom, plainTo));
    zorvane::RenameRunPlan plan(disk, sources, [](std::size_t) { return true; });
    auto start = Clock::now();
    for (std::size_t i = 0; i < sources.size(); ++i) plan.renameEntry(i, folder + plainTo[i]);
    while (plan.renameNextPostponed()) {
    }
    plain.ours.push_back(Ms(Clock::now() - start));
    if (!plan.failures().empty()) std::abort();
    zorvane::UndoRecord record = plan.takeUndoRecord();
    if (bareFirst) undo.bare.push_back(Bare(folder, undoFrom, undoTo));
    zorvane::UndoRun back(disk, record);
    start = Clock::now();
    while (back.step()) {
    }
    undo.ours.push_back(Ms(Clock::now() - start));
    if (!back.failures().empty()) std::abort();
    if (!bareFirst) {
      plain.bare.push_back(Bare(folder, plainFrom, plainTo));
      Bare(folder, plainFrom, plainTo);  // warm, as the run left the folder for its undo
      const int fd = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
      for (std::size_t i = 0; i < plainFrom.size(); ++i) {
        renameat2(fd, plainFrom[i].c_str(), fd, plainTo[i].c_str(), RENAME_NOREPLACE);
      }
      close(fd);
      undo.bare.push_back(Bare(folder, undoFrom, undoTo));
    }

    // The chain.
    Make(folder, chainFrom);
    sources.clear();
    for (const std::string& name : chainFrom) sources.push_back(folder + name);
    // The bare loop cannot move a chain from its head; it moves the same number of files to free
    // names, which is what the chain costs at best.
    std::vector<std::string> freeNames;
    for (std::size_t i = 0; i < chainFrom.size(); ++i) freeNames.push_back(Numbered("q", i, width));
    if (bareFirst) chain.bare.push_back(Bare(folder, chainFrom, freeNames));
    {
      zorvane::RenameRunPlan chainPlan(disk, sources, [](std::size_t) { return true; });
      start = Clock::now();
      for (std::size_t i = 0; i < sources.size(); ++i) {
        chainPlan.renameEntry(i, folder + chainTo[i]);
      }
      while (chainPlan.renameNextPostponed()) {
      }
      chain.ours.push_back(Ms(Clock::now() - start));
      if (!chainPlan.failures().empty()) std::abort();
    }
    if (!bareFirst) {
      Make(folder, chainFrom);
      chain.bare.push_back(Bare(folder, chainFrom, freeNames));
    }
  }
  std::filesystem::remove_all(folder);
  std::printf("%ld files, %d repetitions, medians\n", files, repetitions);
  Print("plain", plain);
  Print("chain", chain);
  Print("undo", undo);
  return 0;
}
