// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The real main window driven as a user drives it, for the window benchmarks: the tests' service
// doubles, which record instead of showing anything modal, clicks sent as mouse events, and a
// probe that measures how long the window went without handling events.
#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <time.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/doubles.h"
#include "ui/frm_rename.h"

namespace bench {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

/// A field of /proc/self/status given in KiB ("VmRSS", "VmHWM"), or -1 when it is missing.
inline long StatusKib(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.compare(0, field.size() + 1, field + ":") == 0) {
      return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
    }
  }
  return -1;
}

/// Peak resident memory of this process since the last RestartPeakRss(), in KiB.
inline long PeakRssKib() { return StatusKib("VmHWM"); }

/// Starts the peak resident memory over from what is resident now (Linux's clear_refs 5), so
/// that the next peak is that of the work that follows, and returns what is resident, in KiB.
inline long RestartPeakRss() {
  std::ofstream("/proc/self/clear_refs") << "5";
  return StatusKib("VmRSS");
}

/// Maps every page of every file this process has mapped (its code and the libraries', their
/// read-only data) into its resident memory. Code a process runs for the first time is read into
/// its resident memory then; for a memory figure of work done once per process, doing this
/// first leaves the work's own memory in the peak, and the code it happens to run the first
/// time out of it: those pages are the files', shared with every process that maps them.
inline void MakeMappedFilesResident() {
#ifndef MADV_POPULATE_READ
  constexpr int MADV_POPULATE_READ = 22;  // Linux 5.14
#endif
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    unsigned long begin = 0;
    unsigned long end = 0;
    char perms[5] = {};
    unsigned long offset = 0;
    char device[16] = {};
    unsigned long inode = 0;
    if (std::sscanf(line.c_str(), "%lx-%lx %4s %lx %15s %lu", &begin, &end, perms, &offset, device,
                    &inode) != 6 ||
        inode == 0 || perms[0] != 'r') {
      continue;
    }
    madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_READ);
  }
}

/// Heap bytes this process holds now (small blocks and blocks of their own mapping): what it
/// keeps, whatever its peak was.
inline double HeldHeapBytes() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd);
}

/// Page faults this process has taken so far that needed no disk (fresh pages, mostly).
inline long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

/// Timestamps of a 1 ms timer. It fires only when the event loop, or a run handing events to
/// Qt, gets to it, so the longest distance between two stamps is the longest time the window
/// handled nothing. Each stamp also reads the thread's processor time: on a busy machine a gap
/// may be long only because the system gave the processor to someone else.
class GapProbe {
 public:
  struct Gaps {
    double longest = 0;     // milliseconds, anywhere from Start() to Stop()
    double longestCpu = 0;  // the most processor time this thread used within one gap
    double first = 0;       // from Start() to the first firing: the run's set-up
    double last = 0;        // from the last firing to Stop()
  };

  GapProbe() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(1);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Stamp(); });
    stamps_.reserve(1 << 16);
  }
  void Start() {
    stamps_.clear();
    Stamp();
    timer_.start();
  }
  /// The same probe over an idle window for `seconds`: the longest gap the machine and the timer
  /// alone leave, the anchor of a run's gaps.
  Gaps Idle(double seconds) {
    Start();
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(seconds * 1000) + 1, &loop, &QEventLoop::quit);
    loop.exec();
    return Stop();
  }
  /// Stops the probe and measures the gaps between Start(), each firing and now.
  Gaps Stop() {
    timer_.stop();
    Stamp();
    Gaps gaps;
    for (std::size_t i = 1; i < stamps_.size(); ++i) {
      gaps.longest = std::max(gaps.longest, Seconds(stamps_[i].wall - stamps_[i - 1].wall) * 1e3);
      gaps.longestCpu = std::max(gaps.longestCpu, (stamps_[i].cpu - stamps_[i - 1].cpu) * 1e3);
    }
    gaps.first = Seconds(stamps_[1].wall - stamps_[0].wall) * 1e3;
    gaps.last = Seconds(stamps_.back().wall - stamps_[stamps_.size() - 2].wall) * 1e3;
    return gaps;
  }

 private:
  struct Moment {
    Clock::time_point wall;
    double cpu;  // seconds of processor time this thread has used
  };
  void Stamp() {
    timespec cpu{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    stamps_.push_back({Clock::now(), static_cast<double>(cpu.tv_sec) + cpu.tv_nsec * 1e-9});
  }

  QTimer timer_;
  std::vector<Moment> stamps_;
};

/// The one main window of the process, with the default run intervals, shown and idle before
/// the first benchmark uses it.
class Driver {
 public:
  /// The window, created on first use; End() closes it, before the application goes.
  static Driver& Get() {
    if (!instance()) instance().reset(new Driver);
    return *instance();
  }
  static void End() { instance().reset(); }

  zorvane::MainWindow& window() { return *window_; }
  template <typename T = QWidget>
  T* child(const char* name) {
    return window_->findChild<T*>(QString::fromLatin1(name));
  }
  zorvane::test::RecordingMessages& messages() { return doubles_.messages; }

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

  /// A left click in the middle of `widget`; returns when its handler has.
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

  /// Lets Qt handle what the run left pending, paints the file list at once, and goes on
  /// handling events until the list is laid out down to its last row (a list laid out in
  /// batches scrolls that far only once every batch is done).
  void PaintList() {
    auto* list = child<QListView>("lista_arquivos");
    QCoreApplication::processEvents();
    list->viewport()->repaint();
    const int rows = list->model()->rowCount();
    const int rowHeight = std::max(1, list->sizeHintForRow(0));
    const int lastTop = rows - list->viewport()->height() / rowHeight - 1;
    QElapsedTimer waited;
    waited.start();
    while (rows > 0 && list->verticalScrollBar()->maximum() < lastTop && waited.elapsed() < 10000) {
      QCoreApplication::processEvents();
    }
  }

  /// Searches `tree` for *.jpg, subfolders included; returns the number of files listed.
  std::size_t Search(const std::string& tree) {
    TimedSearch(tree);
    return window_->foundFiles().size();
  }
  /// The same, timed from the click on "&Buscar" until the list is painted and laid out to its
  /// last row; returns seconds.
  double TimedSearch(const std::string& tree) {
    Fill(tree, QStringLiteral("jpg"), QStringLiteral("r"));
    const auto start = Clock::now();
    Click(child("br_iniciar"));
    PaintList();
    return Seconds(Clock::now() - start);
  }

  /// Makes "Selecionar Tudo" show `checked`, with a click when it does not.
  void SetSelectAll(bool checked) {
    auto* all = child<QCheckBox>("sel_tudo");
    if (all->isChecked() != checked) Click(all);
    Idle();
  }

 private:
  Driver() {
    // No folder answer is queued, so a folder choice cancels; an address never opens.
    doubles_.urls.result = false;
    window_ = std::make_unique<zorvane::MainWindow>(zorvane::test::TestServices(doubles_));
    window_->show();
    QElapsedTimer waited;
    waited.start();
    while (!window_->windowHandle()->isExposed() && waited.elapsed() < 5000) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    Idle();
  }
  static std::unique_ptr<Driver>& instance() {
    static std::unique_ptr<Driver> driver;
    return driver;
  }

  zorvane::test::TestDoubles doubles_;
  std::unique_ptr<zorvane::MainWindow> window_;
};

}  // namespace bench
