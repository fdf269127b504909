// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QMimeDatabase>
#include <QStringList>

#include "platform/services.h"

namespace zorvane {

/// File-type icons from the desktop's icon theme, chosen by the file's name alone (its extension);
/// the disk is never read, so the file need not exist.
class ThemeIconLookup final : public IconLookup {
 public:
  /// The type's own icon, else its generic icon, else the theme's plain file icon, else the
  /// program's own blank-page glyph: never a null pixmap. A name of no known type starts at the
  /// generic icon. Always 16 by 16 device-independent pixels.
  QPixmap smallIconFor(const QString& fileName) override;

  /// The theme icon names tried for `fileName`, best first (without the built-in glyph).
  QStringList IconNamesFor(const QString& fileName) const;

 private:
  QMimeDatabase mimes_;
};

/// Makes sure QIcon::fromTheme has a theme to look in. Without a desktop platform theme (no
/// session, the offscreen platform) Qt may report no theme, or only hicolor, which holds no
/// file-type icons; Adwaita is then used when it is installed. A theme chosen by the desktop or
/// by the program is left alone. Safe to call more than once.
void EnsureIconTheme();

}  // namespace zorvane
