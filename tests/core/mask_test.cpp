// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <clocale>
#include <random>
#include <string>

#include "core/file_mask.h"
#include "support/turkish_locale.h"
#include "utf8_locale.h"

namespace zorvane {
namespace {

// Upper-casing of accented letters needs a UTF-8 locale, as the program runs under one.
class MaskTest : public Utf8LocaleTest {};

struct MaskCase {
  const char* mask;
  std::string name;
  bool matches;
};

TEST_F(MaskTest, Cases) {
  const MaskCase cases[] = {
      {"*.jpg", "FOTO.JPG", true},
      {"*.jpg", "a.b.jpg", true},
      {"*.jpg", "x.jpg.bak", false},
      {"*.jpg", "xjpg", false},
      {"*.jpg", ".jpg", true},
      {"*.jpg", "jpg", false},
      {"*.JPG", "foto.jpg", true},
      {"*..jpg", "a..jpg", true},
      {"*..jpg", "..jpg", true},
      {"*..jpg", "a.jpg", false},
      // No character classes and no escapes.
      {"*.[ab]", "x.a", false},
      {"*.[ab]", "x.[AB]", true},
      {"[a]*", "[A]x", true},
      {"a\\*", "a\\b", true},
      {"a\\*", "ab", false},
      // '?' is one character: an ASCII byte, a whole UTF-8 sequence or one invalid byte.
      {"?.jpg", "a.jpg", true},
      {"?.jpg", "ab.jpg", false},
      {"?.jpg", ".jpg", false},
      {"?.jpg", "é.jpg", true},
      {"??.jpg", "é.jpg", false},
      {"*.j?g", "x.JPG", true},
      {"*.j?g", "x.jg", false},
      // Stars.
      {"*", "", true},
      {"*", "anything", true},
      {"", "", true},
      {"", "a", false},
      {"**.jpg", "x.jpg", true},
      {"*.jp*", "a.jp", true},  // an extension typed with wildcards
      {"*.jp*", "a.jpeg", true},
      {"*.j?", "a.jpg", false},
      {"a*b*c", "aXbYc", true},
      {"a*b*c", "aXbY", false},
      {"*ab*ab", "xabyab", true},
      {"*ab*ab", "xabyabz", false},
      {"*a?c", "abcabc", true},
      {"*a?c", "abcab", false},
      {"a*", "b*", false},
      // Accented letters in either case, on both sides.
      {"*.jpg", "FÉRIAS.JPG", true},
      {"férias*", "FÉRIAS.JPG", true},
      {"FÉRIAS*", "férias.jpg", true},
      {"f?rias.*", "FÉRIAS.JPG", true},
      {"*ção.jpg", "AÇÃO.JPG", true},
      // The end of a name decides "*.ext", character by character: a letter outside ASCII
      // there may still upper-case to the mask's (the dotless i to I).
      {"*.gif", "foto.g\u0131f", true},
      {"*.gif", "foto.g\u00EDf", false},
      {"*xão", "\u00C3O", false},  // as many bytes as the mask has characters, fewer characters
      {"*.jpg", "ç.JPG", true},
      {"férias*", "FERIAS.JPG", false},
      // Bytes that are not UTF-8 are themselves: never upper-cased, never equal to a character.
      {"*.jpg", "caf\xE9.JPG", true},
      {"caf?.jpg", "caf\xE9.jpg", true},
      {"café.jpg", "caf\xE9.jpg", false},
      {"caf\xE9*", "CAF\xE9.JPG", true},
      {"caf\xC9*", "caf\xE9.jpg", false},
      {"x?", "x\xC3", true},     // a sequence cut short
      {"??", "\xC0\xAF", true},  // an overlong form is two invalid bytes
      {"?", "\xC0\xAF", false},
      {"?", "\xED\xA0\x80", false},  // an encoded surrogate is three invalid bytes
      {"*.jpg", std::string("a\0.jpg", 6), true},
      {"*\xC3\x89.JPG",
       [] {  // longer than any listed name
         std::string name;
         for (int k = 0; k < 300; ++k) name += "\xC3\xA9";
         return name + ".jpg";
       }(),
       true},
  };
  for (const MaskCase& c : cases) {
    EXPECT_EQ(FileMask(c.mask).Matches(c.name), c.matches)
        << "mask \"" << c.mask << "\", name \"" << c.name << "\"";
  }
}

// Plain recursion over ASCII, slow but plainly right, to check the greedy matcher against.
bool Reference(std::string_view mask, std::string_view name) {
  if (mask.empty()) return name.empty();
  if (mask[0] == '*') {
    for (std::size_t skip = 0; skip <= name.size(); ++skip) {
      if (Reference(mask.substr(1), name.substr(skip))) return true;
    }
    return false;
  }
  if (name.empty()) return false;
  const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
  return (mask[0] == '?' || upper(mask[0]) == upper(name[0])) &&
         Reference(mask.substr(1), name.substr(1));
}

TEST_F(MaskTest, AgreesWithPlainRecursion) {
  std::mt19937 random(11);
  const auto make = [&](const char* alphabet, std::size_t maxLength) {
    std::string text;
    const std::string_view letters(alphabet);
    for (std::size_t n = random() % (maxLength + 1); n > 0; --n) {
      text += letters[random() % letters.size()];
    }
    return text;
  };
  for (int round = 0; round < 20000; ++round) {
    const std::string mask = make("aB*?.", 6);
    const std::string name = make("abA.", 8);
    ASSERT_EQ(FileMask(mask).Matches(name), Reference(mask, name))
        << "mask \"" << mask << "\", name \"" << name << '"';
  }
}

using test::TurkishLocaleTest;

TEST_F(TurkishLocaleTest, AsciiLettersMatchInEitherCase) {
  const MaskCase cases[] = {
      {"*.gif", "ANIM.GIF", true},
      {"*.GIF", "anim.gif", true},
      {"*.gif", "foto.gif", true},
      {"*.tif", "SCAN.Tif", true},
      {"img*", "IMG_1.jpg", true},
      {"*.mid", "song.m\u0130d", false},  // the dotted capital is not an ASCII letter
      {"*ção.gif", "AÇÃO.GIF", true},     // other letters still by the locale
  };
  for (const MaskCase& c : cases) {
    EXPECT_EQ(FileMask(c.mask).Matches(c.name), c.matches)
        << "mask \"" << c.mask << "\", name \"" << c.name << "\"";
  }
}

}  // namespace
}  // namespace zorvane
