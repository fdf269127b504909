// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's runs, driven through the real window as a user drives it: the search from
// the click on "&Buscar" to the filled and painted list, "Selecionar Tudo" up to the repainted
// list, and the rename run from the click on "&Iniciar" until the events it left are handled.
// Message boxes go to a recorder, so nothing waits on a modal loop; the window keeps its
// default run intervals.
//
//   window_bench [--benchmark_*]   trees under $ZORVANE_BENCH_DIR (default /tmp/zorvane-bench),
//                                  built by bench/make_trees.py
//
// Benchmarks, for each tree that is there: first_search/<tree> (tree-100k, tree-1m, jpg-10k,
// jpg-1m; one repetition per fresh process, see BM_FirstSearch), search/tree-100k,
// search/tree-1m, select_all/<same>, space_selected/<same> (the space bar over every entry,
// selected with Ctrl+A), rename/rename-100x1000, rename/flat-100k, preview/tree-100k,
// preview/rename-100x1000, preview/flat-100k (the two rename trees: 100,000 files listed and
// checked), order_by_date/photos-10k. Every figure has its anchor measured in the same
// repetition. Counters:
//   bare_ms         search, first_search: the bare readdir loop over the same tree (bare_walk.h);
//                   rename: the bare renameat2 loop over a copy of the same tree (bare-*); each
//                   run in the same repetition, before or after the window's run in turn
//   vs_bare         the figure over bare_ms
//   max_gap_ms      longest time between two moments the window handled events, from the click
//                   to the end; first_gap_ms and last_gap_ms are the gaps at either end;
//                   max_gap_cpu_ms the most processor time the thread used within one gap;
//                   idle_gap_ms the longest gap of the idle window over as long as the run
//                   took, measured right after it: the anchor
//   held_bytes_per_file, peak_bytes_per_file, path_bytes_per_file, page_faults
//                   first_search: see BM_FirstSearch
//   search_ms       select_all, preview: the search that listed the files, timed as
//                   search/<tree> is, in the same repetition just before: the anchor
//   vs_search       select_all, preview: the figure over search_ms
//   plan_ms         preview: the plan alone (PreviewRenameRun over a SimulatedDisk listing
//                   ahead, as the window runs it), outside the window, in the same
//                   repetition; the rest of the time is the window's
//   problems        preview: the rows the window showed as problems (0 on these trees)
//
// preview/<tree> is timed from the trigger of "Pré-visualizar novos nomes..." (F2) with every
// entry checked until the preview window is shown, exposed and painted.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "bare_rename.h"
#include "bare_walk.h"
#include "core/rename_preview.h"
#include "core/simulated_disk.h"
#include "core/target_name.h"
#include "window_driver.h"

