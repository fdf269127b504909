#include "platform/posix/icon_theme_index.h"

#include <charconv>

namespace zorvane {
namespace {

std::string_view Trim(std::string_view s) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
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
  std::vector<Section> sections;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = Trim(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() == '#' || line.front() == ';') continue;
    if (line.find_first_of("\"\\%") != std::string_view::npos) return std::nullopt;
    if (line.front() == '[') {
      if (line.back() != ']') return std::nullopt;
      if (!directories && !sections.empty() && sections.back().name == "Icon Theme") break;
      sections.emplace_back().name = line.substr(1, line.size() - 2);
      continue;
    }
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos || sections.empty()) continue;
    const std::string_view key = Trim(line.substr(0, equals));
    const std::string_view value = Trim(line.substr(equals + 1));
    Section& section = sections.back();
    // A key given twice keeps its last value, as Qt's reader does.
    if (key == "Size")
      section.size = value;
    else if (key == "Type")
      section.type = value;
    else if (key == "MinSize")
      section.minSize = value;
    else if (key == "MaxSize")
      section.maxSize = value;
    else if (key == "Threshold")
      section.threshold = value;
    else if (key == "Scale")
      section.scale = value;
    else if (key == "Inherits")
      section.inherits = value;
  }

  IconThemeIndex index;
  for (const Section& section : sections) {
    if (section.name == "Icon Theme" && section.inherits) {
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
