// The real desktop services (URL opener, icon lookup, folder dialog) and the folder dialog
// component driven through a scripted picker.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QIcon>
#include <QLabel>
#include <QMimeDatabase>
#include <QPointer>
#include <QSet>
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

const QString kTitle = QStringLiteral(
    "Selecione a pasta a onde se encontra os arquivos para o processo de renomeação");
const QString kStatus = QStringLiteral("Selecione uma pasta");

}  // namespace

class DesktopServicesTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { Q_INIT_RESOURCE(zorvane); }

  void desktopServicesAreTheRealOnes() {
    const Services first = Services::Desktop();
    const Services again = Services::Desktop();
    QVERIFY(dynamic_cast<QtMessageBoxes*>(first.messages));
    QVERIFY(dynamic_cast<QtFolderPicker*>(first.folders));
    QVERIFY(dynamic_cast<DesktopUrlOpener*>(first.urls));
    QVERIFY(dynamic_cast<ThemeIconLookup*>(first.icons));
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
    QTest::newRow("bare path") << "/usr/bin/xterm" << false;
    QTest::newRow("mail") << "mailto:equipe@example.org" << false;
    QTest::newRow("script") << "javascript:alert(1)" << false;
    QTest::newRow("ftp") << "ftp://example.org/" << false;
    QTest::newRow("http without host") << "http:///etc/passwd" << false;
    QTest::newRow("empty") << "" << false;
  }
  void urlOpenerPassesOnlyWebAddresses() {
    QFETCH(QString, address);
    QFETCH(bool, passedOn);
    for (bool desktopSucceeds : {true, false}) {
      QList<QUrl> launched;
      DesktopUrlOpener opener([&](const QUrl& url) {
        launched << url;
        return desktopSucceeds;
      });
      QCOMPARE(opener.Open(QUrl(address)), passedOn && desktopSucceeds);
      QCOMPARE(launched, passedOn ? QList<QUrl>{QUrl(address)} : QList<QUrl>{});
    }
  }

  // Looked up by the name alone: a name that is only an extension means that extension.
  void iconNamesFollowTheExtension_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("generic");
    QTest::newRow("no name") << ""
                             << "application-octet-stream"
                             << "application-x-generic";
    QTest::newRow("a dot") << "."
                           << "application-octet-stream"
                           << "application-x-generic";
    QTest::newRow(".j") << ".j"
                        << "application-octet-stream"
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
    QTest::newRow("not on disk") << "/no/such/folder/notes.txt"
                                 << "text-plain"
                                 << "text-x-generic";
  }
  void iconNamesFollowTheExtension() {
    QFETCH(QString, name);
    QFETCH(QString, first);
    QFETCH(QString, generic);
    const QStringList names = ThemeIconLookup().IconNamesFor(name);
    QCOMPARE(names.value(0), first);
    QVERIFY2(names.contains(generic), qPrintable(names.join(' ')));
    QVERIFY(names.indexOf(generic) < names.indexOf(QStringLiteral("unknown")));
  }

  void everyNameGetsASmallIcon() {
    ThemeIconLookup lookup;
    QHash<QString, QImage> icons;
    for (const QString name : {"", ".", ".j", ".jp", ".jpg", ".zzzz", ".tar.gz"}) {
      const QPixmap icon = lookup.SmallIconFor(name);
      QVERIFY2(!icon.isNull(), qPrintable(name));
      QCOMPARE(icon.deviceIndependentSize(), QSizeF(16, 16));
      icons.insert(name, icon.toImage());
    }
    QVERIFY2(!QIcon::themeName().isEmpty(), "no icon theme was found");
    if (!QIcon::hasThemeIcon(QStringLiteral("image-x-generic"))) {
      QSKIP("the icon theme has no picture icon to tell apart");
    }
    QVERIFY(icons.value(".jpg") != icons.value(".zzzz"));
    QCOMPARE(icons.value(".j"), icons.value(".zzzz"));
  }

  // The theme files are read only where they tell for certain what Qt's own loader would
  // draw; checked against Qt for every icon name the MIME database knows, and the names cut at
  // their dashes.
  void themeFilesAgreeWithQt() {
    EnsureIconTheme();
    const std::optional<IconThemeSettings> settings = QtIconThemeSettings();
    QVERIFY2(settings, "the program chose no icon theme here");
    IconThemeFiles files(*settings);
    QSet<QString> names{QStringLiteral("folder"), QStringLiteral("unknown")};
    for (const QMimeType& type : QMimeDatabase().allMimeTypes()) {
      for (QString name : {type.iconName(), type.genericIconName()}) {
        for (; !name.isEmpty(); name.truncate(qMax(0, name.lastIndexOf(QLatin1Char('-'))))) {
          names.insert(name);
        }
      }
    }
    int drawn = 0, absent = 0;
    for (const QString& name : names) {
      const IconFileAnswer answer = files.Resolve(name.toStdString(), 16);
      const QIcon qt = QIcon::fromTheme(name);
      switch (answer.kind) {
        case IconFileAnswer::Kind::kAbsent:
          ++absent;
          QVERIFY2(qt.isNull(), qPrintable(name));
          break;
        case IconFileAnswer::Kind::kFile: {
          ++drawn;
          QVERIFY2(!qt.isNull(), qPrintable(name));
          const QPixmap ours(QString::fromStdString(answer.file));
          QCOMPARE(ours.size(), QSize(16, 16));
          QVERIFY2(qt.pixmap(QSize(16, 16)).toImage() == ours.toImage(), qPrintable(name));
          break;
        }
        case IconFileAnswer::Kind::kUnknown:
          break;
      }
    }
    // Both answers must have been put to the test, or the comparison proved nothing.
    QVERIFY2(drawn >= 10 && absent >= 10,
             qPrintable(QStringLiteral("%1 drawn, %2 absent").arg(drawn).arg(absent)));
  }

  // With no theme icon at all, the program's own blank page is shown.
  void withoutAnyThemeIconTheBuiltInGlyphIsShown() {
    const QString theme = QIcon::themeName();
    const QString fallback = QIcon::fallbackThemeName();
    const QStringList paths = QIcon::themeSearchPaths();
    QIcon::setThemeSearchPaths({});
    QIcon::setThemeName(QStringLiteral("zorvane-no-such-theme"));
    QIcon::setFallbackThemeName(QStringLiteral("zorvane-no-such-theme"));
    const QImage icon = ThemeIconLookup().SmallIconFor(QStringLiteral(".jpg")).toImage();
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(theme);
    QIcon::setFallbackThemeName(fallback);

    const QImage glyph = QImage(QStringLiteral(":/zorvane/generic_file.png"));
    QVERIFY(!glyph.isNull());
    QCOMPARE(icon.convertToFormat(QImage::Format_ARGB32),
             glyph.convertToFormat(QImage::Format_ARGB32));
  }

  void folderDialogIsSetUpFromTheSettings() {
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString start = temp.filePath(QStringLiteral("fotos"));
    QVERIFY(QDir().mkpath(start));

    QFileDialog dialog;
    QtFolderPicker::Configure(dialog, FolderDialogSettings{kTitle, kStatus, start});
    QCOMPARE(dialog.windowTitle(), kTitle);
    QCOMPARE(dialog.labelText(QFileDialog::FileName), kStatus);
    QCOMPARE(dialog.fileMode(), QFileDialog::Directory);
    QVERIFY(dialog.testOption(QFileDialog::ShowDirsOnly));
    QVERIFY(dialog.testOption(QFileDialog::DontUseNativeDialog));
    QVERIFY(dialog.findChild<QWidget*>("fileTypeCombo")->isHidden());
    QCOMPARE(QDir(dialog.directory()).canonicalPath(), QDir(start).canonicalPath());
    QVERIFY(dialog.sidebarUrls().contains(QUrl(QStringLiteral("file:"))));
    QVERIFY(dialog.sidebarUrls().contains(QUrl::fromLocalFile(QStringLiteral("/"))));
  }

  // The program does not check the typed folder; the dialog opens as near to it as it can.
  void folderDialogOpensNearAMissingFolder_data() {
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
    QTest::newRow("Windows path") << "C:\\fotos"
                                  << "=";
  }
  void folderDialogOpensNearAMissingFolder() {
    QFETCH(QString, typed);
    QFETCH(QString, opens);
    QTemporaryDir temp;
    QVERIFY(QDir().mkpath(temp.filePath("fotos")));
    QFile(temp.filePath("fotos/a.jpg")).open(QIODevice::WriteOnly);
    typed.replace('@', temp.path());
    opens.replace('@', temp.path());
    // A relative name is taken from the current folder.
    if (opens == "=") opens = QDir::currentPath();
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
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    QtFolderPicker picker;

    for (bool confirm : {true, false}) {
      bool shown = false;
      OnNextModal([&](QWidget* modal) {
        shown = true;
        auto* seen = qobject_cast<QFileDialog*>(modal);
        QVERIFY(seen);
        QCOMPARE(seen->parentWidget(), &owner);
        QCOMPARE(seen->windowTitle(), kTitle);
        QVERIFY(
            (seen->frameGeometry().center() - owner.frameGeometry().center()).manhattanLength() <=
            4);
        if (confirm) {
          seen->setDirectory(start + QStringLiteral("/ferias"));
          static_cast<QDialog*>(seen)->accept();  // as the Accept button does
        } else {
          seen->reject();
        }
      });
      const std::optional<QString> chosen =
          picker.ChooseFolder(&owner, FolderDialogSettings{kTitle, kStatus, start});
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
    picker.setNextAnswer(confirm ? std::optional<QString>("/home/ana/fotos") : std::nullopt);
    FolderDialog sel_dir(picker);
    sel_dir.setDirectory(typed);
    QWidget owner;

    QCOMPARE(sel_dir.exec(&owner), confirm);
    QCOMPARE(sel_dir.directory(), after);
    QCOMPARE(picker.asked.size(), size_t(1));
    QCOMPARE(picker.asked[0].title, kTitle);
    QCOMPARE(picker.asked[0].statusText, kStatus);
    QCOMPARE(picker.asked[0].startFolder, typed);
    QCOMPARE(picker.owners, QList<QWidget*>{&owner});
  }
};

QTEST_MAIN(DesktopServicesTest)
#include "desktop_services_test.moc"
