#pragma once
// Finds the file Qt's own icon-theme loader would draw for an icon name, from the themes'
// index.theme files and icon caches. Qt reads each theme's index with its settings reader before
// it can tell that a name is missing there: about 9 ms for the 55 KB hicolor index, paid by the
// first lookup of a name the first theme lacks (the start-up icon's is one). Where the answer
// cannot be told for certain the caller is told so, and asks Qt.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/posix/icon_theme_cache.h"
#include "platform/posix/icon_theme_index.h"

namespace zorvane {

/// Where the themes are, as Qt is configured: its search paths, the theme, its fallback theme
/// and the folders of icons outside any theme.
struct IconThemeSettings {
  std::vector<std::string> searchPaths;
  std::string theme;
  std::string fallbackTheme;
  std::vector<std::string> fallbackPaths;

  bool operator==(const IconThemeSettings&) const = default;
};

struct IconFileAnswer {
  enum class Kind {
    kFile,     // Qt would draw this PNG file, made for the size asked
    kAbsent,   // Qt would find no icon of this name
    kUnknown,  // cannot be told from the caches: ask Qt
  };
  Kind kind = Kind::kUnknown;
  std::string file;
};

class IconThemeFiles {
 public:
  explicit IconThemeFiles(IconThemeSettings settings);
  ~IconThemeFiles();

  /// Follows Qt's lookup order: the theme, then each theme it inherits (then the fallback theme
  /// and hicolor), and within each theme the name and then the name cut at each last '-'
  /// ("application-x-foo", "application-x", "application"); then the fallback theme; then the
  /// folders outside any theme. Only scale 1 is answered.
  IconFileAnswer Resolve(const std::string& iconName, int size);

  const IconThemeSettings& Settings() const { return settings_; }

 private:
  struct Theme;
  Theme& Load(const std::string& name);
  IconFileAnswer Search(const std::string& themeName, const std::string& iconName, int size,
                        std::vector<std::string>& visited);

  IconThemeSettings settings_;
  std::map<std::string, std::unique_ptr<Theme>> themes_;
};

}  // namespace zorvane
