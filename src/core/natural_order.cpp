// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/natural_order.h"

#include <cstring>
#include <cwctype>
#include <string>

#include "core/utf8_decode.h"

namespace zorvane {
namespace {

// Key encoding of one piece. Every piece encodes to bytes that no other piece's bytes start
// with (prefix-free), so comparing whole keys bytewise compares pieces in turn:
//   ASCII non-digit   its lower-case byte
//   digit run         '0', the count of significant digits, those digits; a digit run thus
//                     sorts where the digit characters sit among the ASCII characters, and
//                     among runs the longer number (leading zeros ignored) is the larger
//   other character   the UTF-8 bytes of its lower case (or the lower-case ASCII byte)
//   invalid byte      0xF8 (never in UTF-8) and the byte itself, after every character
// The digit count takes one byte below 255, otherwise 0xFF and four big-endian bytes.
constexpr unsigned char kDigitRun = '0';
constexpr unsigned char kInvalid = 0xF8;

bool IsDigit(unsigned char c) { return static_cast<unsigned>(c - '0') < 10u; }

char* PutUtf8(char32_t cp, char* out) {
  if (cp < 0x80) {
    *out++ = static_cast<char>(cp);
  } else if (cp < 0x800) {
    *out++ = static_cast<char>(0xC0 | (cp >> 6));
    *out++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (cp >> 12));
    *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (cp >> 18));
    *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

}  // namespace

// At most three bytes per byte of name (a lone digit becomes three), and one long digit count.
static_assert(MaxNaturalKeySize(1) >= 3 && MaxNaturalKeySize(0) >= 5);

// Called once per listed entry by the walk, so it works on raw bytes.
char* WriteNaturalKey(std::string_view s, char* out) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data());
  const unsigned char* const end = p + s.size();
  while (p < end) {
    const unsigned char c = *p;
    if (IsDigit(c)) {
      while (p < end && *p == '0') ++p;
      const unsigned char* first = p;
      while (p < end && IsDigit(*p)) ++p;
      const std::size_t count = static_cast<std::size_t>(p - first);
      *out++ = static_cast<char>(kDigitRun);
      if (count < 0xFF) {
        *out++ = static_cast<char>(count);
      } else {
        *out++ = static_cast<char>(0xFF);
        for (int shift = 24; shift >= 0; shift -= 8) *out++ = static_cast<char>(count >> shift);
      }
      std::memcpy(out, first, count);
      out += count;
    } else if (c < 0x80) {
      *out++ = static_cast<char>(static_cast<unsigned>(c - 'A') < 26u ? c + ('a' - 'A') : c);
      ++p;
    } else {
      std::size_t i =
          static_cast<std::size_t>(p - reinterpret_cast<const unsigned char*>(s.data()));
      const char32_t cp = DecodeUtf8(s, i);
      p = reinterpret_cast<const unsigned char*>(s.data()) + i;
      if (cp >= kInvalidByteBase) {
        *out++ = static_cast<char>(kInvalid);
        *out++ = static_cast<char>(cp - kInvalidByteBase);
      } else {
        out = PutUtf8(static_cast<char32_t>(std::towlower(static_cast<std::wint_t>(cp))), out);
      }
    }
  }
  return out;
}

void AppendNaturalKey(std::string_view name, std::string& key) {
  const std::size_t start = key.size();
  key.resize(start + MaxNaturalKeySize(name.size()));
  char* const base = key.data();
  key.resize(static_cast<std::size_t>(WriteNaturalKey(name, base + start) - base));
}

bool NaturalLess(std::string_view a, std::string_view b) {
  std::string keyA, keyB;
  AppendNaturalKey(a, keyA);
  AppendNaturalKey(b, keyB);
  if (const int order = keyA.compare(keyB); order != 0) return order < 0;
  return a < b;
}

}  // namespace zorvane
