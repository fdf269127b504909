// The floor for the rename run: a bare loop that gives every file of a tree a numbered name with
// renameat2(RENAME_NOREPLACE), one open handle per folder, nothing else. It runs on its own
// copies of the window benchmark's rename trees, and renames them back after each repetition.
//
//   rename_bench [--benchmark_*]   trees under $ZORVANE_BENCH_DIR (default /tmp/zorvane-bench):
//                                  bare_rename/bare-100x1000, bare_rename/bare-flat-100k
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>  // renameat2
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Folder {
  std::string path;
  std::vector<std::string> names;  // sorted, as the window lists them
};

// The files of `tree`: its subfolders' when it has any, else its own.
std::vector<Folder> ListTree(const std::string& tree) {
  std::vector<Folder> folders;
  std::vector<std::string> subfolders;
  Folder top{tree, {}};
  for (const auto& entry : std::filesystem::directory_iterator(tree)) {
    if (entry.is_directory()) {
      subfolders.push_back(entry.path().string());
    } else {
      top.names.push_back(entry.path().filename().string());
    }
  }
  std::sort(subfolders.begin(), subfolders.end());
  if (subfolders.empty()) folders.push_back(std::move(top));
  for (const std::string& sub : subfolders) {
    Folder folder{sub, {}};
    for (const auto& entry : std::filesystem::directory_iterator(sub)) {
      folder.names.push_back(entry.path().filename().string());
    }
    folders.push_back(std::move(folder));
  }
  for (Folder& folder : folders) std::sort(folder.names.begin(), folder.names.end());
  return folders;
}

// Renames every file to r<number>.jpg, numbered across the whole tree, or back when `back`.
// Returns the number of failed renames.
std::size_t RenameAll(const std::vector<Folder>& folders, bool back) {
  std::size_t failed = 0;
  long number = 0;
  char numbered[32];
  for (const Folder& folder : folders) {
    const int fd = open(folder.path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd == -1) return folder.names.size() + failed;
    for (const std::string& name : folder.names) {
      std::snprintf(numbered, sizeof numbered, "r%06ld.jpg", ++number);
      const char* from = back ? numbered : name.c_str();
      const char* to = back ? name.c_str() : numbered;
      if (renameat2(fd, from, fd, to, RENAME_NOREPLACE) != 0) ++failed;
    }
    close(fd);
  }
  return failed;
}

void BM_BareRename(benchmark::State& state, const std::string& tree) {
  const std::vector<Folder> folders = ListTree(tree);
  std::size_t files = 0;
  for (const Folder& folder : folders) files += folder.names.size();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const std::size_t failed = RenameAll(folders, false);
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (failed != 0 || RenameAll(folders, true) != 0) {
      state.SkipWithError("a rename failed: rebuild the trees with make_trees.py");
      break;
    }
  }
  state.counters["files"] = static_cast<double>(files);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const char* env = std::getenv("ZORVANE_BENCH_DIR");
  const std::string base = env && *env ? env : "/tmp/zorvane-bench";
  for (const char* tree : {"bare-100x1000", "bare-flat-100k"}) {
    if (!std::filesystem::is_directory(base + "/" + tree)) continue;
    benchmark::RegisterBenchmark((std::string("bare_rename/") + tree).c_str(), BM_BareRename,
                                 base + "/" + tree)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
