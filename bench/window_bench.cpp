// The main window's runs, driven through the real window as a user drives it: the search from
// the click on "&Buscar" to the filled and painted list, "Selecionar Tudo" up to the repainted
// list, and the rename run from the click on "&Iniciar" to the handled end. Message boxes go to
// a recorder, so nothing waits on a modal loop; the run intervals are the window's defaults.
//
//   window_bench [--benchmark_*]   trees under $ZORVANE_BENCH_DIR (default /tmp/zorvane-bench),
//                                  built by bench/make_trees.py
//
// Benchmarks, one per tree found: search/tree-*, select_all/tree-*, rename/rename-100x1000,
// rename/flat-100k. Counters:
//   max_gap_ms      longest time between two moments the window handled events (a 1 ms timer
//                   only fires when the run hands events to Qt), from the click to the end;
//                   first_gap_ms and last_gap_ms are the gaps at the start and at the end
//   bytes_per_file  search only: peak memory (ru_maxrss) above the idle window's peak, per
//                   listed file; the idle peak is taken before the first search of the process
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdio.h>  // renameat2
#include <sys/resource.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPixmap>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/target_name.h"
#include "ui/frm_rename.h"

namespace {

using Clock = std::chrono::steady_clock;
using zorvane::Tform_rename;

// Service doubles: record, never show anything modal.
class RecordingMessages final : public zorvane::MessageBoxes {
 public:
  void Warning(QWidget*, const QString& text, const QString&) override { texts << text; }
  QStringList texts;
};
class CancellingFolderPicker final : public zorvane::FolderPicker {
 public:
  std::optional<QString> ChooseFolder(QWidget*, const zorvane::FolderDialogSettings&) override {
    return std::nullopt;
  }
};
class RefusingUrlOpener final : public zorvane::UrlOpener {
 public:
  bool Open(const QUrl&) override { return false; }
};
class PlainIconLookup final : public zorvane::IconLookup {
 public:
  QPixmap SmallIconFor(const QString&) override {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::gray);
    return pixmap;
  }
};

long PeakRssKib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Timestamps of a 1 ms timer: it fires only when the event loop (or a run handing events to Qt)
// gets to it, so the longest distance between two stamps is the longest time nothing was
// handled.
class GapProbe {
 public:
  GapProbe() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(1);
    QObject::connect(&timer_, &QTimer::timeout, [this] { stamps_.push_back(Clock::now()); });
    stamps_.reserve(1 << 16);
  }
  void Start() {
    stamps_.clear();
    stamps_.push_back(Clock::now());
    timer_.start();
  }
  struct Gaps {
    double longest = 0;  // milliseconds, anywhere from Start() to Stop()
    double first = 0;    // from Start() to the first firing: the run's set-up
    double last = 0;     // from the last firing to Stop(): the run's end and the paint
  };
  /// Stops the probe and measures the gaps between Start(), each firing and now.
  Gaps Stop() {
    timer_.stop();
    stamps_.push_back(Clock::now());
    Gaps gaps;
    for (std::size_t i = 1; i < stamps_.size(); ++i) {
      gaps.longest = std::max(gaps.longest, Seconds(stamps_[i] - stamps_[i - 1]) * 1000.0);
    }
    gaps.first = Seconds(stamps_[1] - stamps_[0]) * 1000.0;
    gaps.last = Seconds(stamps_.back() - stamps_[stamps_.size() - 2]) * 1000.0;
    return gaps;
  }

 private:
  QTimer timer_;
  std::vector<Clock::time_point> stamps_;
};

// The one window of the process, shown and idle before any benchmark runs.
class Driver {
 public:
  /// The window, created on first use; End() closes it, before the application goes.
  static Driver& Get() {
    if (!instance_) instance_.reset(new Driver);
    return *instance_;
  }
  static void End() { instance_.reset(); }

  Tform_rename& window() { return *window_; }
  template <typename T = QWidget>
  T* child(const char* name) {
    return window_->findChild<T*>(QString::fromLatin1(name));
  }
  long idlePeakKib() const { return idlePeakKib_; }
  RecordingMessages& messages() { return messages_; }

  void Fill(const std::string& folder, const QString& extension, const QString& prefix) {
    child<QLineEdit>("diretorio")->setText(QString::fromStdString(folder));
    child<QLineEdit>("extensao")->setText(extension);
    child<QLineEdit>("prefixo")->setText(prefix);
    child<QCheckBox>("check_subdir")->setChecked(true);
    Idle();
  }

  /// Lets the event loop block once, the moment the availability rules run.
  void Idle() {
    QEventLoop loop;
    QTimer::singleShot(5, &loop, &QEventLoop::quit);
    loop.exec();
  }

  /// A left click in the middle of `widget`, as the user makes it; returns when the handler has.
  void Click(QWidget* widget) {
    const QPointF local(widget->width() / 2.0, widget->height() / 2.0);
    const QPointF global = widget->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
  }

  /// Lets Qt handle what the run left pending (the list's layout, the update requests), then
  /// paints the file list at once.
  void PaintList() {
    QCoreApplication::processEvents();
    child<QListView>("lista_arquivos")->viewport()->repaint();
  }

  /// Searches `tree` for *.jpg; returns the number of files listed.
  std::size_t Search(const std::string& tree) {
    Fill(tree, QStringLiteral("jpg"), QStringLiteral("r"));
    Click(child("br_iniciar"));
    PaintList();
    return window_->foundFiles().size();
  }

  /// Makes "Selecionar Tudo" show `checked`, with a click when it does not.
  void SetSelectAll(bool checked) {
    auto* all = child<QCheckBox>("sel_tudo");
    if (all->isChecked() != checked) Click(all);
    Idle();
  }

