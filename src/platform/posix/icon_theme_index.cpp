#include "platform/posix/icon_theme_index.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <unordered_set>
#include <utility>

namespace zorvane {
namespace {

std::string_view Trim(std::string_view s) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// The value of a number key, `absent` when the key is not there. Anything but plain decimal
// digits (a sign, a list, a fraction) clears `ok`: Qt's reader would read some of those
// differently, so the whole index is left to Qt.
int Number(const std::optional<std::string_view>& text, int absent, bool& ok) {
  if (!text) return absent;
  int value = 0;
  const char* end = text->data() + text->size();
  const auto [stop, error] = std::from_chars(text->data(), end, value);
  if (text->empty() || (*text)[0] == '-' || error != std::errc() || stop != end) ok = false;
  return value;
}

// Views into the text being parsed.
struct Section {
  std::string_view name;
  std::optional<std::string_view> size, type, minSize, maxSize, threshold, scale, inherits;
};

// The keys this reader uses, and where each goes.
constexpr std::pair<std::string_view, std::optional<std::string_view> Section::*> kKeys[] = {
    {"Size", &Section::size},           {"Type", &Section::type},
    {"MinSize", &Section::minSize},     {"MaxSize", &Section::maxSize},
    {"Threshold", &Section::threshold}, {"Scale", &Section::scale},
    {"Inherits", &Section::inherits}};

}  // namespace

bool IconThemeDirectory::MatchesSize(int iconSize, int iconScale) const {
  if (scale != iconScale) return false;
  switch (type) {
    case Type::kFixed:
      return size == iconSize;
    case Type::kScalable:
      return minSize <= iconSize && iconSize <= maxSize;
    case Type::kThreshold:
      return size - threshold <= iconSize && iconSize <= size + threshold;
  }
  return false;
}

const IconThemeDirectory* IconThemeIndex::Find(std::string_view path) const {
  for (const IconThemeDirectory& dir : directories) {
    if (dir.path == path) return &dir;
  }
  return nullptr;
}

std::optional<IconThemeIndex> ParseIconThemeIndex(std::string_view text, bool directories) {
  constexpr std::string_view kHeader = "Icon Theme";
  // Read as Qt's settings reader reads an INI file: a byte-order mark is skipped, a line ends at
  // a line feed or a carriage return, ';' starts a comment anywhere on a line ('#' does not).
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::vector<Section> sections;
  std::unordered_set<std::string_view> names;
  while (!text.empty()) {
    const size_t end = text.find_first_of("\r\n");
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Quotes, escapes, continued lines and percent-encoded names change what a line means, and
    // Qt trims vertical tabs and form feeds where this reader does not.
    if (line.find_first_of("\"\\%\v\f") != std::string_view::npos) return std::nullopt;
    line = Trim(line.substr(0, line.find(';')));
    if (line.empty()) continue;
    if (line.front() == '[') {
      const std::string_view name = line.substr(1, line.size() - 1 - (line.back() == ']'));
      // A section named twice is merged, [General] is no section at all, and spaces or brackets
      // around a name are read differently: not read here.
      if (line.back() != ']' || name.empty() || name != Trim(name) ||
          name.find_first_of("[]") != std::string_view::npos ||
          EqualsIgnoringCase(name, "general") || !names.insert(name).second) {
        return std::nullopt;
      }
      if (!directories && !sections.empty() && sections.back().name == kHeader) {
        // A second header would change the inherited themes.
        if (text.find(kHeader) != std::string_view::npos) return std::nullopt;
        break;
      }
      sections.emplace_back().name = name;
      continue;
    }
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos || sections.empty()) continue;
    const std::string_view key = Trim(line.substr(0, equals));
    const std::string_view value = Trim(line.substr(equals + 1));
    // "a/Size" in [b] would make a folder "b/a"; a value "@Type(...)" is decoded by Qt.
    if (key.find('/') != std::string_view::npos || (!value.empty() && value.front() == '@')) {
      return std::nullopt;
    }
    Section& section = sections.back();
    // A key given twice keeps its last value, as Qt's reader does.
    for (const auto& [name, member] : kKeys) {
      if (key == name) section.*member = value;
    }
  }

  IconThemeIndex index;
  for (const Section& section : sections) {
    if (section.name == kHeader && section.inherits) {
      std::string_view list = *section.inherits;
      while (!list.empty()) {
        const size_t comma = list.find(',');
        const std::string_view name = Trim(list.substr(0, comma));
        if (!name.empty()) index.inherits.emplace_back(name);
        list.remove_prefix(comma == std::string_view::npos ? list.size() : comma + 1);
      }
    }
    bool ok = true;
    const int size = Number(section.size, 0, ok);
    if (!ok) return std::nullopt;
    if (size == 0) continue;
    IconThemeDirectory dir;
    dir.path = std::string(section.name);
    dir.size = size;
    const std::string_view type = section.type.value_or("");
    dir.type = type == "Fixed"      ? IconThemeDirectory::Type::kFixed
               : type == "Scalable" ? IconThemeDirectory::Type::kScalable
                                    : IconThemeDirectory::Type::kThreshold;
    dir.threshold = Number(section.threshold, 2, ok);
    dir.minSize = Number(section.minSize, size, ok);
    dir.maxSize = Number(section.maxSize, size, ok);
    dir.scale = Number(section.scale, 1, ok);
    if (!ok) return std::nullopt;
    index.directories.push_back(std::move(dir));
  }
  return index;
}

}  // namespace zorvane
