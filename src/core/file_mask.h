// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The walk's own mask test: '*' matches any run of characters, '?' exactly one character,
// every other character itself; compared without regard to case.
#include <array>
#include <string>
#include <string_view>

namespace zorvane {

class FileMask {
 public:
  /// Upper-cases the mask: ASCII letters as ASCII, other characters under the locale current at
  /// construction.
  explicit FileMask(std::string_view mask);

  /// True when the whole `name` matches the mask. Both sides are upper-cased code point by
  /// code point (ASCII letters as ASCII, others under the current locale); bytes that are not
  /// valid UTF-8 compare as themselves.
  /// '[', ']' and '\' have no special meaning.
  bool Matches(std::string_view name) const;

 private:
  // The test on every character of the name, upper-cased.
  [[gnu::noinline]] bool MatchesWhole(std::string_view name) const;
  template <class Name>
  bool MatchesUpper(const Name& name) const;

  std::u32string mask_;  // upper-cased; invalid bytes kept as values 0x110000 + byte
  std::array<char32_t, 128> asciiUpper_{};  // each ASCII byte upper-cased, taken once
  bool literalTail_ = false;                // mask_ is '*' followed by characters without wildcards
};

}  // namespace zorvane
