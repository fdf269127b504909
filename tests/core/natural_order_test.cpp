// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/natural_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <clocale>
#include <cuchar>
#include <cwctype>
#include <random>
#include <string>
#include <vector>

#include "core/utf8_decode.h"
#include "utf8_locale.h"

namespace zorvane {
namespace {

class NaturalOrderTest : public Utf8LocaleTest {};

// Each pair is in strictly increasing order.
TEST_F(NaturalOrderTest, Pairs) {
  const std::pair<std::string, std::string> cases[] = {
      {"IMG_9.jpg", "IMG_10.jpg"},
      {"img_2.jpg", "IMG_10.jpg"},
      {"foto 2", "foto 10"},
      {"99", "00100"},
      {"1000", "1001"},
      {"123456789012345678901234567890", "123456789012345678901234567891"},
      {"9999999999999999999999", "10000000000000000000000"},
      {"a", "B"},      // letters without regard to case
      {"x", "x.jpg"},  // a name that ends first
      {"a", "a0"},
      {"a0", "a1"},
      {"a_b", "ab"},  // '_' sorts before letters
      {"a1", "a_"},   // digits before '_'
      {"a9", "aa"},
      {"a.jpg", "a0.jpg"},
      {"IMG_1x", "IMG_01y"},  // leading zeros only break ties
      {"z", "\xC3\xA9"},      // other characters after ASCII
      {"\xC3\xA9"
       "1",
       "\xC3\x89"
       "2"},  // é1 < É2: accented letters without regard to case
      {"\xC3\x89"
       "a",
       "\xC3\xA9"
       "b"},
      {"caf\xC3\xA9", "caf\xE9"},    // é before the invalid byte 0xE9...
      {"\xF4\x8F\xBF\xBF", "\x80"},  // ...which comes after every character
      {"file", "file\xFF"},
      // Ties: equal piece by piece, then the raw bytes decide.
      {"A", "a"},
      {"IMG_01", "IMG_1"},
      {"IMG_001", "IMG_01"},
      {"\xC3\x89", "\xC3\xA9"},
      {"File10", "file10"},
      // Numbers of 255 digits and more, with and without as many leading zeros.
      {"a" + std::string(300, '9'), "a1" + std::string(300, '0')},
      {std::string(300, '0') + "5", "6"},
      {std::string(300, '0') + "5", "5"},
      {"x" + std::string(254, '7'), "x" + std::string(255, '1')},
  };
  for (const auto& [a, b] : cases) {
    EXPECT_TRUE(NaturalLess(a, b)) << '"' << a << "\" < \"" << b << '"';
    EXPECT_FALSE(NaturalLess(b, a)) << '"' << b << "\" < \"" << a << '"';
  }
  EXPECT_FALSE(NaturalLess("IMG_1", "IMG_1"));
  EXPECT_FALSE(NaturalLess("", ""));
  EXPECT_TRUE(NaturalLess("", "a"));
}

std::vector<std::string> RandomNames(std::size_t count, unsigned start) {
  // Few symbols, so that names often share prefixes, differ in case or in leading zeros.
  const std::vector<std::string> symbols = {"a", "A", "b",        "0",        "1",    "9",   "00",
                                            "_", ".", "\xC3\xA9", "\xC3\x89", "\xE9", "\xC3"};
  std::mt19937 random(start);
  std::vector<std::string> names;
  for (std::size_t n = 0; n < count; ++n) {
    std::string name;
    const std::size_t length = random() % 7;
    for (std::size_t k = 0; k < length; ++k) name += symbols[random() % symbols.size()];
    names.push_back(name);
  }
  return names;
}

// The walk sorts by key and then by raw bytes, NaturalLess compares directly: both must agree,
// and the order must be total and transitive, or a sort's result is undefined.
TEST_F(NaturalOrderTest, TotalTransitiveAndSameAsKeys) {
  const std::vector<std::string> names = RandomNames(400, 7);
  const auto keyLess = [](const std::string& a, const std::string& b) {
    std::string keyA;
    std::string keyB;
    AppendNaturalKey(a, keyA);
    AppendNaturalKey(b, keyB);
    if (keyA != keyB) return keyA < keyB;
    return a < b;
  };
  for (const std::string& a : names) {
    for (const std::string& b : names) {
      const bool less = NaturalLess(a, b);
      ASSERT_EQ(less, keyLess(a, b)) << '"' << a << "\" vs \"" << b << '"';
      if (a == b) {
        ASSERT_FALSE(less);
      } else {
        ASSERT_NE(less, NaturalLess(b, a)) << '"' << a << "\" vs \"" << b << '"';
      }
    }
  }
  const std::vector<std::string> few(names.begin(), names.begin() + 80);
  for (const std::string& a : few) {
    for (const std::string& b : few) {
      if (!NaturalLess(a, b)) continue;
      for (const std::string& c : few) {
        if (NaturalLess(b, c)) {
          ASSERT_TRUE(NaturalLess(a, c)) << a << " " << b << " " << c;
        }
      }
    }
  }
}

// The key as its encoding is described, piece by piece, written plainly: the walk's key writer
// takes shortcuts and must still write exactly this.
std::string PlainKey(std::string_view name) {
  std::string key;
  for (std::size_t i = 0; i < name.size();) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c >= '0' && c <= '9') {
      std::size_t start = i;
      while (start < name.size() && name[start] == '0') ++start;
      std::size_t end = start;
      while (end < name.size() && name[end] >= '0' && name[end] <= '9') ++end;
      const std::size_t count = end - start;
      key += '0';
      if (count < 255) {
        key += static_cast<char>(count);
      } else {
        key += '\xFF';
        for (int shift = 24; shift >= 0; shift -= 8) key += static_cast<char>(count >> shift);
      }
      key.append(name, start, count);
      i = end;
      continue;
    }
    const char32_t cp = DecodeUtf8(name, i);
    if (cp >= kInvalidByteBase) {
      key += '\xF8';
      key += static_cast<char>(cp - kInvalidByteBase);
      continue;
    }
    const char32_t lower = static_cast<char32_t>(std::towlower(static_cast<std::wint_t>(cp)));
    std::mbstate_t state{};
    char bytes[MB_LEN_MAX];
    const std::size_t length = std::c32rtomb(bytes, lower, &state);
    key.append(bytes, length);
  }
  return key;
}

