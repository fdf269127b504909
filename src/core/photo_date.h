// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The moment a photo was taken, as its Exif metadata tells it, or else the moment its file was
// last modified: the key by which the found files can be put in the order they were shot. The
// metadata is read by PhotoDateReader (core/photo_date_reader.h).
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zorvane {

/// A wall-clock moment without a time zone, compared field by field from the year down to the
/// nanosecond.
struct LocalTime {
  int year = 0;
  int month = 0;   // 1 to 12
  int day = 0;     // 1 to 31
  int hour = 0;    // 0 to 23
  int minute = 0;  // 0 to 59
  int second = 0;  // 0 to 60 (a leap second)
  std::uint32_t nanosecond = 0;

  auto operator<=>(const LocalTime&) const = default;
};

/// Where a PhotoDate was read.
enum class PhotoDateSource {
  kDateTimeOriginal,   // Exif DateTimeOriginal: when the picture was taken
  kDateTimeDigitized,  // Exif DateTimeDigitized: when it was stored as digital data
  kModificationTime,   // the file's modification time, in the local time zone
};

struct PhotoDate {
  LocalTime time;
  PhotoDateSource source = PhotoDateSource::kModificationTime;

  bool fromMetadata() const { return source != PhotoDateSource::kModificationTime; }
};

/// An Exif date and time ("YYYY:MM:DD HH:MM:SS", any single character between the fields) with
/// its sub-second digits ("25" is a quarter of a second; only leading digits count, at most
/// nine). Nothing for a text that is too short, has no digits where they belong, or names a
/// field out of range, as cameras write "0000:00:00 00:00:00" or blanks for an unknown date.
std::optional<LocalTime> ParseExifDateTime(std::string_view dateTime, std::string_view subSeconds);

/// A file's modification time (seconds since the epoch and their nanoseconds) in the local time
/// zone, as a PhotoDate of that source; nothing when the system cannot convert it.
std::optional<PhotoDate> ModificationDate(std::int64_t seconds, std::uint32_t nanoseconds);

/// The file's modification time as ModificationDate gives it, symbolic links followed; nothing
/// when the file cannot be looked at.
std::optional<PhotoDate> FileModificationDate(const std::string& path);

}  // namespace zorvane
