// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Photo dates through the photo-date module (core/photo_date_module.h), loaded the first time a
// reader is made and kept loaded for the rest of the program's run.
#include <QString>
#include <optional>
#include <string>

#include "core/photo_date.h"

namespace zorvane {

class PhotoDates {
 public:
  /// Loads the module at `modulePath` the first time that path is asked for (it stays loaded).
  /// Without a module (missing, unreadable, of another interface version) every file is dated by
  /// its modification time.
  explicit PhotoDates(const QString& modulePath = DefaultModulePath());
  ~PhotoDates();
  PhotoDates(const PhotoDates&) = delete;
  PhotoDates& operator=(const PhotoDates&) = delete;

  /// What PhotoDateReader::read gives for `path`: its Exif date, else its modification time;
  /// nothing when the file cannot be looked at.
  std::optional<PhotoDate> read(const std::string& path);

  /// Whether the dates come from the module, the Exif metadata included.
  bool readsMetadata() const { return reader_ != nullptr; }
  /// Why the module could not be loaded, in the loader's words; empty when it was.
  QString loadError() const;

  /// The module beside the program: `../lib/zorvane/modules/` from the program's own folder, as
  /// the build lays it out and as it is installed.
  static QString DefaultModulePath();

 private:
  struct Module;  // the module's entry points
  static const Module& Loaded(const QString& modulePath);

  const Module* module_;
  void* reader_ = nullptr;
};

}  // namespace zorvane
