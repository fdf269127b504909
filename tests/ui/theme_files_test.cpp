// The theme files' answers against Qt's own icon loader, on small themes made for each case:
// a file the program would load must be the one Qt draws, a name it calls absent must be one Qt
// finds nowhere. Where the files cannot tell, Qt is asked, which always agrees.
#include <QColor>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "platform/posix/icon_theme_files.h"

using namespace zorvane;

namespace {

// Builds three small icon themes, T, P and hicolor, that share this folder section, and asks both
// Qt and IconThemeFiles for the icon foo. Its file is blue in T, green in P and red in hicolor, so
// the colour of a result tells which theme supplied it. Each data row varies T's index, whether T
// has the icon, or the fallback theme. No row states an expected colour: Qt's result is the
// reference, and an undecided answer passes only where the row permits it.
constexpr char kFolder[] = "[16x16/apps]\nSize=16\nType=Fixed\n";

bool WriteFile(const QString& path, const QByteArray& data) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  // Opened without text mode, so carriage returns and other odd bytes reach the disk exactly as a
  // row gives them. A short write counts as failure.
  return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

bool WritePng(const QString& path, QColor color) {
  QDir().mkpath(QFileInfo(path).path());
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(color);
  return image.save(path, "png");
}

// Gives a text such as "#0000ff 16x16", or "nothing" for a null image, so that found and missing
// icons compare alike. One pixel is enough because the test icons are a single colour.
QString Describe(const QImage& image) {
  return image.isNull() ? QStringLiteral("nothing")
                        : QColor(image.pixel(0, 0)).name() +
                              QStringLiteral(" %1x%2").arg(image.width()).arg(image.height());
}

}  // namespace

class ThemeFilesTest : public QObject {
  Q_OBJECT
 private slots:
  void agreesWithQt_data() {
    QTest::addColumn<QByteArray>("index");  // the theme T's index.theme
    QTest::addColumn<bool>("iconInTheme");  // T holds foo itself (blue)
    QTest::addColumn<QString>("fallback");  // Qt's fallback theme
    // False permits an undecided answer but does not demand one; a file or an absence is still
    // compared with Qt.
    QTest::addColumn<bool>("mustAnswer");   // the files must settle it without Qt

    const QByteArray plain = QByteArray("[Icon Theme]\nInherits=P\n") + kFolder;
    QTest::newRow("own icon") << plain << true << QString() << true;
    QTest::newRow("parent's icon") << plain << false << QString() << true;
    QTest::newRow("hicolor last") << QByteArray("[Icon Theme]\n") + kFolder << false << QString()
                                  << true;
    // Naming T again adds no further theme to the search, so the files can still settle it.
    QTest::newRow("fallback theme is the theme") << plain << false << QStringLiteral("T") << true;
    // Qt versions place a third fallback theme differently in the search.
    QTest::newRow("fallback theme of its own")
        << QByteArray("[Icon Theme]\nInherits=hicolor\n") + kFolder << false << QStringLiteral("P")
        << false;
    // Index files Qt's settings reader reads differently from a plain reading.
    QTest::newRow("byte-order mark")
        << QByteArray("\xEF\xBB\xBF") + plain << false << QString() << false;
    QTest::newRow("spaces in brackets")
        << QByteArray("[Icon Theme]\nInherits=P\n[ 16x16/apps ]\nSize=16\nType=Fixed\n") << true
        << QString() << false;
    // The second section gives Size a competing value, 0 against 16, so the result depends on how
    // repeats are merged.
    QTest::newRow("section twice") << plain + "[16x16/apps]\nSize=0\n"
                                   << true << QString() << false;
    QTest::newRow("header twice") << plain + "[Icon Theme]\nInherits=hicolor\n"
                                  << false << QString() << false;
    QTest::newRow("quote in a # line")
        << QByteArray("[Icon Theme]\nInherits=P\n# a \"quote\n") + kFolder << true << QString()
        << false;
    QTest::newRow("semicolon ends a line")
        << QByteArray("[Icon Theme]\nInherits=P\n[16x16/apps]\nSize=16\nType=Fixed;note\n") << true
        << QString() << true;
    QTest::newRow("carriage returns")
        << QByteArray("[Icon Theme]\rInherits=P\r[16x16/apps]\rSize=16\rType=Fixed\r") << true
        << QString() << true;
    QTest::newRow("vertical tab in a name")
        << QByteArray("[Icon Theme]\nInherits=P\n[\v16x16/apps]\nSize=16\nType=Fixed\n") << true
        << QString() << false;
    // Size 18 makes the type matter for a request of 16: Fixed wants an exact match, while the
    // icon theme standard's default, Threshold with a margin of 2, accepts 16 to 20.
    QTest::newRow("encoded value")
        << QByteArray("[Icon Theme]\nInherits=P\n[16x16/apps]\nSize=18\nType=@String(Fixed)\n")
        << true << QString() << false;
    // Whether green or red wins depends on hicolor keeping its listed place or moving behind P.
    QTest::newRow("hicolor listed first")
        << QByteArray("[Icon Theme]\nInherits=hicolor,P\n") + kFolder << false << QString()
        << false;
    // QSettings separates groups with a slash, so apps/Size under [16x16] becomes the same key as
    // Size under [16x16/apps].
    QTest::newRow("slash in a key")
        << QByteArray("[Icon Theme]\nInherits=P\n[16x16]\napps/Size=16\napps/Type=Fixed\n") << true
        << QString() << false;
  }

