// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The order of the found files by the moment each photo was taken.
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "core/photo_date.h"

namespace zorvane {

/// The indices of `dates` (given in the list's current order) ordered by their time, earliest
/// first, whatever the source of each date; equal times keep their current order, and the
/// entries without a date come last, in their current order.
std::vector<std::size_t> OrderByDate(std::span<const std::optional<PhotoDate>> dates);

}  // namespace zorvane