 private:
  Driver() {
    window_ =
        std::make_unique<Tform_rename>(zorvane::Services{&messages_, &folders_, &urls_, &icons_});
    window_->show();
    QElapsedTimer waited;
    waited.start();
    while (!window_->windowHandle()->isExposed() && waited.elapsed() < 5000) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    Idle();
    idlePeakKib_ = PeakRssKib();
  }

  RecordingMessages messages_;
  CancellingFolderPicker folders_;
  RefusingUrlOpener urls_;
  PlainIconLookup icons_;
  std::unique_ptr<Tform_rename> window_;
  long idlePeakKib_ = 0;
  static std::unique_ptr<Driver> instance_;
};
std::unique_ptr<Driver> Driver::instance_;

void SetGapCounters(benchmark::State& state, const GapProbe::Gaps& gaps) {
  state.counters["max_gap_ms"] = gaps.longest;
  state.counters["first_gap_ms"] = gaps.first;
  state.counters["last_gap_ms"] = gaps.last;
}

std::string BenchDir() {
  const char* env = std::getenv("ZORVANE_BENCH_DIR");
  return env && *env ? env : "/tmp/zorvane-bench";
}

void BM_Search(benchmark::State& state, const std::string& tree) {
  Driver& d = Driver::Get();
  d.Search(tree);  // once untimed: the caches are warm for every timed search
  GapProbe probe;
  std::size_t files = 0;
  GapProbe::Gaps gaps;
  for (auto _ : state) {
    d.Fill(tree, QStringLiteral("jpg"), QStringLiteral("r"));
    probe.Start();
    const auto start = Clock::now();
    d.Click(d.child("br_iniciar"));
    d.PaintList();
    state.SetIterationTime(Seconds(Clock::now() - start));
    gaps = probe.Stop();
    files = d.window().foundFiles().size();
  }
  if (files == 0) state.SkipWithError("nothing found");
  const long grownKib = PeakRssKib() - d.idlePeakKib();
  state.counters["files"] = static_cast<double>(files);
  SetGapCounters(state, gaps);
  state.counters["idle_peak_kib"] = static_cast<double>(d.idlePeakKib());
  state.counters["peak_kib"] = static_cast<double>(PeakRssKib());
  state.counters["bytes_per_file"] = files ? grownKib * 1024.0 / static_cast<double>(files) : 0;
}

void BM_SelectAll(benchmark::State& state, const std::string& tree) {
  Driver& d = Driver::Get();
  if (d.window().foundFiles().empty() || !d.window().foundFiles().front().starts_with(tree + "/")) {
    d.Search(tree);
  }
  auto* all = d.child<QCheckBox>("sel_tudo");
  for (auto _ : state) {
    d.SetSelectAll(false);
    const auto start = Clock::now();
    d.Click(all);
    d.PaintList();
    state.SetIterationTime(Seconds(Clock::now() - start));
  }
  const auto rows = static_cast<std::int32_t>(d.window().foundFiles().size());
  if (d.window().checkedCount() != rows) state.SkipWithError("not every entry got checked");
  state.counters["files"] = rows;
}

// Gives every file of the last run its name from before the run.
bool RenameBack(const std::vector<std::string>& found, const std::string& prefix) {
  const auto count = static_cast<std::int64_t>(found.size());
  bool ok = true;
  for (std::int64_t i = 0; i < count; ++i) {
    const std::string& source = found[static_cast<std::size_t>(i)];
    const std::string target = zorvane::TargetName(source, prefix, i + 1, count);
    if (renameat2(AT_FDCWD, target.c_str(), AT_FDCWD, source.c_str(), RENAME_NOREPLACE) != 0) {
      ok = false;
    }
  }
  return ok;
}

void BM_Rename(benchmark::State& state, const std::string& tree) {
  Driver& d = Driver::Get();
  const std::size_t files = d.Search(tree);
  d.SetSelectAll(true);
  if (files == 0 || d.window().checkedCount() != static_cast<std::int32_t>(files)) {
    state.SkipWithError("the tree is not whole: run make_trees.py");
    return;
  }
  GapProbe probe;
  GapProbe::Gaps gaps;
  for (auto _ : state) {
    d.Idle();
    d.messages().texts.clear();
    probe.Start();
    const auto start = Clock::now();
    d.Click(d.child("bt_renomear"));
    QCoreApplication::processEvents();
    state.SetIterationTime(Seconds(Clock::now() - start));
    gaps = probe.Stop();
    const bool done =
        d.messages().texts == QStringList{QString::fromUtf8(zorvane::texts::kRenameDone)};
    if (!RenameBack(d.window().foundFiles(), "r") || !done) {
      state.SkipWithError("the run did not rename every file, or they could not be renamed back");
      break;
    }
  }
  state.counters["files"] = static_cast<double>(files);
  SetGapCounters(state, gaps);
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
  Tform_rename::ConfigureApplication(app);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  const std::string base = BenchDir();
  auto exists = [&](const char* name) { return std::filesystem::is_directory(base + "/" + name); };
  auto add = [](const std::string& name, auto function, const std::string& tree) {
    benchmark::RegisterBenchmark(name.c_str(), function, tree)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  };
  for (const char* tree : {"tree-100k", "tree-1m"}) {
    if (!exists(tree)) continue;
    add(std::string("search/") + tree, BM_Search, base + "/" + tree);
    add(std::string("select_all/") + tree, BM_SelectAll, base + "/" + tree);
  }
  for (const char* tree : {"rename-100x1000", "flat-100k"}) {
    if (exists(tree)) add(std::string("rename/") + tree, BM_Rename, base + "/" + tree);
  }
  benchmark::RunSpecifiedBenchmarks();
  Driver::End();
  benchmark::Shutdown();
  return 0;
}
