#pragma once
// The order a person sees in a file manager: runs of digits compare as numbers, letters
// without regard to case, ties broken by the raw bytes so the order is total.
#include <string_view>

namespace zorvane {

/// Strict weak (in fact total) order: true when `a` sorts before `b`.
bool NaturalLess(std::string_view a, std::string_view b);

}  // namespace zorvane