  void agreesWithQt() {
    QFETCH(QByteArray, index);
    QFETCH(bool, iconInTheme);
    QFETCH(QString, fallback);
    QFETCH(bool, mustAnswer);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString root = dir.path();
    QVERIFY(WriteFile(root + "/T/index.theme", index));
    QVERIFY(WritePng(root + "/T/16x16/apps/other.png", Qt::black));  // every theme gets a cache
    if (iconInTheme) QVERIFY(WritePng(root + "/T/16x16/apps/foo.png", Qt::blue));
    for (const char* theme : {"P", "hicolor"}) {
      QVERIFY(WriteFile(root + "/" + theme + "/index.theme",
                        QByteArray("[Icon Theme]\nDirectories=16x16/apps\n") + kFolder));
    }
    QVERIFY(WritePng(root + "/P/16x16/apps/foo.png", Qt::green));
    QVERIFY(WritePng(root + "/hicolor/16x16/apps/foo.png", Qt::red));
    for (const char* theme : {"T", "P", "hicolor"}) {
      // Runs after all the images are written, because a cache lists what the folders hold when it
      // is made. A missing tool fails the test too, as execute then returns -2.
      QCOMPARE(QProcess::execute(QStringLiteral("gtk-update-icon-cache"),
                                 {"--quiet", "--force", root + "/" + theme}),
               0);
    }

    // These settings are global to the process, so every row sets all four again. The only search
    // path is the temporary folder, which keeps the machine's installed themes out.
    QIcon::setThemeSearchPaths({root});
    // The pixmaps folder is never created, so this path supplies no icon to either side.
    QIcon::setFallbackSearchPaths({root + "/pixmaps"});
    QIcon::setThemeName(QStringLiteral("T"));
    QIcon::setFallbackThemeName(fallback);
    const QImage qt = QIcon::fromTheme(QStringLiteral("foo")).pixmap(QSize(16, 16)).toImage();

    IconThemeFiles files(
        {{root.toStdString()}, "T", fallback.toStdString(), {(root + "/pixmaps").toStdString()}});
    const IconFileAnswer answer = files.Resolve("foo", 16);
    switch (answer.kind) {
      case IconFileAnswer::Kind::kFile:
        // Compares the loaded picture, since Qt hands back a pixmap and not a path. A file from P
        // where Qt draws T's would show as #00ff00 against #0000ff, and one that does not load as
        // "nothing".
        QCOMPARE(Describe(QImage(QString::fromStdString(answer.file))), Describe(qt));
        break;
      case IconFileAnswer::Kind::kAbsent:
        QCOMPARE(QStringLiteral("nothing"), Describe(qt));
        break;
      case IconFileAnswer::Kind::kUnknown:
        QVERIFY2(!mustAnswer, "left to Qt where the files tell");
        break;
    }
  }

  // An index.theme that cannot be read as a file (here a folder) leaves the answer to Qt.
  void unreadableIndexIsLeftToQt() {
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.path() + "/T/index.theme"));
    // With the icon in place, an undecided answer comes from the index and not from a missing
    // file.
    QVERIFY(WritePng(dir.path() + "/T/16x16/apps/foo.png", Qt::blue));
    IconThemeFiles files({{dir.path().toStdString()}, "T", "", {}});
    QCOMPARE(int(files.Resolve("foo", 16).kind), int(IconFileAnswer::Kind::kUnknown));
  }
};

QTEST_MAIN(ThemeFilesTest)
#include "theme_files_test.moc"