TEST_F(NaturalOrderTest, KeyIsThePieceByPieceEncoding) {
  // Runs of letters, digits with and without leading zeros (some of 255 and more), characters
  // that are not ASCII, whose lower case is (U+0130) or is longer (U+023A), invalid bytes, and
  // a NUL, which no name holds but a string may.
  const std::vector<std::string> pieces = {"a",
                                           "Z",
                                           "_",
                                           ".",
                                           " ",
                                           "IMG_",
                                           "0",
                                           "00",
                                           "7",
                                           "0042",
                                           "123456789",
                                           std::string(260, '3'),
                                           std::string(256, '0') + "1",
                                           "\xC3\x89",
                                           "\xC4\xB0",
                                           "\xC8\xBA",
                                           "\xE9",
                                           "\xFF",
                                           "\xF0\x9F\x93\xB7",
                                           std::string(1, '\0')};
  std::mt19937 random(11);
  for (int n = 0; n < 3000; ++n) {
    std::string name;
    const std::size_t count = random() % 8;
    for (std::size_t k = 0; k < count; ++k) name += pieces[random() % pieces.size()];
    std::string key;
    AppendNaturalKey(name, key);
    ASSERT_EQ(key, PlainKey(name)) << '"' << name << '"';
  }
}

TEST_F(NaturalOrderTest, SortsAPhotoFolder) {
  std::vector<std::string> names = {"IMG_10.jpg",  "img_9.JPG", "IMG_1.jpg",  "IMG_01.jpg",
                                    "IMG_100.jpg", "Img_2.jpg", "IMG_10.JPG", "DSC_5.jpg"};
  std::sort(names.begin(), names.end(), NaturalLess);
  const std::vector<std::string> expected = {"DSC_5.jpg",  "IMG_01.jpg", "IMG_1.jpg",
                                             "Img_2.jpg",  "img_9.JPG",  "IMG_10.JPG",
                                             "IMG_10.jpg", "IMG_100.jpg"};
  EXPECT_EQ(names, expected);
}

}  // namespace
}  // namespace zorvane
