// SPDX-License-Identifier: GPL-3.0-or-later
// Another program saves files while a rename run goes on, on a real FUSE file system (bindfs:
// RENAME_NOREPLACE refused, hard links allowed), as an editor does: it writes the new version
// under another name and renames it over the old one. Whatever the moment, the latest version of
// every file must still exist after the run, under its old name or its new one.
//
// ZORVANE_RESAVE_FILES=N (600 by default) and ZORVANE_RESAVE_RUNS=R (1) make it bigger.
#include <QTest>
#include <atomic>
#include <cstdlib>
#include <random>
#include <set>
#include <thread>

#include "support/fuse_mount.h"
#include "support/scratch_folder.h"
#include "support/window_driver_client.h"

using namespace zorvane::test;

namespace {

std::size_t FromEnv(const char* name, std::size_t fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::strtoull(text, nullptr, 0) : fallback;
}

std::string NameOf(std::size_t i) {
  char name[32];
  std::snprintf(name, sizeof name, "IMG_%05zu.jpg", i);
  return name;
}

// Saves random files of the folder, each save a new version, until told to stop; keeps the
// latest content written to each name.
class Editor {
 public:
  Editor(std::string folder, std::size_t files) : folder_(std::move(folder)), latest_(files) {
    for (std::size_t i = 0; i < files; ++i) latest_[i] = NameOf(i) + " v0";
  }
  void run() {
    std::mt19937 rng(12345);
    std::uniform_int_distribution<std::size_t> pick(0, latest_.size() - 1);
    for (std::size_t version = 1; !stop_; ++version) {
      const std::size_t i = pick(rng);
      const std::string content = NameOf(i) + " v" + std::to_string(version);
      const std::string saving = folder_ + "/" + NameOf(i) + ".saving";
      FILE* out = std::fopen(saving.c_str(), "w");
      if (!out) continue;
      std::fputs(content.c_str(), out);
      std::fclose(out);
      if (std::rename(saving.c_str(), (folder_ + "/" + NameOf(i)).c_str()) == 0) {
        latest_[i] = content;
        ++saves_;
      }
    }
  }
  void stop() { stop_ = true; }
  const std::vector<std::string>& latest() const { return latest_; }
  std::size_t saves() const { return saves_; }

 private:
  std::string folder_;
  std::vector<std::string> latest_;
  std::atomic<bool> stop_{false};
  std::size_t saves_ = 0;
};

}  // namespace

class ReliabilityResaveTest : public QObject {
  Q_OBJECT
 private slots:
  void latestVersionOfEveryFileSurvivesTheRun();
};

void ReliabilityResaveTest::latestVersionOfEveryFileSurvivesTheRun() {
  FuseMount bindfs(FuseMount::Kind::Bindfs);
  if (!bindfs.skipReason().empty()) QSKIP(bindfs.skipReason().c_str());
  const std::size_t files = FromEnv("ZORVANE_RESAVE_FILES", 600);
  const std::size_t runs = FromEnv("ZORVANE_RESAVE_RUNS", 1);
  std::size_t saves = 0, changed = 0, renamed = 0;
  for (std::size_t r = 0; r < runs; ++r) {
    ScratchFolder tree(bindfs.path());
    for (std::size_t i = 0; i < files; ++i) tree.file(NameOf(i), NameOf(i) + " v0");
    DriverRequest request;
    request.folder = tree.root();
    request.extension = "jpg";
    request.prefix = "ferias";
    Editor editor(tree.root(), files);
    std::thread saving([&] { editor.run(); });
    const DriverRun run = RunWindowDriver(ZORVANE_WINDOW_DRIVER, ZORVANE_FAULT_SHIM, request);
    editor.stop();
    saving.join();
    QVERIFY2(run.ended, run.process.Describe().c_str());

    std::set<std::string> contents;
    for (const auto& [name, content] : tree.snapshot()) {
      if (content.starts_with("f:")) contents.insert(content.substr(2));
      if (name.starts_with("ferias")) ++renamed;
    }
    std::string lost;
    for (const std::string& latest : editor.latest()) {
      if (!contents.contains(latest)) lost += latest + "\n";
    }
    QVERIFY2(lost.empty(), ("latest versions lost:\n" + lost).c_str());
    saves += editor.saves();
    if (!run.runDetails.isEmpty()) {
      changed += static_cast<std::size_t>(run.runDetails.first().count("mudou durante"));
    }
  }
  qInfo(
      "%zu runs over %zu files on bindfs, %zu saves during the runs, %zu files renamed, %zu "
      "reported as changed during their rename, no latest version lost",
      runs, files, saves, renamed, changed);
}

QTEST_MAIN(ReliabilityResaveTest)
#include "reliability_resave_test.moc"
