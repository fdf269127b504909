// SPDX-License-Identifier: GPL-3.0-or-later
// A photo-date module of an interface version the program does not know: every entry point is
// there, and the loader must still refuse it.
#include "core/photo_date_module.h"

ZORVANE_PHOTO_DATES_EXPORT int zorvane_photo_dates_version() {
  return zorvane::photo_date_module::kVersion + 1;
}
ZORVANE_PHOTO_DATES_EXPORT void* zorvane_photo_dates_open() {
  static int reader;
  return &reader;
}
ZORVANE_PHOTO_DATES_EXPORT void zorvane_photo_dates_close(void*) {}
ZORVANE_PHOTO_DATES_EXPORT int zorvane_photo_dates_read(void*, const char*,
                                                        ZorvanePhotoDate* date) {
  *date = {2001, 1, 1, 0, 0, 0, 0, 0};
  return 1;
}
