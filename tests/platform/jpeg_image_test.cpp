// SPDX-License-Identifier: GPL-3.0-or-later
// JPEG decoding through libjpeg: the two logos, other colour models, and damaged data.
#include "platform/jpeg_image.h"

#include <QFile>
#include <QImageReader>
#include <QTest>

// jpeglib.h needs FILE and size_t declared before it.
// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

using zorvane::DecodeJpeg;
using zorvane::LoadJpegResource;

namespace {

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Encodes `samples` (width * height * components bytes) with libjpeg's compressor, so that each
// colour model can be tried without keeping sample files around.
QByteArray Encode(int width, int height, J_COLOR_SPACE space, int components,
                  const std::vector<JSAMPLE>& samples) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = width;
  cinfo.image_height = height;
  cinfo.input_components = components;
  cinfo.in_color_space = space;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 100, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPLE*>(samples.data()) + cinfo.next_scanline * width * components;
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  QByteArray out(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(size));
  free(buffer);
  return out;
}

bool Near(QRgb actual, QRgb expected, int tolerance) {
  return std::abs(qRed(actual) - qRed(expected)) <= tolerance &&
         std::abs(qGreen(actual) - qGreen(expected)) <= tolerance &&
         std::abs(qBlue(actual) - qBlue(expected)) <= tolerance && qAlpha(actual) == 255;
}

// The offset of the frame header's height field (after FF C0, the length and the precision).
qsizetype FrameSizeOffset(const QByteArray& jpeg) {
  const qsizetype sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
  return sof < 0 ? -1 : sof + 5;
}

}  // namespace

class JpegImageTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { Q_INIT_RESOURCE(zorvane); }

  void logosDecodeToTheirSizesAndColours_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    QTest::newRow("main logo") << ":/zorvane/logo.jpg" << QSize(358, 178);
    QTest::newRow("about logo") << ":/zorvane/logo_sobre.jpg" << QSize(250, 124);
  }
  void logosDecodeToTheirSizesAndColours() {
    QFETCH(QString, path);
    QFETCH(QSize, size);
    const QImage image = DecodeJpeg(ReadFile(path));
    QVERIFY(!image.isNull());
    QCOMPARE(image.size(), size);
    QVERIFY(!image.hasAlphaChannel());
    // Qt's own layout for opaque pixmaps: the pixmap is made without converting a pixel.
    QCOMPARE(image.format(), QImage::Format_RGB32);
    // The band atop the front card is orange (#e76f2e) and the top left corner white: red and
    // blue in their places.
    const QPoint band(qRound(113.0 / 358 * size.width()), qRound(64.0 / 178 * size.height()));
    QVERIFY2(Near(image.pixel(band), qRgb(0xe7, 0x6f, 0x2e), 24),
             qPrintable(QColor(image.pixel(band)).name()));
    QVERIFY(Near(image.pixel(2, 2), qRgb(0xff, 0xff, 0xff), 6));

    const QPixmap pixmap = LoadJpegResource(path);
    QCOMPARE(pixmap.size(), size);
  }

  void matchesQtsOwnReaderWhereThereIsOne() {
    if (!QImageReader::supportedImageFormats().contains("jpeg")) QSKIP("no Qt JPEG plugin here");
    const QImage ours = DecodeJpeg(ReadFile(":/zorvane/logo.jpg"));
    const QImage theirs = QImage(":/zorvane/logo.jpg").convertToFormat(QImage::Format_RGBX8888);
    QCOMPARE(ours.size(), theirs.size());
    int worst = 0;
    for (int y = 0; y < ours.height(); ++y) {
      for (int x = 0; x < ours.width(); ++x) {
        const QRgb a = ours.pixel(x, y), b = theirs.pixel(x, y);
        worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                          std::abs(qBlue(a) - qBlue(b))});
      }
    }
    QVERIFY2(worst <= 2, qPrintable(QString::number(worst)));
  }

  void greyAndCmykPicturesComeOutInColour() {
    const int w = 16, h = 8;
    std::vector<JSAMPLE> grey(w * h);
    for (int i = 0; i < w * h; ++i) grey[i] = static_cast<JSAMPLE>((i % w) * 16);
    const QImage fromGrey = DecodeJpeg(Encode(w, h, JCS_GRAYSCALE, 1, grey));
    QCOMPARE(fromGrey.size(), QSize(w, h));
    QVERIFY(Near(fromGrey.pixel(0, 4), qRgb(0, 0, 0), 3));
    QVERIFY(Near(fromGrey.pixel(15, 4), qRgb(240, 240, 240), 3));

    // Stored as Adobe programs store it, inverted: 255 is no ink. Left half red, right half blue.
    std::vector<JSAMPLE> cmyk(w * h * 4);
    for (int i = 0; i < w * h; ++i) {
      const bool left = i % w < w / 2;
      const JSAMPLE ink[4] = {JSAMPLE(left ? 0 : 255), 255, JSAMPLE(left ? 255 : 0), 0};
      for (int c = 0; c < 4; ++c) cmyk[i * 4 + c] = static_cast<JSAMPLE>(255 - ink[c]);
    }
    const QImage fromCmyk = DecodeJpeg(Encode(w, h, JCS_CMYK, 4, cmyk));
    QCOMPARE(fromCmyk.size(), QSize(w, h));
    QVERIFY2(Near(fromCmyk.pixel(2, 4), qRgb(255, 0, 0), 8),
             qPrintable(QColor(fromCmyk.pixel(2, 4)).name()));
    QVERIFY2(Near(fromCmyk.pixel(13, 4), qRgb(0, 0, 255), 8),
             qPrintable(QColor(fromCmyk.pixel(13, 4)).name()));
  }

  void damagedDataGivesANullImage_data() {
    const QByteArray logo = ReadFile(":/zorvane/logo.jpg");
    QVERIFY(logo.size() > 1000);
    const qsizetype frame = FrameSizeOffset(logo);
    QVERIFY(frame > 0);

    QTest::addColumn<QByteArray>("data");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not a JPEG") << QByteArray("GIF89a, or anything else at all");
    QTest::newRow("start marker only") << logo.left(2);
    QTest::newRow("cut inside the headers") << logo.left(frame + 2);
    QTest::newRow("cut halfway through the pixels") << logo.left(logo.size() / 2);
    QTest::newRow("cut just before the last pixels") << logo.left(logo.size() - 40);
    QTest::newRow("end marker missing") << logo.chopped(2);
    QByteArray zeroWidth = logo;
    zeroWidth[frame + 2] = 0;  // the width field follows the height
    zeroWidth[frame + 3] = 0;
    QTest::newRow("zero width") << zeroWidth;
    QByteArray huge = logo;
    for (int i = 0; i < 4; ++i) huge[frame + i] = char(0xEA);  // 60138 by 60138
    QTest::newRow("header claims 60138x60138") << huge;
    QByteArray noise = logo;
    for (qsizetype i = logo.size() / 3; i < logo.size() / 3 + 64; ++i) noise[i] = char(0xFF);
    noise[logo.size() / 3 + 64] = char(0xD3);  // a restart marker where none belongs
    QTest::newRow("marker inside the pixels") << noise;
  }
  void damagedDataGivesANullImage() {
    QFETCH(QByteArray, data);
    QVERIFY(DecodeJpeg(data).isNull());
  }

  void missingResourceGivesANullPixmap() {
    QVERIFY(LoadJpegResource(":/zorvane/no-such-picture.jpg").isNull());
  }
};

QTEST_MAIN(JpegImageTest)
#include "jpeg_image_test.moc"
