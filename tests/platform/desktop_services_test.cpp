// SPDX-License-Identifier: GPL-3.0-or-later
// The real desktop services (URL opener, icon lookup, folder dialog) and the folder dialog
// component driven through a scripted picker.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "platform/folder_dialog.h"
#include "platform/folder_picker.h"
#include "platform/icon_lookup.h"
#include "platform/message_boxes.h"
#include "platform/url_opener.h"
#include "support/doubles.h"
#include "support/window_steps.h"

using namespace zorvane;
using namespace zorvane::test;

namespace {

// Checks each service by its visible result: the launched address, the pixels of a 16x16 icon, the
// state of a dialog or the path it returns. Tests with several cases take them as rows from their
// _data partner. The icon tests depend on Qt's application-wide theme settings, so those that
// change them hold a guard object that puts them back before the next test runs. The built-in
// glyph comes from compiled-in resources, which are registered once before any test. The folder
// tests work in temporary directories and pass the two texts below through to the dialog.
const QString kTitle = QStringLiteral(
    "Selecione a pasta a onde se encontra os arquivos para o processo de renomeação");
// Shown as the label of the dialog's file name field, which is where the set-up test reads it
// back.
const QString kStatus = QStringLiteral("Selecione uma pasta");

// Puts Qt's icon-theme settings back as they were when it was made.
struct ThemeSettingsKept {
  // The settings are read by these initialisers, so the object has to be made before a test
  // changes anything.
  const QString theme = QIcon::themeName();
  const QString fallback = QIcon::fallbackThemeName();
  const QStringList paths = QIcon::themeSearchPaths();
  // Being a destructor, this also runs when a failed QVERIFY or QCOMPARE returns early, so one
  // failing icon test does not leave its theme to the tests after it.
  ~ThemeSettingsKept() {
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(theme);
    QIcon::setFallbackThemeName(fallback);
  }
};

// Image comparison treats different pixel formats as different images, so both sides are brought
// to ARGB32. If the resource is missing the result is a null image, which callers have to rule out
// themselves.
QImage BuiltInGlyph() {
  return QImage(QStringLiteral(":/zorvane/generic_file.png"))
      .convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// is not a test: it fills the table for the slot of the same name, which is then called once for
// each row.
class DesktopServicesTest : public QObject {
  Q_OBJECT
 private slots:
  // Registers the compiled-in resources by hand, as Qt requires when they are linked from a static
  // library. The macro may not be used inside a namespace, which this class is not.
  void initTestCase() { Q_INIT_RESOURCE(zorvane); }

  void desktopServicesAreTheRealOnes() {
    const Services first = Services::Desktop();
    const Services again = Services::Desktop();
    QVERIFY(dynamic_cast<QtMessageBoxes*>(first.messages));
    QVERIFY(dynamic_cast<QtFolderPicker*>(first.folders));
    QVERIFY(dynamic_cast<DesktopUrlOpener*>(first.urls));
    QVERIFY(dynamic_cast<ThemeIconLookup*>(first.icons));
    // Two calls have to hand out the same objects, not equal copies: the pointers themselves are
    // compared.
    QCOMPARE(again.folders, first.folders);
    QCOMPARE(again.icons, first.icons);
  }

  // Only web addresses reach the desktop; what the desktop answers is passed back.
  void urlOpenerPassesOnlyWebAddresses_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("passedOn");
    QTest::newRow("maker's https") << "https://zorvane.example.org/" << true;
    QTest::newRow("http with query") << "http://example.org/a?b=c#d" << true;
    QTest::newRow("scheme in capitals") << "HTTPS://EXAMPLE.ORG/" << true;
    QTest::newRow("local file") << "file:///etc/passwd" << false;
    // Without a scheme this is a relative URL, so there is nothing to mark it as a web address.
    QTest::newRow("bare path") << "/usr/bin/xterm" << false;
    QTest::newRow("mail") << "mailto:equipe@example.org" << false;
    QTest::newRow("script") << "javascript:alert(1)" << false;
    QTest::newRow("ftp") << "ftp://example.org/" << false;
    // The right scheme is not enough: the host here is empty and /etc/passwd is the path.
    QTest::newRow("http without host") << "http:///etc/passwd" << false;
    QTest::newRow("empty") << "" << false;
  }
  void urlOpenerPassesOnlyWebAddresses() {
    QFETCH(QString, address);
    QFETCH(bool, passedOn);
    // Both desktop answers are tried for each address. When the desktop fails, open() gives false
    // for accepted and refused addresses alike, and only the list of launched URLs tells them
    // apart.
    for (bool desktopSucceeds : {true, false}) {
      QList<QUrl> launched;
      // Stands in for the desktop, so no browser is started while the test runs.
      DesktopUrlOpener opener([&](const QUrl& url) {
        launched << url;
        return desktopSucceeds;
      });
      QCOMPARE(opener.open(QUrl(address)), passedOn && desktopSucceeds);
      // Comparing whole lists also catches a second launch of the same address.
      QCOMPARE(launched, passedOn ? QList<QUrl>{QUrl(address)} : QList<QUrl>{});
    }
  }

  // Looked up by the name alone: a name that is only an extension means that extension. A name
  // of no known type (the MIME database's default, application/octet-stream) is a plain file.
  void iconNamesFollowTheExtension_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("generic");
    // For a file of no known type the generic name comes first, so both columns agree;
    // application-octet-stream is not at the head of the list.
    QTest::newRow("no name") << ""
                             << "application-x-generic"
                             << "application-x-generic";
    QTest::newRow("a dot") << "."
                           << "application-x-generic"
                           << "application-x-generic";
    QTest::newRow(".j") << ".j"
                        << "application-x-generic"
                        << "application-x-generic";
    QTest::newRow(".jpg") << ".jpg"
                          << "image-jpeg"
                          << "image-x-generic";
    QTest::newRow(".JPG") << ".JPG"
                          << "image-jpeg"
                          << "image-x-generic";
    QTest::newRow(".txt") << ".txt"
                          << "text-plain"
                          << "text-x-generic";
    QTest::newRow("full name") << "IMG_0231.JPG"
                               << "image-jpeg"
                               << "image-x-generic";
    // The file does not exist, so the type cannot have come from its contents.
    QTest::newRow("not on disk") << "/no/such/folder/notes.txt"
                                 << "text-plain"
                                 << "text-x-generic";
  }
  void iconNamesFollowTheExtension() {
    QFETCH(QString, name);
    QFETCH(QString, first);
    QFETCH(QString, generic);
    const QStringList names = ThemeIconLookup().IconNamesFor(name);
    // value(0) gives an empty string for an empty list, so that case fails the comparison instead
    // of reading out of range.
    QCOMPARE(names.value(0), first);
    QVERIFY2(names.contains(generic), qPrintable(names.join(' ')));
    // This also requires "unknown" to be in the list. The generic name was found above, so its
    // index is 0 or more, while a missing "unknown" would give -1 and fail.
    QVERIFY(names.indexOf(generic) < names.indexOf(QStringLiteral("unknown")));
  }

