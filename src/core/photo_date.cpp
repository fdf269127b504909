// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/photo_date.h"

#include <sys/stat.h>
#include <time.h>

namespace zorvane {
namespace {

// Turns Exif text or a file's modification time into a LocalTime. Exif fields are read at fixed
// positions and then checked against their ranges, while a path goes through stat and then
// ModificationDate, where the system applies the local time zone. A failure on either route comes
// back as an empty optional.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number written by `count` digits at `at`, or -1 when one of them is not a digit.
int Digits(std::string_view text, std::size_t at, std::size_t count) {
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (!IsDigit(text[i])) return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

}  // namespace

std::optional<LocalTime> ParseExifDateTime(std::string_view dateTime, std::string_view subSeconds) {
  // Must come first: Digits indexes without a bounds check, and the last field ends at 17 + 2 =
  // 19.
  if (dateTime.size() < 19) return std::nullopt;
  LocalTime time{Digits(dateTime, 0, 4),  Digits(dateTime, 5, 2),  Digits(dateTime, 8, 2),
                 Digits(dateTime, 11, 2), Digits(dateTime, 14, 2), Digits(dateTime, 17, 2)};
  // A field with a non-digit is -1 here, below each lower bound, so it is rejected too.
  if (time.year < 1 || time.month < 1 || time.month > 12 || time.day < 1 || time.day > 31 ||
      time.hour < 0 || time.hour > 23 || time.minute < 0 || time.minute > 59 || time.second < 0 ||
      time.second > 60) {
    return std::nullopt;
  }
  // For "25" the loop adds 2 * 100000000 and 5 * 10000000, giving 250000000. After nine digits
  // scale is 1 and the loop stops, so the sum stays below one second.
  std::uint32_t scale = 1000000000;
  for (std::size_t i = 0; i < subSeconds.size() && IsDigit(subSeconds[i]) && scale > 1; ++i) {
    scale /= 10;
    time.nanosecond += static_cast<std::uint32_t>(subSeconds[i] - '0') * scale;
  }
  return time;
}

std::optional<PhotoDate> ModificationDate(std::int64_t seconds, std::uint32_t nanoseconds) {
  const time_t moment = static_cast<time_t>(seconds);
  tm local{};
  if (localtime_r(&moment, &local) == nullptr) return std::nullopt;
  return PhotoDate{LocalTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                             local.tm_min, local.tm_sec, nanoseconds},
                   PhotoDateSource::kModificationTime};
}

std::optional<PhotoDate> FileModificationDate(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  return ModificationDate(status.st_mtim.tv_sec, static_cast<std::uint32_t>(status.st_mtim.tv_nsec));
}

}  // namespace zorvane
