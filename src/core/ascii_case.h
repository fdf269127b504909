// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Letter case of ASCII letters by the plain ASCII rule, the same in every locale (under Turkish
// rules the locale would lower-case "I" to the dotless "ı", not to "i"). File systems that ignore
// case fold these letters at least.
#include <algorithm>
#include <string_view>

namespace zorvane {

inline unsigned char FoldAscii(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

inline unsigned char UpperAscii(unsigned char c) {
  return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c;
}

/// The same bytes, ASCII letters in either case.
inline bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return FoldAscii(x) == FoldAscii(y);
         });
}

}  // namespace zorvane
