// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/natural_order.h"

#include <array>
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

constexpr bool IsDigit(unsigned char c) { return static_cast<unsigned>(c - '0') < 10u; }

// What a byte is worth in a key, found by one look-up: below 0x80 the key byte of an ASCII
// character other than a digit or NUL (lower-cased), or one of these marks.
constexpr unsigned char kEndMark = 0xFD, kDigitMark = 0xFE, kOtherMark = 0xFF;
constexpr std::array<unsigned char, 256> MakeKeyBytes() {
  std::array<unsigned char, 256> bytes{};
  for (unsigned c = 0; c < 256; ++c) {
    bytes[c] = c == 0          ? kEndMark
               : c >= 0x80     ? kOtherMark
               : IsDigit(c)    ? kDigitMark
               : c - 'A' < 26u ? static_cast<unsigned char>(c + ('a' - 'A'))
                               : static_cast<unsigned char>(c);
  }
  return bytes;
}
constexpr std::array<unsigned char, 256> kKeyBytes = MakeKeyBytes();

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

// Called once per listed entry by the walk, so it works on raw bytes, with one look-up per
// byte of a run of letters, no call for a run of digits, and the NUL byte after the name taken
// for its end in place of a test of the length at every byte.
char* WriteNaturalKey(std::string_view s, char* out) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data());
  const unsigned char* const end = p + s.size();
  for (;;) {
    unsigned char keyByte;
    while ((keyByte = kKeyBytes[*p]) < 0x80) {
      *out++ = static_cast<char>(keyByte);
      ++p;
    }
    if (keyByte == kDigitMark) {
      while (*p == '0') ++p;
      // The digits are written after room for a short count, which is filled in once known.
      const unsigned char* const first = p;
      char* const digits = out + 2;
      char* last = digits;
      while (IsDigit(*p)) *last++ = static_cast<char>(*p++);
      const std::size_t count = static_cast<std::size_t>(p - first);
      out[0] = static_cast<char>(kDigitRun);
      if (count < 0xFF) {
        out[1] = static_cast<char>(count);
        out = last;
      } else {
        std::memmove(digits + 4, digits, count);
        out[1] = static_cast<char>(0xFF);
        for (int shift = 24, at = 2; shift >= 0; shift -= 8, ++at) {
          out[at] = static_cast<char>(count >> shift);
        }
        out = last + 4;
      }
    } else if (keyByte == kEndMark) {
      if (p == end) return out;
      *out++ = '\0';  // a NUL inside: no name holds one, but a string may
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
}

void AppendNaturalKey(std::string_view name, std::string& key) {
  const std::string terminated(name);  // followed by a NUL byte, as WriteNaturalKey needs
  const std::size_t start = key.size();
  key.resize(start + MaxNaturalKeySize(name.size()));
  char* const base = key.data();
  key.resize(static_cast<std::size_t>(WriteNaturalKey(terminated, base + start) - base));
}

bool NaturalLess(std::string_view a, std::string_view b) {
  std::string keyA, keyB;
  AppendNaturalKey(a, keyA);
  AppendNaturalKey(b, keyB);
  if (const int order = keyA.compare(keyB); order != 0) return order < 0;
  return a < b;
}

}  // namespace zorvane
