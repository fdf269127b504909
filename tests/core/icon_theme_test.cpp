/*
 * Checks how an icon name becomes the path of a picture file, and when that question is left to
 * Qt. The first tests give index text to the parser and sizes to a folder's matching rule, with no
 * disk involved. The others build small themes in a temporary folder, have their caches written,
 * and ask either one cache or the whole lookup across a theme, its parents and hicolor. Pictures
 * must be written before the cache of their theme, since a folder newer than its cache makes that
 * cache invalid.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/posix/icon_theme_cache.h"
#include "platform/posix/icon_theme_files.h"
#include "platform/posix/icon_theme_index.h"

namespace zorvane {
namespace {

using Type = IconThemeDirectory::Type;
using Kind = IconFileAnswer::Kind;

TEST(IconThemeIndex, ReadsSizesTypesAndParentsWithTheDefaultsQtUses) {
  const auto index = ParseIconThemeIndex(
      "[Icon Theme]\nName=T\nInherits= Adwaita , ,hicolor\nDirectories=16x16/apps,48,s\n\n"
      "# a comment\n[16x16/apps]\nSize=16\nType=Fixed\n\n"
      "[48]\nSize = 48\n\n"
      "[s]\nSize=64\nType=Scalable\nMinSize=8\nMaxSize=512\nScale=2\n\n"
      "[nosize]\nType=Fixed\n\n[zero]\nSize=0\n");
  ASSERT_TRUE(index);
  // The blank piece between the two commas is dropped and the spaces around "Adwaita" are trimmed,
  // so two names remain out of three pieces.
  EXPECT_EQ(index->inherits, (std::vector<std::string>{"Adwaita", "hicolor"}));
  ASSERT_EQ(index->directories.size(), 3u);  // sections without a Size, or Size 0, are no folders
  const IconThemeDirectory& fixed = index->directories[0];
  EXPECT_EQ(fixed.path, "16x16/apps");
  EXPECT_EQ(fixed.type, Type::kFixed);
  // "[48]" gives nothing but its Size, so everything checked here is a default: the type is
  // Threshold, the threshold 2, the scale 1, and both limits take the Size, 48.
  const IconThemeDirectory* threshold = index->Find("48");
  ASSERT_NE(threshold, nullptr);
  EXPECT_EQ(threshold->type, Type::kThreshold);
  EXPECT_EQ(threshold->threshold, 2);
  EXPECT_EQ(threshold->minSize, 48);
  EXPECT_EQ(threshold->maxSize, 48);
  EXPECT_EQ(threshold->scale, 1);
  EXPECT_EQ(index->Find("s")->scale, 2);
  EXPECT_EQ(index->Find("nosize"), nullptr);

  // With false as the second argument the parents are still read, but the "[16]" section yields no
  // folder although its Size is valid.
  const auto header = ParseIconThemeIndex("[Icon Theme]\nInherits=a,b\n[16]\nSize=16\n", false);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->inherits, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(header->directories.empty());
}

TEST(IconThemeIndex, LeavesToQtWhatItsSettingsReaderWouldReadDifferently) {
  // Each text holds one construct that a plain line reader and QSettings could take differently:
  // quotes, a continued line, a percent escape, a comma that makes a list, a repeated section. One
  // such spot must void the whole result, not just its own section, because a partly read index
  // would give wrong answers instead of none.
  for (const char* text :
       {"[a]\nSize=\"16\"\n", "[a]\nSize=1\\\n6\n", "[a%2Fb]\nSize=16\n", "[a\nSize=16\n",
        "[a]\nSize=16,32\n", "[a]\nSize=+16\n", "[a]\nSize=16\nMinSize=8.5\n",
        "[a]\nSize=16\n[a]\nSize=0\n", "[General]\nSize=16\n", "[ a ]\nSize=16\n",
        "[a]\nb/Size=16\n", "[Icon Theme]\n[a]\nSize=16\n[Icon Theme]\nInherits=b\n",
        "[\va]\nSize=16\n", "[a]\nSize=16\nType=@String(Fixed)\n"}) {
    EXPECT_FALSE(ParseIconThemeIndex(text)) << text;
  }
}

TEST(IconThemeIndex, MatchesSizesAsTheIconThemeRulesSay) {
  struct Case {
    Type type;
    int size, min, max, threshold, scale, asked, askedScale;
    bool matches;
  };
  // A Threshold folder of 18 with threshold 2 reaches down to 18 - 2 = 16 and matches; with
  // threshold 1 it stops at 17 and does not. Fixed ignores the threshold: 17 is only 1 away from
  // 16, yet it is refused. Scalable looks at min and max alone, so 16 fits 8 to 512 but not 32 to
  // 512.
  for (const Case& c : std::vector<Case>{
           {Type::kFixed, 16, 16, 16, 2, 1, 16, 1, true},
           {Type::kFixed, 16, 16, 16, 2, 1, 17, 1, false},
           {Type::kFixed, 16, 16, 16, 2, 2, 16, 1, false},  // a @2 folder is for scale 2 only
           {Type::kScalable, 48, 8, 512, 2, 1, 16, 1, true},
           {Type::kScalable, 48, 32, 512, 2, 1, 16, 1, false},
           {Type::kThreshold, 18, 18, 18, 2, 1, 16, 1, true},
           {Type::kThreshold, 18, 18, 18, 1, 1, 16, 1, false},
       }) {
    IconThemeDirectory dir;
    dir.type = c.type;
    dir.size = c.size;
    dir.minSize = c.min;
    dir.maxSize = c.max;
    dir.threshold = c.threshold;
    dir.scale = c.scale;
    EXPECT_EQ(dir.MatchesSize(c.asked, c.askedScale), c.matches)
        << static_cast<int>(c.type) << " size " << c.size << " asked " << c.asked;
  }
}

// Icon themes in a temporary folder, with caches written by gtk-update-icon-cache as a desktop's
// packages write them.
class IconThemes : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/zorvane-icons-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  void Theme(const std::string& name, const std::string& index) {
    Write(name + "/index.theme", index);
  }
  // Pictures may be empty files, as the tests compare names and paths, never pixels. The stream is
  // a temporary, closed at the end of its statement, so the text is on disk before a following
  // Cache() runs.
  void Write(const std::string& relative, const std::string& text = "") {
    const std::filesystem::path path = root_ + "/" + relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }
  void Cache(const std::string& theme) {
    const std::string command =
        "gtk-update-icon-cache --quiet --force '" + root_ + "/" + theme + "' 2>&1";
    // A failed ASSERT leaves only this helper; the calling test records the failure and goes on.
    ASSERT_EQ(std::system(command.c_str()), 0) << "gtk-update-icon-cache is needed: " << command;
  }
  // Builds a new IconThemeFiles for each question, so a cache written between two calls is seen by
  // the second.
  IconFileAnswer Resolve(const std::string& name, const std::string& theme = "child") {
    IconThemeFiles files({{root_}, theme, "", {root_ + "/pixmaps"}});
    return files.Resolve(name, 16);
  }
  std::string Path(const std::string& relative) { return root_ + "/" + relative; }

  std::string root_;
};

constexpr char kChildIndex[] =
    "[Icon Theme]\nInherits=parent\nDirectories=16x16/mimetypes,48x48/mimetypes\n"
    "[16x16/mimetypes]\nSize=16\nType=Fixed\n[48x48/mimetypes]\nSize=48\nType=Fixed\n";
constexpr char kParentIndex[] =
    "[Icon Theme]\nDirectories=16x16/mimetypes,scalable/mimetypes\n"
    "[16x16/mimetypes]\nSize=16\nType=Fixed\n"
    "[scalable/mimetypes]\nSize=64\nType=Scalable\nMinSize=8\nMaxSize=512\n";
// Gives no Type, so the folder is a Threshold one accepting 14 to 18, which includes the 16 that
// Resolve() asks for. The child's index does not name hicolor as a parent; it is searched all the
// same.
constexpr char kHicolorIndex[] = "[Icon Theme]\nDirectories=16x16/apps\n[16x16/apps]\nSize=16\n";

TEST_F(IconThemes, CacheListsTheFoldersHoldingAName) {
  Theme("child", kChildIndex);
  Write("child/16x16/mimetypes/text-plain.png");
  Write("child/48x48/mimetypes/text-plain.png");
  Write("child/48x48/mimetypes/image-x-generic.png");
  Cache("child");
  IconThemeCache cache(Path("child"));
  ASSERT_TRUE(cache.valid());
  auto folders = cache.Lookup("text-plain");
  // Sorted because the order in which a cache lists its folders is not part of what is checked.
  std::sort(folders.begin(), folders.end());
  EXPECT_EQ(folders, (std::vector<std::string_view>{"16x16/mimetypes", "48x48/mimetypes"}));
  EXPECT_EQ(cache.Lookup("image-x-generic"), (std::vector<std::string_view>{"48x48/mimetypes"}));
  EXPECT_TRUE(cache.Lookup("text").empty());
  EXPECT_TRUE(cache.Lookup("no-such-icon-at-all").empty());
  // Names that are not found, even one that begins a stored name, are ordinary misses and must not
  // mark the cache as damaged.
  EXPECT_TRUE(cache.valid());
}

TEST_F(IconThemes, CacheOlderThanItsFoldersOrDamagedIsNotUsed) {
  Theme("child", kChildIndex);
  Write("child/16x16/mimetypes/text-plain.png");
  Cache("child");
  // A folder changed after the cache was written: the cache no longer tells what is there.
  const std::string folder = Path("child/16x16/mimetypes");
  // UTIME_OMIT leaves the access time alone. The modification time goes 10 seconds ahead, so that
  // the folder is newer than the cache even where file times are coarse.
  struct timespec later[2] = {{0, UTIME_OMIT}, {0, 0}};
  clock_gettime(CLOCK_REALTIME, &later[1]);
  later[1].tv_sec += 10;
  ASSERT_EQ(utimensat(AT_FDCWD, folder.c_str(), later, 0), 0);
  EXPECT_FALSE(IconThemeCache(Path("child")).valid());

  // Cut short: refused, or found damaged at the first lookup; never read past its end.
  Theme("cut", kChildIndex);
  Write("cut/16x16/mimetypes/text-plain.png");
  Cache("cut");
  ASSERT_EQ(truncate(Path("cut/icon-theme.cache").c_str(), 40), 0);
  IconThemeCache cut(Path("cut"));
  // valid() is asked only after this lookup, because the damage may be noticed as late as here.
  EXPECT_TRUE(cut.Lookup("text-plain").empty());
  EXPECT_FALSE(cut.valid());

  EXPECT_FALSE(IconThemeCache(Path("no-such-theme")).valid());

  // A chain of entries that runs back into itself: found damaged, not walked for ever.
  const unsigned char loop[] = {
      0,   1,   0, 0,  0, 0, 0, 12, 0, 0, 0, 36,  // version 1.0, hash table at 12, folders at 36
      0,   0,   0, 1,  0, 0, 0, 20,               // one bucket, its chain at 20
      0,   0,   0, 20, 0, 0, 0, 40, 0, 0, 0, 36,  // entry: next is itself, name at 40
      0,   0,   0, 0,                             // padding
      0,   0,   0, 0,                             // no folders
      'z', 'z', 0, 0};
  // The length is passed explicitly, as the bytes contain zeros that would end a C string.
  Write("loop/icon-theme.cache", std::string(reinterpret_cast<const char*>(loop), sizeof loop));
  IconThemeCache looped(Path("loop"));
  ASSERT_TRUE(looped.valid());
  // With a single bucket, any name lands on the entry at 20. Its name is "zz", not "a", so the
  // walk follows next, which is 20 again; the lookup must give up there and turn valid() false.
  EXPECT_TRUE(looped.Lookup("a").empty());
  EXPECT_FALSE(looped.valid());
}

TEST_F(IconThemes, ResolvesInQtsOrder) {
  Theme("child", kChildIndex);
  Theme("parent", kParentIndex);
  Theme("hicolor", kHicolorIndex);
  Write("child/16x16/mimetypes/text.png");         // the theme's own shorter name...
  Write("parent/16x16/mimetypes/text-plain.png");  // ...comes before the parent's exact one
  Write("child/48x48/mimetypes/audio-x-generic.png");
  Write("parent/16x16/mimetypes/image-x-generic.png");
  Write("hicolor/16x16/apps/zorvane.png");
  Write("parent/scalable/mimetypes/video-x-generic.svg");
  // Comes after the last Write(), so that no folder is newer than its cache. All three are needed
  // for a certain kAbsent: a theme without a cache turns the answer into kUnknown.
  for (const char* theme : {"child", "parent", "hicolor"}) Cache(theme);

  struct Case {
    const char* name;
    Kind kind;
    const char* file;
  };
  for (const Case& c : std::vector<Case>{
           {"text-plain", Kind::kFile, "child/16x16/mimetypes/text.png"},
           {"image-x-generic", Kind::kFile, "parent/16x16/mimetypes/image-x-generic.png"},
           {"zorvane", Kind::kFile, "hicolor/16x16/apps/zorvane.png"},
           // only a 48 px picture: Qt would scale it, so Qt is asked
           {"audio-x-generic", Kind::kUnknown, ""},
           // a scalable picture: drawn by Qt's SVG support, so Qt is asked
           {"video-x-generic", Kind::kUnknown, ""},
           {"application-octet-stream", Kind::kAbsent, ""},
       }) {
    const IconFileAnswer answer = Resolve(c.name);
    EXPECT_EQ(answer.kind, c.kind) << c.name;
    EXPECT_EQ(answer.file, c.kind == Kind::kFile ? Path(c.file) : "") << c.name;
  }
}

TEST_F(IconThemes, AsksQtWhereTheFilesCannotTell) {
  Theme("child", kChildIndex);
  Theme("parent", kParentIndex);
  Theme("hicolor", kHicolorIndex);
  // The picture is there from the start, so the two answers for "text-plain" below differ only by
  // the parent's cache.
  Write("parent/16x16/mimetypes/text-plain.png");
  // A theme without any icon gets no cache at all.
  Write("child/16x16/mimetypes/other.png");
  Write("hicolor/16x16/apps/other.png");
  Cache("child");
  Cache("hicolor");
  // The parent has no cache: Qt would look through its folders one by one.
  EXPECT_EQ(Resolve("text-plain").kind, Kind::kUnknown);
  Cache("parent");
  EXPECT_EQ(Resolve("text-plain").kind, Kind::kFile);
  // A theme that is not installed, and an icon outside any theme.
  EXPECT_EQ(Resolve("text-plain", "not-installed").kind, Kind::kUnknown);
  Write("pixmaps/loose-icon.xpm");
  EXPECT_EQ(Resolve("loose-icon").kind, Kind::kUnknown);
  // Only the whole file name counts outside the themes: "loose" merely begins "loose-icon", so it
  // is absent and Qt need not be asked.
  EXPECT_EQ(Resolve("loose").kind, Kind::kAbsent);
}

}  // namespace
}  // namespace zorvane
