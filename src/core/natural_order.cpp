#include "core/natural_order.h"

#include <cwctype>

#include "core/utf8_decode.h"

namespace zorvane {
namespace {

// Key encoding of one piece. Every piece encodes to bytes that no other piece's bytes start
// with (prefix-free), so comparing whole keys bytewise compares pieces in turn:
//   ASCII non-digit   its lower-case byte (0x01-0x7F)
//   digit run         '0', the count of significant digits, those digits; a digit run thus
//                     sorts where the digit characters sit among the ASCII characters, and
//                     among runs the longer number (leading zeros ignored) is the larger
//   other character   the UTF-8 bytes of its lower case (or the lower-case ASCII byte)
//   invalid byte      0xF8 (never in UTF-8) and the byte itself, after every character
// The digit count takes one byte below 255, otherwise 0xFF and four big-endian bytes.
constexpr unsigned char kDigitRun = '0';
constexpr unsigned char kInvalid = 0xF8;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void AppendUtf8(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Appends the key bytes of the piece starting at s[i] and moves i past it.
inline void AppendPiece(std::string_view s, std::size_t& i, std::string& out) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  if (IsDigit(static_cast<char>(c))) {
    while (i < s.size() && s[i] == '0') ++i;
    const std::size_t first = i;
    while (i < s.size() && IsDigit(s[i])) ++i;
    const std::size_t count = i - first;
    out += static_cast<char>(kDigitRun);
    if (count < 0xFF) {
      out += static_cast<char>(count);
    } else {
      out += static_cast<char>(0xFF);
      for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((count >> shift) & 0xFF);
    }
    out.append(s.substr(first, count));
  } else if (c < 0x80) {
    out += static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    ++i;
  } else {
    const char32_t cp = DecodeUtf8(s, i);
    if (cp >= kInvalidByteBase) {
      out += static_cast<char>(kInvalid);
      out += static_cast<char>(cp - kInvalidByteBase);
    } else {
      AppendUtf8(static_cast<char32_t>(std::towlower(static_cast<std::wint_t>(cp))), out);
    }
  }
}

int CompareBytes(std::string_view a, std::string_view b) { return a.compare(b); }

}  // namespace

void AppendNaturalKey(std::string_view name, std::string& key) {
  for (std::size_t i = 0; i < name.size();) AppendPiece(name, i, key);
}

bool NaturalLess(std::string_view a, std::string_view b) {
  // Skip the bytes both names share, backing up to a piece boundary: a shared byte that is a
  // digit or not ASCII may belong to a piece that goes on past the first difference.
  std::size_t start = 0;
  const std::size_t shorter = a.size() < b.size() ? a.size() : b.size();
  while (start < shorter && a[start] == b[start]) ++start;
  if (start == a.size() && start == b.size()) return false;
  while (start > 0 && (IsDigit(a[start - 1]) || static_cast<unsigned char>(a[start - 1]) >= 0x80)) {
    --start;
  }

  std::string pieceA;
  std::string pieceB;
  std::size_t i = start;
  std::size_t j = start;
  while (i < a.size() && j < b.size()) {
    pieceA.clear();
    pieceB.clear();
    AppendPiece(a, i, pieceA);
    AppendPiece(b, j, pieceB);
    if (const int order = CompareBytes(pieceA, pieceB); order != 0) return order < 0;
  }
  if (i < a.size() || j < b.size()) return i == a.size();
  return CompareBytes(a, b) < 0;
}

}  // namespace zorvane
