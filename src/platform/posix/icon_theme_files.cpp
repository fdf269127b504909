#include "platform/posix/icon_theme_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string_view>

namespace zorvane {
namespace {

bool IsFolder(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// The whole of a regular file; nothing for a folder, a device or a read error.
std::optional<std::string> ReadFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  std::optional<std::string> text;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    text.emplace();
    char buffer[16384];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) != 0;) {
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        text.reset();
        break;
      }
      text->append(buffer, static_cast<size_t>(n));
    }
  }
  close(fd);
  return text;
}

// Qt turns folder names into text; names that are not plain ASCII are left to it.
bool PlainName(std::string_view name) {
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

struct IconThemeFiles::Theme {
  bool readable = false;  // an index.theme was found and read as Qt reads it
  std::string indexText;
  bool directoriesRead = false;  // the folders' sections are read when a name is found
  IconThemeIndex index;
  std::vector<std::string> contentDirs;
  std::vector<std::unique_ptr<IconThemeCache>> caches;
};

IconThemeFiles::IconThemeFiles(IconThemeSettings settings) : settings_(std::move(settings)) {}
IconThemeFiles::~IconThemeFiles() = default;

IconThemeFiles::Theme& IconThemeFiles::Load(const std::string& name) {
  std::unique_ptr<Theme>& slot = themes_[name];
  if (slot) return *slot;
  slot = std::make_unique<Theme>();
  // Every search path holding the theme's folder contributes icons; the first index.theme found
  // describes them all.
  std::optional<std::string> indexText;
  bool indexFound = false;
  for (const std::string& base : settings_.searchPaths) {
    const std::string dir = base + "/" + name;
    if (IsFolder(dir)) {
      slot->contentDirs.push_back(dir);
      slot->caches.push_back(std::make_unique<IconThemeCache>(dir));
    }
    if (!indexFound && Exists(dir + "/index.theme")) {
      indexFound = true;
      indexText = ReadFile(dir + "/index.theme");
    }
  }
  if (indexText) {
    if (std::optional<IconThemeIndex> index = ParseIconThemeIndex(*indexText, false)) {
      slot->index = std::move(*index);
      slot->indexText = std::move(*indexText);
      slot->readable = true;
    }
  }
  return *slot;
}

IconFileAnswer IconThemeFiles::Search(const std::string& themeName, const std::string& iconName,
                                      int size, std::vector<std::string>& visited) {
  using Kind = IconFileAnswer::Kind;
  visited.push_back(themeName);
  Theme& theme = Load(themeName);
  // A theme without an index (not installed) is handled differently by different Qt versions.
  if (!theme.readable) return {Kind::kUnknown, {}};
  // Without a valid cache Qt looks at every folder of the theme; that is left to Qt.
  for (const auto& cache : theme.caches) {
    if (!cache->valid()) return {Kind::kUnknown, {}};
  }

  for (std::string name = iconName;;) {
    bool foundAny = false;
    std::string exactPng;  // Qt puts each PNG found in front: the last exact one wins
    for (size_t i = 0; i < theme.contentDirs.size(); ++i) {
      const std::vector<std::string_view> folders = theme.caches[i]->Lookup(name);
      if (!folders.empty() && !theme.directoriesRead) {
        std::optional<IconThemeIndex> index = ParseIconThemeIndex(theme.indexText);
        if (!index) return {Kind::kUnknown, {}};
        theme.index = std::move(*index);
        theme.directoriesRead = true;
      }
      for (std::string_view folder : folders) {
        if (!PlainName(folder)) return {Kind::kUnknown, {}};
        const IconThemeDirectory* dir = theme.index.Find(folder);
        if (dir == nullptr) continue;
        const std::string base = theme.contentDirs[i] + "/" + dir->path + "/" + name;
        if (Exists(base + ".png")) {
          foundAny = true;
          if (dir->MatchesSize(size, 1)) exactPng = base + ".png";
        } else if (Exists(base + ".svg")) {
          // Whether Qt takes it depends on its SVG plugin, and a scalable entry may be the one
          // it draws.
          return {Kind::kUnknown, {}};
        }
      }
      if (!theme.caches[i]->valid()) return {Kind::kUnknown, {}};
    }
    if (foundAny) {
      return exactPng.empty() ? IconFileAnswer{Kind::kUnknown, {}}
                              : IconFileAnswer{Kind::kFile, exactPng};
    }
    const size_t dash = name.rfind('-');
    if (dash == std::string::npos) break;
    name.resize(dash);
  }

  // Resolve() only answers when the fallback theme is the theme itself or hicolor, and hicolor,
  // when listed, must come last: there the Qt versions' different orders come to the same.
  std::vector<std::string> parents = theme.index.inherits;
  const auto hicolor = std::find(parents.begin(), parents.end(), "hicolor");
  const bool listsHicolor = hicolor != parents.end();
  if (listsHicolor && hicolor + 1 != parents.end()) return {Kind::kUnknown, {}};
  if (parents.empty() && !settings_.fallbackTheme.empty()) {
    parents.push_back(settings_.fallbackTheme);
  }
  if (!listsHicolor) parents.push_back("hicolor");
  for (const std::string& parent : parents) {
    if (std::find(visited.begin(), visited.end(), parent) != visited.end()) continue;
    IconFileAnswer answer = Search(parent, iconName, size, visited);
    if (answer.kind != Kind::kAbsent) return answer;
  }
  return {Kind::kAbsent, {}};
}

IconFileAnswer IconThemeFiles::Resolve(const std::string& iconName, int size) {
  using Kind = IconFileAnswer::Kind;
  if (iconName.empty() || iconName.find('/') != std::string::npos) return {Kind::kUnknown, {}};
  // A third theme as fallback is searched at different points by different Qt versions.
  const std::string& fallback = settings_.fallbackTheme;
  if (!fallback.empty() && fallback != settings_.theme && fallback != "hicolor") {
    return {Kind::kUnknown, {}};
  }
  std::vector<std::string> visited;
  if (!settings_.theme.empty()) {
    IconFileAnswer answer = Search(settings_.theme, iconName, size, visited);
    if (answer.kind != Kind::kAbsent) return answer;
  }
  if (!settings_.fallbackTheme.empty()) {
    IconFileAnswer answer = Search(settings_.fallbackTheme, iconName, size, visited);
    if (answer.kind != Kind::kAbsent) return answer;
  }
  for (const std::string& folder : settings_.fallbackPaths) {
    for (const char* suffix : {".png", ".xpm", ".svg"}) {
      if (Exists(folder + "/" + iconName + suffix)) return {Kind::kUnknown, {}};
    }
  }
  return {Kind::kAbsent, {}};
}

}  // namespace zorvane
