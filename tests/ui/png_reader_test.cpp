// PNG pictures read through the program's own plugin: the same pixels as Qt's reader gives,
// and none of Qt's image plugins loaded for them.
#include "platform/png_reader.h"

#include <QBuffer>
#include <QFile>
#include <QGroupBox>
#include <QIcon>
#include <QImageWriter>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Qt's image plugins mapped into this process.
QStringList LoadedImagePlugins() {
  QFile maps(QStringLiteral("/proc/self/maps"));
  QStringList plugins;
  if (!maps.open(QIODevice::ReadOnly)) return {QStringLiteral("/proc/self/maps unreadable")};
  for (const QByteArray& line : maps.readAll().split('\n')) {
    if (line.contains("/plugins/imageformats/")) plugins << QString::fromLocal8Bit(line);
  }
  return plugins;
}

// Every pixel differs from its neighbours, half of them partly transparent.
QImage Sample() {
  QImage image(13, 7, QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      image.setPixel(x, y, qRgba(x * 19, y * 37, (x * y * 11) % 256, (x + y) % 2 ? 255 : 96));
    }
  }
  return image;
}

QByteArray Encoded(const QImage& image, const char* format) {
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  return writer.write(image) ? data : QByteArray();
}

}  // namespace

class PngReaderTest : public QObject {
  Q_OBJECT
 private:
  QTemporaryDir dir;

  QString Write(const QString& name, const QByteArray& data) {
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size()) return {};
    return file.fileName();
  }

 private slots:
  void initTestCase() {
    Q_INIT_RESOURCE(zorvane);
    zorvane::InstallPngReader();
    zorvane::InstallPngReader();  // a second call changes nothing
  }

  // Runs first: nothing has loaded a plugin yet (writing a picture would: Qt looks for a
  // writer among the plugins).
  void readsPngWithoutLoadingImagePlugins() {
    QCOMPARE(QPixmap(QStringLiteral(":/zorvane/glyph_buscar.png")).size(), QSize(16, 16));
    QCOMPARE(QIcon(QStringLiteral(":/zorvane/zorvane.png")).isNull(), false);
    // The style draws a group box's frame from a PNG of its own.
    QGroupBox box(QStringLiteral("Configurações"));
    box.resize(120, 60);
    QVERIFY(!box.grab().isNull());
    QCOMPARE(LoadedImagePlugins(), QStringList());
  }

  void readsTheSamePixels() {
    const QImage sample = Sample();
    const QString file = Write(QStringLiteral("sample.png"), Encoded(sample, "png"));
    QVERIFY(!file.isEmpty());
    QCOMPARE(QImage(file).convertToFormat(QImage::Format_ARGB32), sample);
    QCOMPARE(QPixmap(file).toImage(), QPixmap::fromImage(sample).toImage());
  }

  // What is not PNG inside is left to Qt's usual search, whatever the name says.
  void otherPicturesStillLoad() {
    const QImage sample = Sample().convertToFormat(QImage::Format_RGB32);
    const QString bmpNamedPng = Write(QStringLiteral("bmp.png"), Encoded(sample, "bmp"));
    QCOMPARE(QImage(bmpNamedPng).convertToFormat(QImage::Format_RGB32), sample);
    const QString pngNamedOther = Write(QStringLiteral("png.dat"), Encoded(sample, "png"));
    QCOMPARE(QImage(pngNamedOther).convertToFormat(QImage::Format_RGB32), sample);
    QVERIFY(QImage(Write(QStringLiteral("cut.png"), Encoded(sample, "png").left(40))).isNull());
  }
};

QTEST_MAIN(PngReaderTest)
#include "png_reader_test.moc"
