// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/natural_order.h"

#include <cstdint>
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

// Eight bytes of a name at a time, as one number (the first byte lowest). In each mask below the
// high bit of a byte says what that byte is; every sum stays within its byte, so no byte's
// answer depends on another's.
constexpr std::uint64_t kEach = 0x0101010101010101;
constexpr std::uint64_t kHigh = 0x80 * kEach;
constexpr std::uint64_t kLow7 = 0x7F * kEach;

std::uint64_t Load8(const unsigned char* p) {
  std::uint64_t bytes;
  std::memcpy(&bytes, p, sizeof bytes);
  return bytes;
}
// ASCII digits.
std::uint64_t DigitBytes(std::uint64_t bytes) {
  const std::uint64_t low = bytes & kLow7;
  return ~((low ^ ('0' * kEach)) + (0x76 * kEach)) & ~bytes & kHigh;
}
// Bytes that end a run of ASCII characters other than digits: a digit, NUL or non-ASCII byte.
std::uint64_t RunEnds(std::uint64_t bytes) {
  const std::uint64_t low = bytes & kLow7;
  return (bytes | ~((low ^ ('0' * kEach)) + (0x76 * kEach)) | ~(low + kLow7)) & kHigh;
}
// The ASCII capitals lower-cased; what the other bytes become does not matter.
std::uint64_t Lowered(std::uint64_t bytes) {
  const std::uint64_t low = bytes & kLow7;
  const std::uint64_t capitals =
      (low + ((0x80 - 'A') * kEach)) & ~(low + ((0x80 - 'Z' - 1) * kEach)) & ~bytes & kHigh;
  return bytes | (capitals >> 2);
}
// Bytes other than '0'.
std::uint64_t NotZeroDigits(std::uint64_t bytes) {
  const std::uint64_t other = bytes ^ ('0' * kEach);
  return (other | ((other & kLow7) + kLow7)) & kHigh;
}
unsigned FirstMarked(std::uint64_t mask) {
  return static_cast<unsigned>(__builtin_ctzll(mask)) / 8;
}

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

// At most three bytes per byte of name (a lone digit becomes three), one long digit count, and
// the eight bytes written at a time.
static_assert(MaxNaturalKeySize(1) >= 3 + 8 && MaxNaturalKeySize(0) >= 5 + 8);

// Called once per listed entry by the walk, so it works on raw bytes, eight at a time through
// runs of letters and of digits, and takes the NUL byte after the name for its end in place of
// a test of the length. Eight bytes are read and written at a time even where fewer belong to
// the name or the key: the later ones are overwritten or lie past the end.
char* WriteNaturalKey(std::string_view s, char* out) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data());
  const unsigned char* const end = p + s.size();
  for (;;) {
    std::uint64_t ends;
    for (;;) {
      const std::uint64_t bytes = Load8(p);
      ends = RunEnds(bytes);
      const std::uint64_t lowered = Lowered(bytes);
      std::memcpy(out, &lowered, sizeof lowered);
      if (ends != 0) break;
      p += 8;
      out += 8;
    }
    const unsigned run = FirstMarked(ends);
    p += run;
    out += run;
    if (IsDigit(*p)) {
      std::uint64_t significant;
      while ((significant = NotZeroDigits(Load8(p))) == 0) p += 8;
      p += FirstMarked(significant);
      // The digits are written after room for a short count, which is filled in once known.
      const unsigned char* const first = p;
      char* const digits = out + 2;
      char* last = digits;
      for (;;) {
        const std::uint64_t bytes = Load8(p);
        const std::uint64_t others = ~DigitBytes(bytes) & kHigh;
        std::memcpy(last, &bytes, sizeof bytes);
        if (others != 0) {
          const unsigned count = FirstMarked(others);
          p += count;
          last += count;
          break;
        }
        p += 8;
        last += 8;
      }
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
    } else if (*p == 0) {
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
  // Followed by the NUL byte and the readable bytes WriteNaturalKey needs.
  std::string padded(name);
  padded.append(8, '\0');
  const std::size_t start = key.size();
  key.resize(start + MaxNaturalKeySize(name.size()));
  char* const base = key.data();
  key.resize(static_cast<std::size_t>(
      WriteNaturalKey(std::string_view(padded.data(), name.size()), base + start) - base));
}

bool NaturalLess(std::string_view a, std::string_view b) {
  std::string keyA, keyB;
  AppendNaturalKey(a, keyA);
  AppendNaturalKey(b, keyB);
  if (const int order = keyA.compare(keyB); order != 0) return order < 0;
  return a < b;
}

}  // namespace zorvane
