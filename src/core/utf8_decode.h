// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Decoding of one UTF-8 sequence, shared by the mask test and the natural order.
#include <cstddef>
#include <string_view>

namespace zorvane {

/// Code points stand for themselves; a byte that does not start a valid sequence is given the
/// value kInvalidByteBase + byte, above every code point, so it never equals a character.
inline constexpr char32_t kInvalidByteBase = 0x110000;

/// Decodes the sequence starting at `s[i]` and advances `i` past it. Overlong forms, surrogates
/// and values above U+10FFFF are invalid: then only the first byte is taken, as an invalid byte.
inline char32_t DecodeUtf8(std::string_view s, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b0 = byte(i);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  std::size_t len;
  char32_t cp;
  char32_t min;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    ++i;
    return kInvalidByteBase + b0;
  }
  if (s.size() - i < len) {
    ++i;
    return kInvalidByteBase + b0;
  }
  for (std::size_t k = 1; k < len; ++k) {
    const unsigned char b = byte(i + k);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return kInvalidByteBase + b0;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return kInvalidByteBase + b0;
  }
  i += len;
  return cp;
}

}  // namespace zorvane
