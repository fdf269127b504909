// SPDX-License-Identifier: GPL-3.0-or-later
// The about box: its layout and texts, Enter, the link, and a fresh box for every showing.
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "ui/widgets/click_label.h"
#include "support/doubles.h"
#include "support/window_steps.h"
#include "ui/frm_sobre.h"
#include "ui/maker.h"

using namespace zorvane;
using namespace zorvane::test;

namespace {

// The size is in pixels, not points, so the expected widths do not shift with the screen's
// resolution.
QFont WindowFont() {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(11);
  return font;
}

}  // namespace

// Qt Test calls init() before and cleanup() after every test function and every data row, so no
// recorded request, answer or window carries over from one to the next.
class SobreTest : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    doubles = std::make_unique<TestDoubles>();
    mainWindow = std::make_unique<QWidget>();
    mainWindow->setFont(WindowFont());
    mainWindow->setGeometry(200, 150, 681, 434);
    mainWindow->show();
    // A failed check here makes Qt Test skip the test function that would have followed.
    QVERIFY(QTest::qWaitForWindowExposed(mainWindow.get()));
  }
  // The window goes before the doubles: a box still parented to it would hold Services that point
  // into them.
  void cleanup() {
    mainWindow.reset();
    doubles.reset();
  }

  // Each row is one run of layoutAndTexts with a box of its own. `place` holds the designed
  // geometry; its width is exact for the frame and the button but only a lower bound for a label.
  // The maker's name and address come from the program's constants, so the rows follow them when
  // they change.
  void layoutAndTexts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("text");
    const QString maker = QString::fromUtf8(kMakerName);
    QTest::newRow("line") << "line"
                          << "QFrame" << QRect(24, 12, 252, 128) << QString();
    QTest::newRow("logo") << "logo"
                          << "QLabel" << QRect(24, 14, 250, 124) << QString();
    QTest::newRow("Label3") << "Label3"
                            << "QLabel" << QRect(64, 146, 175, 20) << "Zorvane";
    QTest::newRow("Label1") << "Label1"
                            << "QLabel" << QRect(24, 181, 143, 39)
                            << "Versão: 2.1\nData: 25/01/06\nCriado por: " + maker;
    QTest::newRow("Label2") << "Label2"
                            << "QLabel" << QRect(24, 229, 21, 13) << "Site:";
    QTest::newRow("link") << "link"
                          << "zorvane::ClickLabel" << QRect(24, 243, 125, 13)
                          << QString::fromUtf8(kMakerUrl);
    QTest::newRow("BitBtn1") << "BitBtn1"
                             << "QPushButton" << QRect(199, 271, 78, 29) << "&OK";
  }
  // Each control in its place with its text; a label whose text is wider than its designed
  // width grows to the right (never shrinks, never moves) so that nothing is cut off.
  void layoutAndTexts() {
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QRect, place);
    QFETCH(QString, text);
    AboutBox box(mainWindow.get(), TestServices(*doubles));
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));

    auto* widget = box.findChild<QWidget*>(name);
    QVERIFY(widget);
    // className() gives the exact class with its namespace, so a plain QLabel in place of the link
    // fails here.
    QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), kind);
    QCOMPARE(widget->pos(), place.topLeft());
    QCOMPARE(widget->height(), place.height());
    if (auto* button = qobject_cast<QPushButton*>(widget)) QCOMPARE(button->text(), text);
    auto* label = qobject_cast<QLabel*>(widget);
    // The frame and the button must have exactly the designed width. QLabel is itself a QFrame, so
    // the cast to QLabel is what tells the frame from the labels.
    if (!label) {
      QCOMPARE(widget->width(), place.width());
      return;
    }
    // The logo's row has no text to compare; its picture is checked in windowAndControlSettings.
    if (name != "logo") QCOMPARE(label->text(), text);
    // Every line's advance within the width, every line's ascent and descent within the height.
    const QFontMetrics metrics(label->font());
    const QStringList lines = text.split(QLatin1Char('\n'));
    // The first line needs the full font height and each further one a line spacing. If both are
    // 13, three lines need 13 + 2 * 13 = 39, the height of Label1. An empty text still splits into
    // one line, so the logo needs one line's height and no width.
    QSize needed(0, metrics.height() + (lines.size() - 1) * metrics.lineSpacing());
    for (const QString& line : lines) {
      needed.setWidth(std::max(needed.width(), metrics.horizontalAdvance(line)));
    }
    QVERIFY2(needed.width() <= label->width() && needed.height() <= label->height(),
             qPrintable(QStringLiteral("needs %1x%2, has %3x%4")
                            .arg(needed.width())
                            .arg(needed.height())
                            .arg(label->width())
                            .arg(label->height())));
    // Growth is accepted only where the text needs it. Label2 is designed 21 wide: a text of 20
    // must leave it at 21, while one of 24 only has to fit, which was checked above.
    if (needed.width() <= place.width()) QCOMPARE(widget->width(), place.width());
  }

  void windowAndControlSettings() {
    AboutBox box(mainWindow.get(), TestServices(*doubles));
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));

    QCOMPARE(box.objectName(), QStringLiteral("form_sobre"));
    QCOMPARE(box.windowTitle(), QStringLiteral("Sobre"));
    QCOMPARE(box.size(), QSize(302, 322));
    // Equal minimum and maximum sizes are what keep the user from resizing the box.
    QCOMPARE(box.minimumSize(), QSize(302, 322));
    QCOMPARE(box.maximumSize(), QSize(302, 322));
    QCOMPARE(box.font(), mainWindow->font());
    QCOMPARE(box.parentWidget(), mainWindow.get());
    // The tolerance is the sum of both offsets, which leaves room for rounding to whole pixels: 2
    // across and 2 down passes, 3 and 2 does not.
    QVERIFY(
        (box.frameGeometry().center() - mainWindow->frameGeometry().center()).manhattanLength() <=
        4);

    auto* logo = box.findChild<QLabel*>("logo");
    QCOMPARE(logo->pixmap().size(), QSize(250, 124));
    auto* line = box.findChild<QFrame*>("line");
    QCOMPARE(line->frameShape(), QFrame::Box);
    // The frame is drawn first, under the logo.
    QVERIFY(box.children().indexOf(line) < box.children().indexOf(logo));

    auto* title = box.findChild<QLabel*>("Label3");
    QVERIFY(title->font().bold());
    QCOMPARE(title->font().pixelSize(), 16);
    QCOMPARE(title->font().family(), mainWindow->font().family());

    // findChild also matches derived classes, so the link is found as a QLabel although its class
    // is ClickLabel.
    auto* link = box.findChild<QLabel*>("link");
    QCOMPARE(link->palette().color(QPalette::WindowText), QColor(Qt::blue));
    QVERIFY(link->font().underline());
    QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);

    auto* ok = box.findChild<QPushButton*>("BitBtn1");
    QVERIFY(ok->isDefault());
    QCOMPARE(ok->cursor().shape(), Qt::PointingHandCursor);
    // Focus arrives with window activation, through the event loop, so this check retries instead
    // of looking once.
    QTRY_COMPARE(QApplication::focusWidget(), ok);
  }

  void enterClosesTheBoxWithOk() {
    AboutBox box(mainWindow.get(), TestServices(*doubles));
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // The key goes to the box and not to the button, so this covers the way from the dialog to its
    // default button. keyClick delivers it before returning, and the result can be read at once.
    QTest::keyClick(&box, Qt::Key_Return);
    QVERIFY(!box.isVisible());
    QCOMPARE(box.result(), int(QDialog::Accepted));
  }

  // The address goes to the opener exactly as shown, once per click; whether it could be opened
  // or not, the box stays open and says nothing.
  void linkOpensTheMakersAddress() {
    AboutBox box(mainWindow.get(), TestServices(*doubles));
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    auto* link = box.findChild<QLabel*>("link");
    QTest::mouseClick(link, Qt::LeftButton);
    QCOMPARE(doubles->urls.opened, QList<QUrl>{QUrl(QString::fromUtf8(kMakerUrl))});
    // From here on the opener reports failure, so the second click takes the path of an address
    // that could not be opened.
    doubles->urls.result = false;
    QTest::mouseClick(link, Qt::LeftButton);
    QCOMPARE(doubles->urls.opened.size(), 2);
    QVERIFY(box.isVisible());
    QVERIFY(doubles->messages.texts.isEmpty());
    // A click elsewhere opens nothing.
    QTest::mouseClick(box.findChild<QLabel*>("Label2"), Qt::LeftButton);
    // The button covers x 199 to 276 and y 271 to 299, so this point hits the bare box.
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(150, 300));
    QCOMPARE(doubles->urls.opened.size(), 2);
  }

  // ShowAbout waits for the box modally, destroys it afterwards, and shows a new one next time.
  void showAboutShowsAFreshModalBoxEachTime() {
    // A QPointer turns null when its widget is destroyed, so the list can be asked about boxes
    // that no longer exist.
    QList<QPointer<QWidget>> shown;
    for (int time = 0; time < 2; ++time) {
      bool wasFresh = false;
      // The steps are handed over before showAbout is called, because that call does not return
      // until the box is closed, which the Return key below does.
      OnNextModal([&](QWidget* modal) {
        shown << modal;
        // The mark stays on the widget, so a box kept and shown again would still carry it in the
        // second round.
        wasFresh = !modal->property("seen").isValid();
        modal->setProperty("seen", true);
        QCOMPARE(modal->objectName(), QStringLiteral("form_sobre"));
        QCOMPARE(modal->parentWidget(), mainWindow.get());
        QVERIFY(modal->isModal());
        QTest::keyClick(modal, Qt::Key_Return);
      });
      AboutBox::showAbout(mainWindow.get(), TestServices(*doubles));
      // If the steps had not run, no box would have been added and the count would fall short.
      QCOMPARE(shown.size(), time + 1);
      QVERIFY(wasFresh);
      QVERIFY(shown.last().isNull());  // destroyed once closed
    }
    QVERIFY(mainWindow->findChildren<AboutBox*>().isEmpty());
  }

 private:
  // Members are destroyed in reverse order, so the window goes before the doubles here too.
  std::unique_ptr<TestDoubles> doubles;
  std::unique_ptr<QWidget> mainWindow;
};

// The class is declared in a .cpp file, so the moc output has to be included below for its slots
// to be known to Qt.
QTEST_MAIN(SobreTest)
#include "sobre_test.moc"