  void everyNameGetsASmallIcon() {
    ThemeIconLookup lookup;
    QHash<QString, QImage> icons;
    for (const QString name : {"", ".", ".j", ".jp", ".jpg", ".zzzz", ".tar.gz"}) {
      const QPixmap icon = lookup.smallIconFor(name);
      QVERIFY2(!icon.isNull(), qPrintable(name));
      // The size is measured after dividing by the pixel ratio: on a screen with ratio 2, a pixmap
      // of 32x32 pixels counts as 16x16.
      QCOMPARE(icon.deviceIndependentSize(), QSizeF(16, 16));
      icons.insert(name, icon.toImage());
    }
    QVERIFY2(!QIcon::themeName().isEmpty(), "no icon theme was found");
    // Without this icon .jpg may fall through to the same picture as an unknown extension, and the
    // inequality below would prove nothing.
    if (!QIcon::hasThemeIcon(QStringLiteral("image-x-generic"))) {
      QSKIP("the icon theme has no picture icon to tell apart");
    }
    QVERIFY(icons.value(".jpg") != icons.value(".zzzz"));
    QCOMPARE(icons.value(".j"), icons.value(".zzzz"));
  }

  // The icon drawn is the one the theme draws for the type's own icon name where the theme has
  // it, else for the type's generic name (Adwaita here, as EnsureIconTheme chooses it).
  void iconIsTheThemesForTheType_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("themeIcon");
    QTest::newRow("no name") << ""
                             << "application-x-generic";
    QTest::newRow(".jpg") << ".jpg"
                          << "image-x-generic";
    QTest::newRow(".JPG") << ".JPG"
                          << "image-x-generic";
    QTest::newRow("full name") << "IMG_0231.jpeg"
                               << "image-x-generic";
    QTest::newRow(".txt") << ".txt"
                          << "text-x-generic";
    // Here the type's own name wins over its generic one, unlike .txt above, which is drawn with
    // text-x-generic.
    QTest::newRow(".html, its own icon") << ".html"
                                         << "text-html";
    QTest::newRow(".so, its own icon") << ".so"
                                       << "application-x-sharedlib";
    QTest::newRow(".tar.gz") << ".tar.gz"
                             << "package-x-generic";
    QTest::newRow(".mp3") << ".mp3"
                          << "audio-x-generic";
    QTest::newRow("unknown extension") << ".zzzz"
                                       << "application-x-generic";
  }
  void iconIsTheThemesForTheType() {
    QFETCH(QString, name);
    QFETCH(QString, themeIcon);
    // Has to come before the theme name is read, since it may be what sets it.
    EnsureIconTheme();
    if (QIcon::themeName() != QLatin1String("Adwaita")) {
      QSKIP("the expected icons are Adwaita's; another theme is in use");
    }
    const QImage expected = QIcon::fromTheme(themeIcon).pixmap(QSize(16, 16)).toImage();
    // A theme without the expected icon gives a null image here, and the row fails with the icon's
    // name.
    QVERIFY2(!expected.isNull(), qPrintable(themeIcon));
    QCOMPARE(ThemeIconLookup().smallIconFor(name).toImage(), expected);
  }

  // The names are tried in order, each only where the theme has none of those before it; on a
  // small theme made for each case, one colour for each icon name. An icon of another size is
  // fitted to the 16x16 square and centred in it.
  void namesAreTriedInOrder_data() {
    QTest::addColumn<QStringList>("icons");  // name, or name:WxH for a picture of another size
    QTest::addColumn<QString>("drawn");      // empty for the built-in glyph
    QTest::addColumn<QRect>("covered");
    // In the order they should be tried for .jpg. Each mid(n) below drops the first n, so the next
    // name in line has to be drawn.
    const QStringList all{"image-jpeg", "image-x-generic", "text-x-generic", "unknown"};
    const QRect whole(0, 0, 16, 16);
    QTest::newRow("own icon") << all << "image-jpeg" << whole;
    QTest::newRow("generic") << all.mid(1) << "image-x-generic" << whole;
    QTest::newRow("plain file") << all.mid(2) << "text-x-generic" << whole;
    QTest::newRow("unknown") << all.mid(3) << "unknown" << whole;
    // The folder icon keeps the theme from being empty while matching none of the names tried.
    QTest::newRow("none: the built-in glyph") << QStringList{"folder"} << "" << whole;
    // A small icon is enlarged, so the 8x8 picture is expected to cover the whole square.
    QTest::newRow("only an 8x8 own icon") << QStringList{"image-jpeg:8x8"} << "image-jpeg" << whole;
    // The width already fills the square, so the height stays 8 and (16 - 8) / 2 = 4 rows are left
    // clear above and below. The full-sized generic icon must not be preferred for its better fit.
    QTest::newRow("a 16x8 own icon")
        << QStringList{"image-jpeg:16x8", "image-x-generic"} << "image-jpeg" << QRect(0, 4, 16, 8);
  }
  void namesAreTriedInOrder() {
    QFETCH(QStringList, icons);
    QFETCH(QString, drawn);
    QFETCH(QRect, covered);
    const QHash<QString, QColor> colours{{"image-jpeg", Qt::red},
                                         {"image-x-generic", Qt::green},
                                         {"text-x-generic", Qt::blue},
                                         {"unknown", Qt::yellow},
                                         {"folder", Qt::magenta}};
    // Declared before the settings guard, so it is destroyed after it: Qt's search paths are
    // restored before this folder is deleted.
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QDir theme(root.filePath(QStringLiteral("T")));
    QVERIFY(theme.mkpath(QStringLiteral("16x16/mimetypes")));
    QVERIFY(theme.mkpath(QStringLiteral("8x8/mimetypes")));
    QFile index(theme.filePath(QStringLiteral("index.theme")));
    QVERIFY(index.open(QIODevice::WriteOnly));
    index.write(
        "[Icon Theme]\nName=T\nDirectories=16x16/mimetypes,8x8/mimetypes\n\n"
        "[16x16/mimetypes]\nSize=16\nContext=MimeTypes\nType=Fixed\n\n"
        "[8x8/mimetypes]\nSize=8\nContext=MimeTypes\nType=Fixed\n");
    // Closing writes out the buffered text, so the index is complete on disk before Qt reads the
    // theme.
    index.close();
    for (const QString& icon : icons) {
      const QString name = icon.section(':', 0, 0);
      // A plain name has nothing after the colon and gives an empty list, so both sides default to
      // 16. "image-jpeg:16x8" gives 16 and 8.
      const QStringList size = icon.section(':', 1).split('x', Qt::SkipEmptyParts);
      QImage image(size.value(0, "16").toInt(), size.value(1, "16").toInt(), QImage::Format_ARGB32);
      image.fill(colours.value(name));
      // The width alone picks the folder, so the 16x8 picture is filed under 16x16.
      const QString folder = image.width() == 8 ? "8x8" : "16x16";
      QVERIFY(image.save(theme.filePath(folder + "/mimetypes/" + name + ".png")));
    }

    ThemeSettingsKept kept;
    QIcon::setThemeSearchPaths({root.path()});
    QIcon::setThemeName(QStringLiteral("T"));
    // The fallback is set to the same theme so that another one cannot supply a name that this row
    // leaves out.
    QIcon::setFallbackThemeName(QStringLiteral("T"));
    const QPixmap pixmap = ThemeIconLookup().smallIconFor(QStringLiteral(".jpg"));
    QCOMPARE(pixmap.deviceIndependentSize(), QSizeF(16, 16));
    const QImage icon = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    if (drawn.isEmpty()) {
      QCOMPARE(icon, BuiltInGlyph());
      return;
    }
    QImage expected(16, 16, QImage::Format_ARGB32);
    // A new QImage has undefined pixels; without this fill the part outside the covered area would
    // compare at random.
    expected.fill(Qt::transparent);
    // The painter is a temporary that ends with this statement, so painting is finished before the
    // image is compared.
    QPainter(&expected).fillRect(covered, colours.value(drawn));
    QCOMPARE(icon, expected);
  }

  // With no theme icon at all, the program's own blank page is shown.
  void withoutAnyThemeIconTheBuiltInGlyphIsShown() {
    ThemeSettingsKept kept;
    QIcon::setThemeSearchPaths({});
    QIcon::setThemeName(QStringLiteral("zorvane-no-such-theme"));
    QIcon::setFallbackThemeName(QStringLiteral("zorvane-no-such-theme"));
    const QImage icon = ThemeIconLookup().smallIconFor(QStringLiteral(".jpg")).toImage();
    // Two null images compare equal, so a missing resource could otherwise pass the next check.
    QVERIFY(!BuiltInGlyph().isNull());
    QCOMPARE(icon.convertToFormat(QImage::Format_ARGB32), BuiltInGlyph());
  }

  void folderDialogIsSetUpFromTheSettings() {
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString start = temp.filePath(QStringLiteral("fotos"));
    QVERIFY(QDir().mkpath(start));

    QFileDialog dialog;
    // Configure works on a dialog that is never opened, so its settings can be read back without a
    // modal loop.
    QtFolderPicker::Configure(dialog, FolderDialogSettings{kTitle, kStatus, start});
    QCOMPARE(dialog.windowTitle(), kTitle);
    QCOMPARE(dialog.labelText(QFileDialog::FileName), kStatus);
    QCOMPARE(dialog.fileMode(), QFileDialog::Directory);
    QVERIFY(dialog.testOption(QFileDialog::ShowDirsOnly));
    QVERIFY(dialog.testOption(QFileDialog::DontUseNativeDialog));
    // The combo box is found by its object name inside Qt's own dialog, so this relies on the
    // non-native option checked above. isHidden() is asked because isVisible() would be false
    // anyway in a dialog that is not shown.
    QVERIFY(dialog.findChild<QWidget*>("fileTypeCombo")->isHidden());
    // Canonical paths resolve symbolic links, so a temporary directory reached through one still
    // matches.
    QCOMPARE(QDir(dialog.directory()).canonicalPath(), QDir(start).canonicalPath());
    // Qt's file dialog uses the bare "file:" URL for its computer entry.
    QVERIFY(dialog.sidebarUrls().contains(QUrl(QStringLiteral("file:"))));
    QVERIFY(dialog.sidebarUrls().contains(QUrl::fromLocalFile(QStringLiteral("/"))));
  }

  // The program does not check the typed folder; the dialog opens as near to it as it can.
  void folderDialogOpensNearAMissingFolder_data() {
    // In both columns @ stands for the temporary folder, whose path is known only when the test
    // runs; = stands for the current folder.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("opens");
    QTest::newRow("missing below an existing one") << "@/fotos/2006/ferias"
                                                   << "@/fotos";
    QTest::newRow("existing") << "@/fotos"
                              << "@/fotos";
    QTest::newRow("trailing slash") << "@/fotos/"
                                    << "@/fotos";
    QTest::newRow("a file, not a folder") << "@/fotos/a.jpg"
                                          << "@/fotos";
    QTest::newRow("empty") << "" << QDir::homePath();
    // Where backslashes and drive letters mean nothing this is one relative name, so its nearest
    // existing parent is the current folder.
    QTest::newRow("Windows path") << "C:\\fotos"
                                  << "=";
  }
  void folderDialogOpensNearAMissingFolder() {
    QFETCH(QString, typed);
    QFETCH(QString, opens);
    QTemporaryDir temp;
    QVERIFY(QDir().mkpath(temp.filePath("fotos")));
    // Creates an empty file; the temporary QFile closes it at the end of the statement.
    QFile(temp.filePath("fotos/a.jpg")).open(QIODevice::WriteOnly);
    typed.replace('@', temp.path());
    opens.replace('@', temp.path());
    // A relative name is taken from the current folder.
    if (opens == "=") opens = QDir::currentPath();
    // Compared as plain text, so the trailing slash of "@/fotos/" has to be gone from the result.
    QCOMPARE(QtFolderPicker::OpeningFolder(typed), opens);
  }

  // The real dialog, modal over its owner: confirm gives the folder shown, cancel gives nothing.
  void folderDialogReturnsTheChosenFolder() {
    QTemporaryDir temp;
    const QString start = temp.filePath(QStringLiteral("fotos"));
    QVERIFY(QDir().mkpath(start + QStringLiteral("/ferias")));
    QWidget owner;
    owner.setGeometry(100, 100, 681, 434);
    owner.show();
    // The window needs its final place on screen before the dialog's centre can be compared with
    // it.
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    QtFolderPicker picker;

    // The same picker serves both rounds, so cancelling must not bring back the folder confirmed
    // just before.
    for (bool confirm : {true, false}) {
      bool shown = false;
      // Set up before chooseFolder(), which does not return until the dialog is closed.
      OnNextModal([&](QWidget* modal) {
        shown = true;
        auto* seen = qobject_cast<QFileDialog*>(modal);
        QVERIFY(seen);
        QCOMPARE(seen->parentWidget(), &owner);
        QCOMPARE(seen->windowTitle(), kTitle);
        // The horizontal and vertical distances are added: 2 pixels across and 2 down still pass,
        // 3 and 2 do not.
        QVERIFY(
            (seen->frameGeometry().center() - owner.frameGeometry().center()).manhattanLength() <=
            4);
        if (confirm) {
          // Moves away from the start folder, so the answer shows that the chosen folder is
          // returned and not the one passed in.
          seen->setDirectory(start + QStringLiteral("/ferias"));
          // accept() is protected in QFileDialog but public in QDialog. It is virtual, so the file
          // dialog's own version still runs.
          static_cast<QDialog*>(seen)->accept();  // as the Accept button does
        } else {
          seen->reject();
        }
      });
      const std::optional<QString> chosen =
          picker.chooseFolder(&owner, FolderDialogSettings{kTitle, kStatus, start});
      // Without this a dialog that never opened would pass the cancel round, as it also gives no
      // folder.
      QVERIFY(shown);
      if (confirm) {
        QVERIFY(chosen);
        QCOMPARE(QDir(*chosen).canonicalPath(),
                 QDir(start + QStringLiteral("/ferias")).canonicalPath());
      } else {
        QVERIFY(!chosen);
      }
    }
  }

  void browseDialogAsksWithItsSettingsAndKeepsTheAnswer_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QString>("after");
    QTest::newRow("confirmed") << "/home/ana" << true << "/home/ana/fotos";
    QTest::newRow("cancelled") << "/home/ana" << false << "/home/ana";
    QTest::newRow("cancelled, invalid path kept") << "C:\\não existe" << false << "C:\\não existe";
    QTest::newRow("confirmed from empty") << "" << true << "/home/ana/fotos";
  }
  void browseDialogAsksWithItsSettingsAndKeepsTheAnswer() {
    QFETCH(QString, typed);
    QFETCH(bool, confirm);
    QFETCH(QString, after);
    ScriptedFolderPicker picker;
    // An empty optional is how the picker reports a cancelled dialog.
    picker.setNextAnswer(confirm ? std::optional<QString>("/home/ana/fotos") : std::nullopt);
    FolderDialog sel_dir(picker);
    sel_dir.setDirectory(typed);
    QWidget owner;

    QCOMPARE(sel_dir.exec(&owner), confirm);
    QCOMPARE(sel_dir.directory(), after);
    QCOMPARE(picker.asked.size(), size_t(1));
    QCOMPARE(picker.asked[0].title, kTitle);
    QCOMPARE(picker.asked[0].statusText, kStatus);
    // The typed text reaches the picker unchanged, even when it is empty or names no valid folder.
    QCOMPARE(picker.asked[0].startFolder, typed);
    QCOMPARE(picker.owners, QList<QWidget*>{&owner});
  }
};

// Makes the QApplication that widgets and pixmaps need, then runs the tests. The .moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(DesktopServicesTest)
#include "desktop_services_test.moc"
