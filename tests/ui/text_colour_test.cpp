// SPDX-License-Identifier: GPL-3.0-or-later
// The texts drawn in colours of their own (the blue status line and links, the black caption of
// "Configurações") stay as they are on a light palette and stay legible on a dark one.
#include "ui/widgets/text_colour.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QStyleFactory>
#include <QTest>

#include "support/window_fixture.h"
#include "ui/frm_sobre.h"

using namespace zorvane;
using namespace zorvane::test;

namespace {

// The colour of the text drawn: of the pixels the widget drew, the one that differs most from
// its background.
QColor DrawnText(QWidget* widget) {
  const QImage image = widget->grab().toImage();
  const QColor background = widget->palette().color(QPalette::Window);
  QColor text = background;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor pixel = image.pixelColor(x, y);
      // Smoothed glyph edges are blends of text and background, so they contrast less than a fully
      // covered pixel, and the strongest contrast finds the true text colour. A widget with no
      // pixel standing out yields the background itself.
      if (ContrastRatio(pixel, background) > ContrastRatio(text, background)) text = pixel;
    }
  }
  return text;
}

// Starts from the application's current palette and replaces only these roles, each for the
// active, inactive and disabled groups alike.
QPalette DarkPalette() {
  QPalette dark;
  dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
  dark.setColor(QPalette::WindowText, Qt::white);
  dark.setColor(QPalette::Base, QColor(0x2a, 0x2a, 0x2a));
  dark.setColor(QPalette::Text, Qt::white);
  dark.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
  dark.setColor(QPalette::ButtonText, Qt::white);
  return dark;
}

}  // namespace

// The palette belongs to the whole application, so each test sets it before creating its window
// and does not depend on what the other left behind.
class TextColourTest : public QObject {
  Q_OBJECT
 private slots:
  // Fusion paints from the palette, whereas a native style may take colours from the desktop.
  void initTestCase() { QApplication::setStyle(QStyleFactory::create("Fusion")); }
  void lightPaletteKeepsTheDesignedColours();
  void darkPaletteGetsReadableColoursOfTheSameHue();
};

void TextColourTest::lightPaletteKeepsTheDesignedColours() {
  QApplication::setPalette(QApplication::style()->standardPalette());
  WindowFixture f;
  QCOMPARE(f.child<QLabel>("msg")->palette().color(QPalette::WindowText), QColor(0, 0, 255));
  QCOMPARE(f.child<QLabel>("bt_sobre")->palette().color(QPalette::WindowText), QColor(0, 0, 255));
  QCOMPARE(f.child<QGroupBox>("g01")->palette().color(QPalette::WindowText), QColor(Qt::black));
  // Checks the pixels as well as the palette, since a widget can hold a colour it does not draw
  // with.
  QCOMPARE(DrawnText(f.child("msg")), QColor(0, 0, 255));
  AboutBox about(&f.window(), Services{&f.messages, &f.folders, &f.urls, &f.icons, &f.fileManager});
  QCOMPARE(about.findChild<QLabel*>("link")->palette().color(QPalette::WindowText),
           QColor(0, 0, 255));
}

void TextColourTest::darkPaletteGetsReadableColoursOfTheSameHue() {
  QApplication::setPalette(DarkPalette());
  WindowFixture f;
  AboutBox about(&f.window(), Services{&f.messages, &f.folders, &f.urls, &f.icons, &f.fileManager});
  about.show();
  QVERIFY(QTest::qWaitForWindowExposed(&about));
  const struct {
    QWidget* widget;
    int hue;  // -1: none (black), so any grey
  } texts[] = {
      {f.child("msg"), 240},
      {f.child("bt_sobre"), 240},
      {about.findChild<QWidget*>("link"), 240},
  };
  for (const auto& t : texts) {
    const QColor drawn = DrawnText(t.widget);
    const QColor background = t.widget->palette().color(QPalette::Window);
    // Drawn pixels get a margin of 0.05 below the 4.5 that WCAG asks for normal text: 4.46 passes,
    // 4.44 fails.
    QVERIFY2(ContrastRatio(drawn, background) >= 4.5 - 0.05,
             qPrintable(t.widget->objectName() + " " + drawn.name()));
    // Only the hue must survive, so a lighter blue will do: (0, 0, 255) and (128, 128, 255) both
    // have hue 240.
    QCOMPARE(t.widget->palette().color(QPalette::WindowText).hslHue(), t.hue);
  }
  const QColor caption = f.child<QGroupBox>("g01")->palette().color(QPalette::WindowText);
  // Compared with the window grey of DarkPalette. By the WCAG formula, black on it reaches only
  // about 1.7, so a caption left black fails here. The value comes from the palette, not from
  // pixels, and gets no margin.
  QVERIFY2(ContrastRatio(caption, QColor(0x35, 0x35, 0x35)) >= 4.5, qPrintable(caption.name()));
}

QTEST_MAIN(TextColourTest)
#include "text_colour_test.moc"