namespace {

using bench::Clock;
using bench::Driver;
using bench::Seconds;

// The run's gaps, and the longest gap of the idle window over as long as the run took.
void SetGapCounters(benchmark::State& state, const bench::GapProbe::Gaps& gaps,
                    const bench::GapProbe::Gaps& idle) {
  state.counters["idle_gap_ms"] = idle.longest;
  state.counters["max_gap_ms"] = gaps.longest;
  state.counters["max_gap_cpu_ms"] = gaps.longestCpu;
  state.counters["first_gap_ms"] = gaps.first;
  state.counters["last_gap_ms"] = gaps.last;
}

// Per listed file: the bytes of its path (without the NUL that ends it).
double PathBytesPerFile(const auto& found) {
  double bytes = 0;
  for (const auto& path : found) bytes += static_cast<double>(path.size());
  return found.empty() ? 0 : bytes / static_cast<double>(found.size());
}

// Runs `figure` and the bare readdir loop over `tree`, in the order `bareFirst` says; returns
// the loop's seconds.
double WithBareWalk(bool bareFirst, const std::string& tree, const std::function<void()>& figure) {
  double bareSeconds = 0;
  auto bare = [&] {
    const auto start = Clock::now();
    benchmark::DoNotOptimize(bench::BareWalk(tree));
    bareSeconds = Seconds(Clock::now() - start);
  };
  if (bareFirst) bare();
  figure();
  if (!bareFirst) bare();
  return bareSeconds;
}

// The search once the caches are warm, against the bare readdir loop over the same tree in the
// same repetition; the two take turns at going first.
void BM_Search(benchmark::State& state, const std::string& tree) {
  Driver& d = Driver::Get();
  d.Search(tree);  // once untimed, so that every timed search finds the caches warm
  static int turn = 0;
  const bool bareFirst = turn++ % 2 == 1;
  bench::GapProbe probe;
  bench::GapProbe::Gaps gaps, idle;
  double bareSeconds = 0;
  double searchSeconds = 0;
  for (auto _ : state) {
    d.Fill(tree, QStringLiteral("jpg"), QStringLiteral("r"));
    bareSeconds = WithBareWalk(bareFirst, tree, [&] {
      probe.Start();
      const auto start = Clock::now();
      d.Click(d.child("br_iniciar"));
      d.PaintList();
      searchSeconds = Seconds(Clock::now() - start);
      gaps = probe.Stop();
      idle = probe.Idle(searchSeconds);
    });
    state.SetIterationTime(searchSeconds);
  }
  const std::size_t files = d.window().foundFiles().size();
  if (files == 0) state.SkipWithError("nothing found");
  state.counters["files"] = static_cast<double>(files);
  state.counters["bare_ms"] = bareSeconds * 1000.0;
  state.counters["vs_bare"] = searchSeconds / bareSeconds;
  SetGapCounters(state, gaps, idle);
}

// A person's first search after starting the program: run once in a fresh process, whose
// window was just shown and is idle. The bare readdir loop over the same tree runs in the same
// process, before the search when ZORVANE_BENCH_BARE_FIRST=1, else after it. Memory counters,
// beyond the bytes of the listed paths themselves:
//   held_bytes_per_file  heap the window holds once the search is done, over what it held idle
//                        with its fields filled
//   peak_bytes_per_file  peak resident memory from the click to the painted list, over what was
//                        resident at the click
// With ZORVANE_BENCH_CODE_RESIDENT=1 every mapped file is made resident before the search (see
// MakeMappedFilesResident), so that the peak leaves out the code the search runs for the first
// time; the memory rows are run so, the first search's time without it.
void BM_FirstSearch(benchmark::State& state, const std::string& tree) {
  static bool ran = false;
  if (ran) {
    state.SkipWithError("a first search runs once per process: one repetition per process");
    for (auto _ : state) {
    }
    return;
  }
  ran = true;
  Driver& d = Driver::Get();
  const char* order = std::getenv("ZORVANE_BENCH_BARE_FIRST");
  const bool bareFirst = order != nullptr && std::string(order) == "1";
  d.Fill(tree, QStringLiteral("jpg"), QStringLiteral("r"));
  const double heldBefore = bench::HeldHeapBytes();
  const char* codeResident = std::getenv("ZORVANE_BENCH_CODE_RESIDENT");
  if (codeResident != nullptr && std::string(codeResident) == "1") {
    bench::MakeMappedFilesResident();
  }
  double heldAfter = 0;
  long peakKib = 0;
  double searchSeconds = 0;
  double bareSeconds = 0;
  long faults = 0;
  for (auto _ : state) {
    bareSeconds = WithBareWalk(bareFirst, tree, [&] {
      const long residentBefore = bench::RestartPeakRss();
      const long faultsBefore = bench::MinorFaults();
      const auto start = Clock::now();
      d.Click(d.child("br_iniciar"));
      d.PaintList();
      searchSeconds = Seconds(Clock::now() - start);
      faults = bench::MinorFaults() - faultsBefore;
      peakKib = bench::PeakRssKib() - residentBefore;
      heldAfter = bench::HeldHeapBytes();
    });
    state.SetIterationTime(searchSeconds);
  }
  const auto& found = d.window().foundFiles();
  if (found.empty()) {
    state.SkipWithError("nothing found");
    return;
  }
  const auto files = static_cast<double>(found.size());
  const double pathBytes = PathBytesPerFile(found);
  state.counters["files"] = files;
  state.counters["bare_ms"] = bareSeconds * 1000.0;
  state.counters["vs_bare"] = searchSeconds / bareSeconds;
  state.counters["bare_first"] = bareFirst ? 1 : 0;
  state.counters["page_faults"] = static_cast<double>(faults);
  state.counters["path_bytes_per_file"] = pathBytes;
  state.counters["held_bytes_per_file"] = (heldAfter - heldBefore) / files - pathBytes;
  state.counters["peak_bytes_per_file"] = static_cast<double>(peakKib) * 1024.0 / files - pathBytes;
}

// "Selecionar Tudo" from the click to the repainted list, against the search that listed the
// entries, in the same repetition.
void BM_SelectAll(benchmark::State& state, const std::string& tree) {
  Driver& d = Driver::Get();
  auto* all = d.child<QCheckBox>("sel_tudo");
  double searchSeconds = 0;
  double selectSeconds = 0;
  for (auto _ : state) {
    searchSeconds = d.TimedSearch(tree);
    d.SetSelectAll(false);
    const auto start = Clock::now();
    d.Click(all);
    d.PaintList();
    selectSeconds = Seconds(Clock::now() - start);
    state.SetIterationTime(selectSeconds);
  }
  const auto rows = static_cast<std::int32_t>(d.window().foundFiles().size());
  if (rows == 0 || d.window().checkedCount() != rows) {
    state.SkipWithError("not every entry got checked");
  }
  state.counters["files"] = rows;
  state.counters["search_ms"] = searchSeconds * 1000.0;
  state.counters["vs_search"] = selectSeconds / searchSeconds;
}

// The space bar over every entry of the list, all selected (Ctrl+A): the same pass as
// "Selecionar Tudo", from the key to the repainted list.
void BM_SpaceOverSelection(benchmark::State& state, const std::string& tree) {
  Driver& d = Driver::Get();
  const auto& found = d.window().foundFiles();
  if (found.empty() || !found.front().starts_with(tree + "/")) d.Search(tree);
  d.SetSelectAll(false);
  auto* list = d.child<QListView>("lista_arquivos");
  list->setCurrentIndex(list->model()->index(0, 0));
  list->selectAll();
  auto space = [list] {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(list, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(list, &release);
  };
  const auto rows = static_cast<std::int32_t>(found.size());
  for (auto _ : state) {
    if (d.window().checkedCount() != 0) space();  // back to none checked, untimed
    d.Idle();
    const auto start = Clock::now();
    space();
    d.PaintList();
    state.SetIterationTime(Seconds(Clock::now() - start));
  }
  if (d.window().checkedCount() != rows) state.SkipWithError("not every entry got checked");
  state.counters["files"] = rows;
}

// Gives every file of the window's last run its name from before the run.
bool RenameBack(const zorvane::PathList& found, const std::string& prefix) {
  const auto count = static_cast<std::int64_t>(found.size());
  bool ok = true;
  for (std::int64_t i = 0; i < count; ++i) {
    const std::string_view source = found[static_cast<std::size_t>(i)];
    const std::string target = zorvane::TargetName(source, prefix, i + 1, count);
    if (renameat2(AT_FDCWD, target.c_str(), AT_FDCWD, source.data(), RENAME_NOREPLACE) != 0) {
      ok = false;
    }
  }
  return ok;
}

void BM_Rename(benchmark::State& state, const std::string& tree, const std::string& bareTree) {
  Driver& d = Driver::Get();
  const std::size_t files = d.Search(tree);
  d.SetSelectAll(true);
  const std::vector<bench::BareFolder> bare = bench::ListBareTree(bareTree);
  std::size_t bareFiles = 0;
  for (const bench::BareFolder& folder : bare) bareFiles += folder.names.size();
  if (files == 0 || d.window().checkedCount() != static_cast<std::int32_t>(files) ||
      bareFiles != files) {
    state.SkipWithError("the trees are not whole: run make_trees.py");
    return;
  }
  // Whichever runs second may pay for the first one's file system work; they take turns.
  static int turn = 0;
  const bool bareFirst = turn++ % 2 == 1;
  double bareSeconds = 0;
  auto runBare = [&] {
    const auto start = Clock::now();
    const std::size_t failed = bench::BareRenameAll(bare, false);
    bareSeconds = Seconds(Clock::now() - start);
    return failed == 0 && bench::BareRenameAll(bare, true) == 0;
  };
  bench::GapProbe probe;
  bench::GapProbe::Gaps gaps, idle;
  const char* error = nullptr;
  for (auto _ : state) {
    if (bareFirst && !runBare()) {
      error = "the bare loop failed: rebuild the trees with make_trees.py";
      break;
    }
    d.Idle();
    d.messages().texts.clear();
    probe.Start();
    const auto start = Clock::now();
    d.Click(d.child("bt_renomear"));
    QCoreApplication::processEvents();
    const double seconds = Seconds(Clock::now() - start);
    state.SetIterationTime(seconds);
    gaps = probe.Stop();
    idle = probe.Idle(seconds);
    const bool done =
        d.messages().texts == QStringList{QString::fromUtf8(zorvane::texts::kRenameDone)};
    if (!RenameBack(d.window().foundFiles(), "r") || !done) {
      error = "the run did not rename every file, or they could not be renamed back";
      break;
    }
    if (!bareFirst && !runBare()) {
      error = "the bare loop failed: rebuild the trees with make_trees.py";
      break;
    }
  }
  if (error) {
    state.SkipWithError(error);
    return;
  }
  state.counters["files"] = static_cast<double>(files);
  state.counters["bare_ms"] = bareSeconds * 1000.0;
  SetGapCounters(state, gaps, idle);
}

// Waits (handing events to Qt) for the preview window to be up and exposed, paints it at once
// and closes it; `opened` is then the moment it was painted.
void ClosePreviewOncePainted(Clock::time_point& opened, int& rows, int& problems) {
  QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr || modal->windowHandle() == nullptr || !modal->windowHandle()->isExposed()) {
    QTimer::singleShot(0, [&] { ClosePreviewOncePainted(opened, rows, problems); });
    return;
  }
  modal->repaint();
  opened = Clock::now();
  rows = modal->findChild<QTableView*>("tabela_nomes")->model()->rowCount();
  // "%1 arquivo(s) serão renomeados; %2 com problema."
  const QString summary = modal->findChild<QLabel*>("resumo")->text();
  problems = summary.section(QLatin1String("; "), 1).section(QLatin1Char(' '), 0, 0).toInt();
  modal->close();
}

// Each repetition searches the tree (timed as BM_Search times it), checks every entry, then
// times the preview: the search is the anchor, in the same repetition, on the same warm caches a
// person who searches and then previews has.
void BM_Preview(benchmark::State& state, const std::string& tree) {
  Driver& d = Driver::Get();
  QAction* preview = d.window().findChild<QAction*>("act_previsualizar");
  const zorvane::PathList& found = d.window().foundFiles();
  d.Search(tree);  // once untimed, as for BM_Search
  double searchSeconds = 0;
  double previewSeconds = 0;
  double planSeconds = 0;
  int rows = -1;
  int problems = -1;
  for (auto _ : state) {
    d.Fill(tree, QStringLiteral("jpg"), QStringLiteral("r"));
    auto start = Clock::now();
    d.Click(d.child("br_iniciar"));
    d.PaintList();
    searchSeconds = Seconds(Clock::now() - start);
    d.SetSelectAll(true);
    if (found.empty() || d.window().checkedCount() != static_cast<std::int32_t>(found.size())) {
      state.SkipWithError("nothing found, or not every entry got checked");
      return;
    }

    d.Idle();
    Clock::time_point opened{};
    QTimer::singleShot(0, [&] { ClosePreviewOncePainted(opened, rows, problems); });
    start = Clock::now();
    preview->trigger();  // returns once the window is closed
    previewSeconds = Seconds(opened - start);
    state.SetIterationTime(previewSeconds);

    // The plan alone, as the window runs it, for the share of the window's time it takes.
    start = Clock::now();
    const auto all = [](std::size_t) { return true; };
    zorvane::SimulatedDisk disk;
    disk.listAhead(found, all);
    const zorvane::RenamePreview plan =
        zorvane::PreviewRenameRun(disk, found, all, "r", static_cast<std::int64_t>(found.size()));
    planSeconds = Seconds(Clock::now() - start);
    benchmark::DoNotOptimize(plan.entries.data());
  }
  if (rows != static_cast<int>(found.size()) || problems != 0) {
    state.SkipWithError("the preview did not show every file as renamed");
    return;
  }
  state.counters["files"] = static_cast<double>(found.size());
  state.counters["problems"] = problems;
  state.counters["search_ms"] = searchSeconds * 1000.0;
  state.counters["plan_ms"] = planSeconds * 1000.0;
  state.counters["vs_search"] = previewSeconds / searchSeconds;
}

// "Ordenar pela data da foto" over photos made by photo_date_bench: from the trigger until the
// list shows the new order, with the longest time the window went without handling events.
void BM_OrderByDate(benchmark::State& state, const std::string& tree) {
  Driver& d = Driver::Get();
  if (d.Search(tree) == 0) {
    state.SkipWithError("no photos: run photo_date_bench once to make them");
    return;
  }
  auto* byDate = d.window().findChild<QAction*>("act_ordenar_data");
  auto* byName = d.window().findChild<QAction*>("act_ordenar_nome");
  bench::GapProbe probe;
  bench::GapProbe::Gaps gaps, idle;
  for (auto _ : state) {
    byName->trigger();
    d.Idle();
    probe.Start();
    const auto start = Clock::now();
    byDate->trigger();
    d.PaintList();
    const double seconds = Seconds(Clock::now() - start);
    state.SetIterationTime(seconds);
    gaps = probe.Stop();
    idle = probe.Idle(seconds);
  }
  state.counters["files"] = static_cast<double>(d.window().foundFiles().size());
  SetGapCounters(state, gaps, idle);
}

QtMessageHandler previousHandler = nullptr;

// The offscreen platform warns each time the select-all window is raised; nothing to act on.
void DropRaiseWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text.contains(QLatin1String("does not support raise()"))) return;
  if (previousHandler) previousHandler(type, context, text);
}

}  // namespace

