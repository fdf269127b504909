// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/photo_order.h"

#include <algorithm>
#include <numeric>

namespace zorvane {

// Sorts a list of indices through a comparator that looks up the dates, which stay unmoved.
std::vector<std::size_t> OrderByDate(std::span<const std::optional<PhotoDate>> dates) {
  std::vector<std::size_t> order(dates.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    // Two undated entries compare false both ways, so they count as equivalent, keeping the strict
    // weak ordering std::stable_sort requires.
    if (!dates[b]) return dates[a].has_value();
    return dates[a] && dates[a]->time < dates[b]->time;
  });
  return order;
}

}  // namespace zorvane
