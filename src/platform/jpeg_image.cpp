// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/jpeg_image.h"

#include <QFile>
#include <QSysInfo>
#include <csetjmp>

// jpeglib.h needs FILE and size_t declared before it.
// clang-format off
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

namespace zorvane {
namespace {

constexpr qint64 kMostBytes = qint64(256) << 20;

struct ErrorManager {
  jpeg_error_mgr base;  // first, so that libjpeg's pointer to it is also a pointer to us
  std::jmp_buf escape;
  bool damaged = false;
};

// libjpeg's default error_exit calls exit(); a bad picture must not end the program.
[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
  auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
  std::longjmp(errors->escape, 1);
}

// libjpeg goes on after these warnings and fills what it could not read with grey; such a picture
// is refused rather than shown half drawn. Other warnings (an unknown JFIF revision, say) are not
// about the pixels and are let through.
void EmitMessage(j_common_ptr cinfo, int level) {
  if (level >= 0) return;  // trace messages
  auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
  switch (cinfo->err->msg_code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_MUST_RESYNC:
    case JWRN_NOT_SEQUENTIAL:
    case JWRN_BOGUS_PROGRESSION:
      errors->damaged = true;
      break;
    default:
      break;
  }
}

// Adobe writes CMYK JPEGs inverted (0 is full ink); libjpeg hands the values over as stored.
void CmykRowToRgb32(const JSAMPLE* cmyk, QRgb* rgb, int width, bool inverted) {
  for (int x = 0; x < width; ++x, cmyk += 4, ++rgb) {
    int c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
    if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
    *rgb = qRgb(c * k / 255, m * k / 255, y * k / 255);
  }
}

// Everything that may longjmp lives here, in a frame without objects to destroy; the image is
// owned by the caller.
bool Decode(jpeg_decompress_struct* cinfo, const QByteArray& data, QImage* image) {
  jpeg_mem_src(cinfo, reinterpret_cast<const unsigned char*>(data.constData()),
               static_cast<unsigned long>(data.size()));
  if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK) return false;

  const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
  // Written straight in RGB32, the layout Qt keeps opaque pixmaps in, so that making the pixmap
  // converts nothing: 0xffRRGGBB in native byte order. The *A spaces, unlike the *X ones,
  // promise 0xFF in the alpha byte.
  cinfo->out_color_space =
      cmyk ? JCS_CMYK
           : (QSysInfo::ByteOrder == QSysInfo::LittleEndian ? JCS_EXT_BGRA : JCS_EXT_ARGB);
  jpeg_start_decompress(cinfo);

  // A damaged header can claim up to 65500 by 65500 pixels; like Qt's own image readers, refuse
  // anything that would take more than 256 MB rather than try to fill it.
  const int width = static_cast<int>(cinfo->output_width);
  const int height = static_cast<int>(cinfo->output_height);
  if (qint64(width) * height * 4 > kMostBytes) return false;
  *image = QImage(width, height, QImage::Format_RGB32);
  if (image->isNull()) return false;

  const bool inverted = cinfo->saw_Adobe_marker;
  while (cinfo->output_scanline < cinfo->output_height) {
    JSAMPROW row = image->scanLine(static_cast<int>(cinfo->output_scanline));
    jpeg_read_scanlines(cinfo, &row, 1);
    // Four samples in and four bytes out: the CMYK row is converted where it lies.
    if (cmyk) CmykRowToRgb32(row, reinterpret_cast<QRgb*>(row), width, inverted);
  }
  jpeg_finish_decompress(cinfo);
  return true;
}

}  // namespace

QImage DecodeJpeg(const QByteArray& data) {
  if (data.isEmpty()) return {};
  jpeg_decompress_struct cinfo{};
  ErrorManager errors;
  cinfo.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = ErrorExit;
  errors.base.emit_message = EmitMessage;
  QImage image;

  volatile bool decoded = false;  // read after a longjmp
  if (setjmp(errors.escape) == 0) {
    jpeg_create_decompress(&cinfo);
    decoded = Decode(&cinfo, data, &image);
  }
  jpeg_destroy_decompress(&cinfo);
  if (!decoded || errors.damaged) return {};
  return image;
}

QPixmap LoadJpegResource(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QPixmap::fromImage(DecodeJpeg(file.readAll()));
}

}  // namespace zorvane
