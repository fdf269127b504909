#pragma once
// The walk's own mask test: '*' matches any run of characters, '?' exactly one character,
// every other character itself; compared without regard to case.
#include <string>
#include <string_view>

namespace zorvane {

class FileMask {
 public:
  explicit FileMask(std::string_view mask);

  /// True when the whole `name` matches the mask. Both sides are upper-cased code point by
  /// code point under the current locale; bytes that are not valid UTF-8 compare as themselves.
  bool Matches(std::string_view name) const;

 private:
  std::u32string mask_;  // upper-cased; invalid bytes kept as values 0x110000 + byte
};

}  // namespace zorvane
