// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The photo-date module: PhotoDateReader and libexiv2 in a shared object of their own, which the
// program loads the first time it orders by date (platform/photo_dates.h), so that a start of the
// program does not load and relocate libexiv2. A plain C interface, so that the two sides agree
// on nothing beyond these declarations.
#include <cstdint>

/// Marks an entry point of the module; everything else in it is hidden.
#define ZORVANE_PHOTO_DATES_EXPORT extern "C" __attribute__((visibility("default")))

extern "C" {

/// A PhotoDate with its fields in fixed-size integers; `source` is the PhotoDateSource's value.
struct ZorvanePhotoDate {
  std::int32_t year, month, day, hour, minute, second;
  std::uint32_t nanosecond;
  std::int32_t source;
};

/// The version of this interface the module was built with; the loader refuses any other.
using ZorvanePhotoDatesVersion = int (*)();
/// A new reader, or null when there is no memory for it.
using ZorvanePhotoDatesOpen = void* (*)();
using ZorvanePhotoDatesClose = void (*)(void* reader);
/// 1 with `date` filled as PhotoDateReader::read gives it for the NUL-terminated `path`, 0 when it
/// gives nothing.
using ZorvanePhotoDatesRead = int (*)(void* reader, const char* path, ZorvanePhotoDate* date);
}

namespace zorvane::photo_date_module {

constexpr int kVersion = 1;
/// The module's file, in the folder `kFolder` names relative to the program's own folder.
constexpr char kFileName[] = "zorvane-photo-dates.so";
constexpr char kFolder[] = "../lib/zorvane/modules";
constexpr char kVersionSymbol[] = "zorvane_photo_dates_version";
constexpr char kOpenSymbol[] = "zorvane_photo_dates_open";
constexpr char kCloseSymbol[] = "zorvane_photo_dates_close";
constexpr char kReadSymbol[] = "zorvane_photo_dates_read";

}  // namespace zorvane::photo_date_module
