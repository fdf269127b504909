// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/path_parts.h"

#include <gtest/gtest.h>

namespace zorvane {
namespace {

// Checks how a path splits at its last '/' into folder and file name, and at the file name's last
// '.' into extension, all by bytes, so a Latin-1 name comes through unchanged.
struct PartsCase {
  const char* path;
  const char* folder;
  const char* fileName;
  const char* extension;
};

TEST(PathParts, FolderFileNameAndExtension) {
  const PartsCase cases[] = {
      {"/fotos/IMG_0231.JPG", "/fotos/", "IMG_0231.JPG", ".JPG"},
      {"/x/arquivo.tar.gz", "/x/", "arquivo.tar.gz", ".gz"},
      {"/x/LEIAME", "/x/", "LEIAME", ""},
      {"/a.b/c", "/a.b/", "c", ""},  // a dot in a folder name is no extension
      {"/home/ana/.bashrc", "/home/ana/", ".bashrc", ".bashrc"},
      {"/x/fim.", "/x/", "fim.", "."},
      {"nome.txt", "", "nome.txt", ".txt"},
      {"/x/", "/x/", "", ""},
      {"/caf\xE9.Jpg", "/", "caf\xE9.Jpg", ".Jpg"},
  };
  for (const PartsCase& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FolderPart(c.path), c.folder);
    EXPECT_EQ(FileNamePart(c.path), c.fileName);
    EXPECT_EQ(ExtensionPart(c.path), c.extension);
    // The name starts where the path's length less the name's length falls: "/x/LEIAME" gives 9 -
    // 6 = 3. For "/x/", which has no name, that is the end of the path.
    EXPECT_EQ(NameBegin(c.path),
              std::string_view(c.path).size() - std::string_view(c.fileName).size());
  }
}

TEST(PathParts, LastPathComponent) {
  const std::pair<const char*, const char*> cases[] = {
      {"/home/ana/fotos/2005/", "2005/"},
      {"/home/ana", "ana/"},
      {"/", "/"},
      {"fotos/", "fotos/"},
      {"/a//", "/"},  // the empty piece between two '/' is the last one
      {"/a//b/", "b/"},
      {"/x/caf\xE9/", "caf\xE9/"},
  };
  // A path without a final '/' gets one in the result, so "/home/ana" gives "ana/".
  for (const auto& [path, last] : cases) EXPECT_EQ(LastPathComponent(path), last) << path;
}

}  // namespace
}  // namespace zorvane
