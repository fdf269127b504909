// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Wall time and processor time (user + system, this process and the children it waited for)
// of one run. The processor time is the steadier figure on a machine shared with other work.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <utility>
#include <vector>

struct Times {
  double wall;
  double cpu;
};

inline double CpuSeconds() {
  rusage self{}, children{};
  getrusage(RUSAGE_SELF, &self);
  getrusage(RUSAGE_CHILDREN, &children);
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(self.ru_utime) + seconds(self.ru_stime) + seconds(children.ru_utime) +
         seconds(children.ru_stime);
}

inline Times Measure(const std::function<void()>& run) {
  const double cpuStart = CpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  run();
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return {wall, CpuSeconds() - cpuStart};
}

/// The median of `values` (the upper one of an even count).
inline double MedianOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

/// The median of one field over the runs.
inline double Median(const std::vector<Times>& runs, double Times::*field) {
  std::vector<double> values;
  for (const Times& run : runs) values.push_back(run.*field);
  return MedianOf(std::move(values));
}
