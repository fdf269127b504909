// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/target_name.h"

#include <gtest/gtest.h>

namespace zorvane {
namespace {

struct TargetCase {
  const char* path;
  const char* prefix;
  std::int64_t number;
  std::int64_t count;
  const char* target;
};

TEST(TargetName, Cases) {
  const TargetCase cases[] = {
      {"/fotos/IMG_0231.JPG", "ferias", 7, 12, "/fotos/ferias07.JPG"},
      {"/fotos/IMG_0231.JPG", "ferias", 7, 9, "/fotos/ferias7.JPG"},
      {"/fotos/IMG_0231.JPG", "ferias", 7, 150, "/fotos/ferias007.JPG"},
      {"/fotos/a.jpg", "f", 10, 10, "/fotos/f10.jpg"},
      {"/fotos/a.jpg", "f", 1, 10, "/fotos/f01.jpg"},
      {"/docs/a.TXT", "t", 1, 1, "/docs/t1.TXT"},               // extension case as on disk
      {"/x/arquivo.tar.gz", "p", 1, 1, "/x/p1.gz"},             // only the last extension
      {"/x/a.jpg", "p", 123, 10, "/x/p123.jpg"},                // a longer number is not cut
      {"/x/LEIAME", "p", 2, 3, "/x/p2"},                        // no dot, no extension
      {"/home/ana/.bashrc", "p", 1, 1, "/home/ana/p1.bashrc"},  // the dot leads the name
      {"/a.b/c", "p", 1, 1, "/a.b/p1"},                         // a dot in a folder is not one
      {"/x/a.jpg", "", 5, 20, "/x/05.jpg"},
      {"/x/a.jpg", "f\xE9rias ", 1, 2, "/x/f\xE9rias 1.jpg"},  // prefix used as given
  };
  for (const TargetCase& c : cases) {
    EXPECT_EQ(TargetName(c.path, c.prefix, c.number, c.count), c.target)
        << c.path << " " << c.prefix << " " << c.number << "/" << c.count;
  }
}

TEST(TargetName, ZeroPad) {
  EXPECT_EQ(ZeroPad("5", 3), "005");
  EXPECT_EQ(ZeroPad("123", 2), "123");
  EXPECT_EQ(ZeroPad("12", 2), "12");
  EXPECT_EQ(ZeroPad("", 2), "00");
  EXPECT_EQ(ZeroPad("7", 0), "7");
}

}  // namespace
}  // namespace zorvane
