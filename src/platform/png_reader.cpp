#include "platform/png_reader.h"

#include <QImageIOPlugin>
#include <QImageReader>
#include <QPluginLoader>
#include <QVariant>
#include <memory>
#include <type_traits>

namespace zorvane {
namespace {

const QByteArray kSignature("\x89PNG\r\n\x1a\n", 8);

// Set while the handler asks Qt's own reader for something: that reader consults the plugins
// for "png" again, and must then get Qt's built-in reader rather than this plugin.
thread_local bool inside = false;

bool HoldsPng(QIODevice* device) {
  return device != nullptr && device->isReadable() && device->peek(8) == kSignature;
}

// Hands every request to a reader of Qt's own on the same device, so that what can be asked
// before reading (size, pixel format, texts) and the reading options (scaled size, gamma) behave
// as they do with Qt's reader alone.
class PngHandler : public QImageIOHandler {
 public:
  bool canRead() const override {
    // Once a question has been asked the device has moved on: Qt's reader knows.
    if (reader_) return Ask([](QImageReader& reader) { return reader.canRead(); });
    if (!HoldsPng(device())) return false;
    setFormat("png");
    return true;
  }

  bool read(QImage* image) override {
    return Ask([&](QImageReader& reader) { return reader.read(image); });
  }

  bool supportsOption(ImageOption option) const override {
    // The options of Qt's own PNG reader; gamma and compression only matter in writing.
    switch (option) {
      case Size:
      case Description:
      case ScaledSize:
      case CompressionRatio:
      case Gamma:
      case Quality:
      case ImageFormat:
        return true;
      default:
        return false;
    }
  }

  QVariant option(ImageOption option) const override {
    return Ask([&](QImageReader& reader) -> QVariant {
      switch (option) {
        case Size:
          return reader.size();
        case ImageFormat:
          return reader.imageFormat();
        case Description: {
          // As Qt's reader gives its texts: "key: value" pairs parted by blank lines.
          QStringList pairs;
          for (const QString& key : reader.textKeys()) pairs << key + ": " + reader.text(key);
          return pairs.join(QStringLiteral("\n\n"));
        }
        case Quality:
          return reader.quality();
        default:
          return {};
      }
    });
  }

  void setOption(ImageOption option, const QVariant& value) override {
    Ask([&](QImageReader& reader) {
      if (option == ScaledSize) reader.setScaledSize(value.toSize());
      if (option == Quality) reader.setQuality(value.toInt());
      return true;
    });
  }

 private:
  template <typename Request>
  std::invoke_result_t<Request, QImageReader&> Ask(Request request) const {
    inside = true;
    if (!reader_) {
      reader_ = std::make_unique<QImageReader>(device(), "png");
      reader_->setAutoDetectImageFormat(false);
    }
    auto answer = request(*reader_);
    inside = false;
    return answer;
  }

  mutable std::unique_ptr<QImageReader> reader_;
};

}  // namespace

class PngReaderPlugin : public QImageIOPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QImageIOHandlerFactoryInterface" FILE "png_reader.json")
 public:
  Capabilities capabilities(QIODevice* device, const QByteArray& format) const override {
    // Only pictures that are PNG inside: a mislabelled file is left to Qt's usual search.
    if (inside || format != "png" || (device != nullptr && !HoldsPng(device))) return {};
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
