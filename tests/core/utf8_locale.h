// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A fixture that runs each test under a UTF-8 locale, as the program runs (Qt sets one at
// start-up): upper-casing and ordering of accented letters depend on it.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace zorvane {

class Utf8LocaleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
  }
  void TearDown() override { std::setlocale(LC_ALL, saved_.c_str()); }

 private:
  std::string saved_;
};

}  // namespace zorvane
