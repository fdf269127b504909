// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/search_rules.h"

#include <array>
#include <string>

namespace zorvane {

// Stateless checks on typed text; the extension is matched whole against a fixed list, so "exe"
// becomes "EXE" and is refused, while "EXE2" is not.
bool IsRefusedExtension(std::string_view extension) {
  static constexpr std::array<std::string_view, 6> kRefused = {"EXE", "DLL", "BAT",
                                                               "SYS", "COM", "OCX"};
  std::string upper(extension);
  for (char& c : upper) {
    // ASCII arithmetic, so the locale plays no part and UTF-8 bytes stay unchanged.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  for (std::string_view refused : kRefused) {
    if (upper == refused) return true;
  }
  return false;
}

bool IsUnsafePrefix(std::string_view prefix) {
  // The view carries its length, so a NUL in the middle is found; an empty prefix gives false.
  return prefix.find('/') != std::string_view::npos || prefix.find('\0') != std::string_view::npos;
}

}  // namespace zorvane