int main(int argc, char** argv) {
  previousHandler = qInstallMessageHandler(DropRaiseWarnings);
  QApplication app(argc, argv);
  zorvane::MainWindow::configureApplication(app);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  const char* env = std::getenv("ZORVANE_BENCH_DIR");
  const std::string base = std::string(env && *env ? env : "/tmp/zorvane-bench") + "/";
  auto exists = [&](const char* name) { return std::filesystem::is_directory(base + name); };
  auto add = [](const std::string& name, auto function, auto... trees) {
    benchmark::RegisterBenchmark(name.c_str(), function, trees...)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  };
  for (const char* tree : {"tree-100k", "tree-1m", "jpg-10k", "jpg-1m"}) {
    if (exists(tree)) add(std::string("first_search/") + tree, BM_FirstSearch, base + tree);
  }
  for (const char* tree : {"tree-100k", "tree-1m"}) {
    if (!exists(tree)) continue;
    add(std::string("search/") + tree, BM_Search, base + tree);
    add(std::string("select_all/") + tree, BM_SelectAll, base + tree);
    add(std::string("space_selected/") + tree, BM_SpaceOverSelection, base + tree);
  }
  for (const char* tree : {"rename-100x1000", "flat-100k"}) {
    const std::string bare = std::string("bare-") + tree;
    if (exists(tree) && exists(bare.c_str())) {
      add(std::string("rename/") + tree, BM_Rename, base + tree, base + bare);
    }
  }
  for (const char* tree : {"photos-10k", "photos-10k-3mib"}) {
    if (exists(tree)) add(std::string("order_by_date/") + tree, BM_OrderByDate, base + tree);
  }
  // The preview of every file a search listed, against that search.
  for (const char* tree : {"tree-100k", "rename-100x1000", "flat-100k"}) {
    if (exists(tree)) add(std::string("preview/") + tree, BM_Preview, base + tree);
  }
  benchmark::RunSpecifiedBenchmarks();
  Driver::End();
  benchmark::Shutdown();
  return 0;
}
