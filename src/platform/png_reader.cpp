#include "platform/png_reader.h"

#include <QImageIOPlugin>
#include <QImageReader>
#include <QPluginLoader>

namespace zorvane {
namespace {

const QByteArray kSignature("\x89PNG\r\n\x1a\n", 8);

// Set while the handler asks Qt's own reader for the picture: that reader consults the plugins
// for "png" again, and must then get Qt's built-in reader rather than this plugin.
thread_local bool reading = false;

bool HoldsPng(QIODevice* device) {
  return device != nullptr && device->isReadable() && device->peek(8) == kSignature;
}

class PngHandler : public QImageIOHandler {
 public:
  bool canRead() const override {
    if (!HoldsPng(device())) return false;
    setFormat("png");
    return true;
  }
  bool read(QImage* image) override {
    reading = true;
    QImageReader reader(device(), "png");
    reader.setAutoDetectImageFormat(false);
    const bool ok = reader.read(image);
    reading = false;
    return ok;
  }
};

}  // namespace

class PngReaderPlugin : public QImageIOPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QImageIOHandlerFactoryInterface" FILE "png_reader.json")
 public:
  Capabilities capabilities(QIODevice* device, const QByteArray& format) const override {
    // Only pictures that are PNG inside: a mislabelled file is left to Qt's usual search.
    if (reading || format != "png" || (device != nullptr && !HoldsPng(device))) return {};
    return CanRead;
  }
  QImageIOHandler* create(QIODevice* device, const QByteArray& format) const override {
    auto* handler = new PngHandler;
    handler->setDevice(device);
    handler->setFormat(format);
    return handler;
  }
};

}  // namespace zorvane

// Defined by the plugin metadata below (the file is built as a static plugin).
extern const QStaticPlugin qt_static_plugin_PngReaderPlugin();

namespace zorvane {

void InstallPngReader() {
  static const bool installed = [] {
    qRegisterStaticPluginFunction(qt_static_plugin_PngReaderPlugin());
    return true;
  }();
  (void)installed;
}

}  // namespace zorvane

#include "png_reader.moc"
