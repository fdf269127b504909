#include "core/target_name.h"

#include <string>

#include "core/path_parts.h"

namespace zorvane {

std::string ZeroPad(std::string_view digits, std::size_t width) {
  std::string padded;
  if (digits.size() < width) padded.assign(width - digits.size(), '0');
  padded += digits;
  return padded;
}

std::string TargetName(std::string_view path, std::string_view prefix, std::int64_t number,
                       std::int64_t count) {
  const std::size_t width = std::to_string(count).size();
  std::string target = FolderPart(path);
  target += prefix;
  target += ZeroPad(std::to_string(number), width);
  target += ExtensionPart(path);
  return target;
}

}  // namespace zorvane
