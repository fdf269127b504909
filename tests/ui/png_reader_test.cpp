// PNG pictures read through the program's own plugin: the same pixels as Qt's reader gives,
// and none of Qt's image plugins loaded for them.
#include "platform/png_reader.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QGroupBox>
#include <QIcon>
#include <QImageReader>
#include <QImageWriter>
#include <QPixmap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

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

// What Qt's image reader tells of the picture at `path` before reading it, and the picture read
// at a smaller size.
QString Describe(const QString& path) {
  QImageReader reader(path);
  QStringList texts;
  for (const QString& key : reader.textKeys()) texts << key + "=" + reader.text(key);
  // Still readable after those questions.
  texts << QStringLiteral("canRead=%1 count=%2").arg(reader.canRead()).arg(reader.imageCount());
  QImageReader scaled(path);
  scaled.setScaledSize(QSize(5, 3));
  const QImage small = scaled.read();
  // The pixels line by line, without the padding at the end of each line.
  QByteArray pixels;
  for (int y = 0; y < small.height(); ++y) {
    pixels.append(reinterpret_cast<const char*>(small.constScanLine(y)),
                  small.width() * small.depth() / 8);
  }
  return QStringLiteral("%1x%2 format %3 texts [%4] scaled %5 %6")
      .arg(reader.size().width())
      .arg(reader.size().height())
      .arg(reader.imageFormat())
      .arg(texts.join(","))
      .arg(small.format())
      .arg(QString::fromLatin1(pixels.toHex()));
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

  // Asked before reading, and read at another size, the answers are those of Qt's reader alone
  // (this program run again without the plugin).
  void answersAsQtsReader_data() {
    QTest::addColumn<int>("format");
    QTest::newRow("8 bits a channel, alpha") << int(QImage::Format_ARGB32);
    QTest::newRow("16 bits a channel") << int(QImage::Format_RGBA64);
    QTest::newRow("grey") << int(QImage::Format_Grayscale8);
  }
  void answersAsQtsReader() {
    QFETCH(int, format);
    QImage sample = Sample().convertToFormat(QImage::Format(format));
    sample.setText(QStringLiteral("Title"), QStringLiteral("olá"));
    const QString file = Write(QStringLiteral("described.png"), Encoded(sample, "png"));
    QVERIFY(!file.isEmpty());
    QProcess alone;
    alone.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--describe"), file});
    QVERIFY(alone.waitForFinished(30000));
    const QString expected = QString::fromUtf8(alone.readAllStandardOutput());
    QVERIFY2(expected.startsWith(QStringLiteral("13x7")), qPrintable(expected));
    QCOMPARE(Describe(file), expected);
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

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  if (argc == 3 && QByteArray(argv[1]) == "--describe") {
    // Without the plugin: Qt's reader alone.
    std::fputs(Describe(QString::fromLocal8Bit(argv[2])).toUtf8().constData(), stdout);
    return 0;
  }
  PngReaderTest test;
  return QTest::qExec(&test, argc, argv);
}
#include "png_reader_test.moc"
