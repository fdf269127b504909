// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// JPEG (JFIF) pictures decoded with libjpeg itself, so that the logos do not depend on which of
// Qt's image plugins happen to be installed.
#include <QByteArray>
#include <QImage>
#include <QPixmap>
#include <QString>

namespace zorvane {

/// Decodes a whole JPEG file held in `data`. Greyscale, colour and CMYK pictures give an opaque
/// image of the picture's size. Data that is not a JPEG, or that libjpeg finds cut short or
/// damaged, gives a null image; nothing is printed and the program goes on.
QImage DecodeJpeg(const QByteArray& data);

/// Reads the JPEG file at `path` (a Qt resource such as ":/zorvane/logo.jpg", or a file) and
/// decodes it with DecodeJpeg; a null pixmap when it cannot be read or decoded.
QPixmap LoadJpegResource(const QString& path);

}  // namespace zorvane
