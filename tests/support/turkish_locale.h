// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A fixture that runs each test under the Turkish rules, where "i" upper-cases to the dotted
// capital "İ" and "I" lower-cases to the dotless "ı" (the Azeri rules are the same). The locale is
// built from the system's sources into a folder of the test's own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cwctype>
#include <filesystem>
#include <string>

namespace zorvane::test {

class TurkishLocaleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = std::setlocale(LC_ALL, nullptr);
    if (access("/usr/share/i18n/locales/tr_TR", R_OK) != 0) {
      GTEST_SKIP() << "no locale sources (Debian package locales)";
    }
    char dir[] = "/tmp/zorvane-locale-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
    const std::string build = "localedef -i tr_TR -f UTF-8 " + dir_ + "/tr_TR.UTF-8";
    ASSERT_EQ(std::system(build.c_str()), 0) << build;
    setenv("LOCPATH", dir_.c_str(), 1);
    ASSERT_NE(std::setlocale(LC_ALL, "tr_TR.UTF-8"), nullptr);
    ASSERT_EQ(std::towupper(L'i'), static_cast<std::wint_t>(0x130));  // the rules in force
  }
  void TearDown() override {
    std::setlocale(LC_ALL, saved_.c_str());
    unsetenv("LOCPATH");
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

 private:
  std::string saved_;
  std::string dir_;
};

}  // namespace zorvane::test
