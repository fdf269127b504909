// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/file_mask.h"

#include <cwctype>
#include <iterator>
#include <vector>

#include "core/ascii_case.h"
#include "core/utf8_decode.h"

namespace zorvane {
namespace {

// ASCII letters by the ASCII rule in every locale (under Turkish rules "gif" would miss
// "ANIM.GIF"), other characters by the locale's.
char32_t Upper(char32_t cp) {
  if (cp < 0x80) return UpperAscii(static_cast<unsigned char>(cp));
  if (cp >= kInvalidByteBase) return cp;
  return static_cast<char32_t>(std::towupper(static_cast<std::wint_t>(cp)));
}

// A name seen as upper-cased characters, without copying when it is all ASCII.
struct AsciiName {
  std::string_view bytes;
  const std::array<char32_t, 128>& upper;
  std::size_t size() const { return bytes.size(); }
  char32_t operator[](std::size_t i) const { return upper[static_cast<unsigned char>(bytes[i])]; }
};

struct DecodedName {
  const char32_t* chars;
  std::size_t count;
  std::size_t size() const { return count; }
  char32_t operator[](std::size_t i) const { return chars[i]; }
};

bool IsAscii(std::string_view s) {
  unsigned char any = 0;
  for (char c : s) any |= static_cast<unsigned char>(c);
  return any < 0x80;
}

}  // namespace

FileMask::FileMask(std::string_view mask) {
  for (std::size_t i = 0; i < mask.size();) mask_ += Upper(DecodeUtf8(mask, i));
  // Taken once so that ASCII names need no call per character.
  for (char32_t c = 0; c < 128; ++c) asciiUpper_[c] = Upper(c);
  literalTail_ =
      !mask_.empty() && mask_[0] == U'*' && mask_.find_first_of(U"*?", 1) == std::u32string::npos;
}

bool FileMask::Matches(std::string_view name) const {
  if (literalTail_ && name.size() >= mask_.size() - 1) {
    // Only the name's last characters can decide: read from its last byte back. While the
    // bytes are ASCII, each is the name's character at that place from the end (each byte of a
    // longer character, and each invalid byte, is 0x80 or above), so the first that differs
    // decides. A byte that is not ASCII leaves the decision to the whole name.
    const std::size_t tail = mask_.size() - 1;
    const char* end = name.data() + (name.size() - tail);
    std::size_t k = tail;
    while (k > 0) {
      const auto c = static_cast<unsigned char>(end[k - 1]);
      if (c >= 0x80) break;
      if (asciiUpper_[c] != mask_[k]) return false;
      --k;
    }
    if (k == 0) return true;
  }
  return MatchesWhole(name);
}

bool FileMask::MatchesWhole(std::string_view name) const {
  if (IsAscii(name)) return MatchesUpper(AsciiName{name, asciiUpper_});
  // A name of a folder entry has at most 255 bytes, so at most as many characters.
  char32_t small[256];
  std::vector<char32_t> large;
  char32_t* chars = small;
  if (name.size() > std::size(small)) {
    large.resize(name.size());
    chars = large.data();
  }
  std::size_t count = 0;
  for (std::size_t i = 0; i < name.size();) chars[count++] = Upper(DecodeUtf8(name, i));
  return MatchesUpper(DecodedName{chars, count});
}

template <class Name>
bool FileMask::MatchesUpper(const Name& name) const {
  const std::size_t n = name.size();
  const std::size_t m = mask_.size();
  if (literalTail_) {
    // The usual "*.jpg": only the end of the name can decide.
    const std::size_t tail = m - 1;
    if (n < tail) return false;
    for (std::size_t k = 0; k < tail; ++k) {
      if (name[n - tail + k] != mask_[1 + k]) return false;
    }
    return true;
  }
  // Greedy match with a return to the last '*': when a later character fails, that '*'
  // takes one more character. Earlier stars never need to change, so this is linear per star.
  std::size_t i = 0;
  std::size_t p = 0;
  std::size_t starP = std::u32string::npos;
  std::size_t starI = 0;
  while (i < n) {
    if (p < m && mask_[p] == U'*') {
      starP = p++;
      starI = i;
    } else if (p < m && (mask_[p] == U'?' || mask_[p] == name[i])) {
      ++p;
      ++i;
    } else if (starP != std::u32string::npos) {
      p = starP + 1;
      i = ++starI;
    } else {
      return false;
    }
  }
  while (p < m && mask_[p] == U'*') ++p;
  return p == m;
}

}  // namespace zorvane
