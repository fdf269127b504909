// SPDX-License-Identifier: GPL-3.0-or-later
// The photo-date module's entry points (core/photo_date_module.h); everything else in the module
// is hidden. No exception leaves them.
#include "core/photo_date_module.h"

#include <new>
#include <string>

#include "core/photo_date_reader.h"

ZORVANE_PHOTO_DATES_EXPORT int zorvane_photo_dates_version() {
  return zorvane::photo_date_module::kVersion;
}

ZORVANE_PHOTO_DATES_EXPORT void* zorvane_photo_dates_open() {
  try {
    return new zorvane::PhotoDateReader;
  } catch (...) {
    return nullptr;
  }
}

ZORVANE_PHOTO_DATES_EXPORT void zorvane_photo_dates_close(void* reader) {
  delete static_cast<zorvane::PhotoDateReader*>(reader);
}

ZORVANE_PHOTO_DATES_EXPORT int zorvane_photo_dates_read(void* reader, const char* path,
                                                        ZorvanePhotoDate* date) {
  try {
    const std::optional<zorvane::PhotoDate> read =
        static_cast<zorvane::PhotoDateReader*>(reader)->read(path);
    if (!read) return 0;
    *date = {read->time.year,       read->time.month,
             read->time.day,        read->time.hour,
             read->time.minute,     read->time.second,
             read->time.nanosecond, static_cast<std::int32_t>(read->source)};
    return 1;
  } catch (...) {
    return 0;  // the path's copy found no memory
  }
}
