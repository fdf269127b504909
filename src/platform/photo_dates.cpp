// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/photo_dates.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <map>

#include "core/photo_date_module.h"

namespace zorvane {

// All of them, or none and the reason.
struct PhotoDates::Module {
  // Null in an entry whose load failed, and the constructor tests it before opening a reader.
  ZorvanePhotoDatesOpen open = nullptr;
  ZorvanePhotoDatesClose close = nullptr;
  ZorvanePhotoDatesRead read = nullptr;
  QString error;
};

// Each path is tried once; what it gave is kept for the rest of the run, and a module that loads
// stays loaded until the program ends.
const PhotoDates::Module& PhotoDates::Loaded(const QString& modulePath) {
  static std::map<QString, Module> loaded;  // a map: its entries stay where they are
  const auto [it, added] = loaded.try_emplace(modulePath);
  if (!added) return it->second;
  namespace m = photo_date_module;
  // QLibrary's destructor does not unload the library, so the function pointers kept in the map
  // outlive this local object.
  QLibrary library(modulePath);
  if (!library.load()) {
    it->second.error = library.errorString();
    return it->second;
  }
  const auto version =
      reinterpret_cast<ZorvanePhotoDatesVersion>(library.resolve(m::kVersionSymbol));
  const Module found{reinterpret_cast<ZorvanePhotoDatesOpen>(library.resolve(m::kOpenSymbol)),
                     reinterpret_cast<ZorvanePhotoDatesClose>(library.resolve(m::kCloseSymbol)),
                     reinterpret_cast<ZorvanePhotoDatesRead>(library.resolve(m::kReadSymbol)),
                     QString()};
  // A missing symbol resolves to null, so the version function is tested before it is called. One
  // failed test refuses the whole module.
  if (version == nullptr || version() != m::kVersion || found.open == nullptr ||
      found.close == nullptr || found.read == nullptr) {
    it->second.error = QString::fromUtf8("%1 não é um módulo de datas de fotos da versão %2")
                           .arg(modulePath)
                           .arg(m::kVersion);
    // The pointers in `found` dangle after this, which is why the entry gets only the error text.
    library.unload();
  } else {
    it->second = found;
  }
  return it->second;
}

QString PhotoDates::DefaultModulePath() {
  namespace m = photo_date_module;
  // cleanPath folds ".." as text: /usr/bin/../lib becomes /usr/lib.
  return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                         QLatin1String(m::kFolder) + QLatin1Char('/') +
                         QLatin1String(m::kFileName));
}

PhotoDates::PhotoDates(const QString& modulePath) : module_(&Loaded(modulePath)) {
  // If open() itself returns null, files are dated by modification time although loadError() is
  // empty.
  if (module_->open != nullptr) reader_ = module_->open();
}

QString PhotoDates::loadError() const { return module_->error; }

PhotoDates::~PhotoDates() {
  // A reader exists only when the module loaded whole, so `close` is not null here.
  if (reader_ != nullptr) module_->close(reader_);
}

std::optional<PhotoDate> PhotoDates::read(const std::string& path) {
  if (reader_ == nullptr) return FileModificationDate(path);
  ZorvanePhotoDate date{};
  // Zero from the module means no date: the result is empty, with no second try through
  // FileModificationDate.
  if (module_->read(reader_, path.c_str(), &date) == 0) return std::nullopt;
  return PhotoDate{LocalTime{date.year, date.month, date.day, date.hour, date.minute, date.second,
                             date.nanosecond},
                   static_cast<PhotoDateSource>(date.source)};
}

}  // namespace zorvane
