// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/target_name.h"

#include <charconv>
#include <string>

namespace zorvane {

std::string ZeroPad(std::string_view digits, std::size_t width) {
  std::string padded;
  // Without this test the unsigned subtraction would wrap round for digits longer than the width.
  if (digits.size() < width) padded.assign(width - digits.size(), '0');
  padded += digits;
  return padded;
}

std::string TargetName(std::string_view path, std::string_view prefix, std::int64_t number,
                       std::int64_t count) {
  std::string target;
  AssignTargetName(target, path, prefix, number, count);
  return target;
}

void AssignTargetName(std::string& target, std::string_view path, std::string_view prefix,
                      std::int64_t number, std::int64_t count) {
  // At most one allocation per name: the run and its preview form one for every checked file.
  char countDigits[24];
  // The longest 64-bit value takes 20 characters with its sign, so to_chars cannot run out of room
  // and its error code is not looked at.
  char numberDigits[24];
  // The width is the length of the count in decimal: a count of 120 gives 3, so number 7 is
  // written as 007.
  const std::size_t width = static_cast<std::size_t>(
      std::to_chars(countDigits, countDigits + 24, count).ptr - countDigits);
  const std::string_view digits(
      numberDigits, static_cast<std::size_t>(
                        std::to_chars(numberDigits, numberDigits + 24, number).ptr - numberDigits));
  const std::size_t slash = path.rfind('/');
  const std::size_t nameBegin = slash == std::string_view::npos ? 0 : slash + 1;
  const std::size_t dot = path.rfind('.');
  // A dot before the name belongs to a folder: in "/a.b/file" the dot is at 2 and the name begins
  // at 5, so there is no extension. A name like ".txt" counts as all extension.
  const std::string_view extension =
      dot == std::string_view::npos || dot < nameBegin ? std::string_view() : path.substr(dot);
  const std::size_t zeros = digits.size() < width ? width - digits.size() : 0;
  target.clear();
  target.reserve(nameBegin + prefix.size() + zeros + digits.size() + extension.size());
  target.append(path.substr(0, nameBegin));
  target.append(prefix);
  target.append(zeros, '0');
  target.append(digits);
  target.append(extension);
}

}  // namespace zorvane
