// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Photo dates read from the files' Exif metadata with libexiv2. The program loads this reader as
// a module of its own, the first time it needs it (platform/photo_dates.h).
#include <memory>
#include <optional>
#include <string>

#include "core/photo_date.h"

namespace zorvane {

/// Reads photo dates one file at a time, keeping its buffer between calls.
class PhotoDateReader {
 public:
  /// The most bytes read from the start of a file before the whole file is handed to libexiv2.
  static constexpr std::size_t kBlockSize = 64 * 1024;

  /// Silences libexiv2's own messages for the whole process.
  PhotoDateReader();
  ~PhotoDateReader();
  PhotoDateReader(const PhotoDateReader&) = delete;
  PhotoDateReader& operator=(const PhotoDateReader&) = delete;

  /// The file's Exif DateTimeOriginal, else its DateTimeDigitized, each with its sub-seconds
  /// where present, taken as local wall-clock time as written; else (no such date, not an image,
  /// damaged, unreadable, not a regular file) its modification time in the local time zone.
  /// Symbolic links are followed. Only regular files are read, and never written; a fifo or a
  /// device never blocks the call. Nothing when the file cannot even be looked at (gone, or a
  /// path longer than the system takes).
  /// Never throws.
  std::optional<PhotoDate> read(const std::string& path);

 private:
  std::unique_ptr<unsigned char[]> block_;
};

}  // namespace zorvane
