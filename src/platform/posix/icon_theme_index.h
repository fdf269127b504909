#pragma once
// The index.theme file of a freedesktop icon theme: the themes it inherits and the size rules of
// its folders, read the way Qt's own theme loader reads them.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorvane {

/// One folder of a theme ("16x16/mimetypes") and the icon sizes it serves.
struct IconThemeDirectory {
  enum class Type { kFixed, kScalable, kThreshold };
  std::string path;
  int size = 0;
  Type type = Type::kThreshold;
  int minSize = 0;
  int maxSize = 0;
  int threshold = 2;
  int scale = 1;

  /// Whether the folder holds icons made for `iconSize` at `scale` (no scaling needed).
  bool MatchesSize(int iconSize, int iconScale) const;
};

struct IconThemeIndex {
  std::vector<std::string> inherits;
  /// Every section with a non-zero Size, in file order.
  std::vector<IconThemeDirectory> directories;

  const IconThemeDirectory* Find(std::string_view path) const;
};

/// Parses the text of an index.theme. Nothing when the text uses what this simple reader does
/// not handle the way Qt's settings reader would (quotes, escapes, line continuations): the
/// caller then leaves the lookup to Qt. Without `directories` only the leading [Icon Theme]
/// section is read (the inherited themes), which is all a lookup needs of a theme that does not
/// hold the name: the hicolor index has 650 sections.
std::optional<IconThemeIndex> ParseIconThemeIndex(std::string_view text, bool directories = true);

}  // namespace zorvane
