// SPDX-License-Identifier: GPL-3.0-or-later
// The main window at start-up: its controls, their places and texts, and the availability rules.
#include <QAction>
#include <QFile>
#include <QGroupBox>
#include <QMessageBox>
#include <QScrollArea>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include "platform/message_boxes.h"
#include "support/window_fixture.h"

using namespace zorvane;
using namespace zorvane::test;

// Checks the freshly built main window from outside, looking controls up by object name and
// driving them with simulated keys. Qt Test calls init() before and cleanup() after every test
// function and every data row, so typed text and recorded messages do not pass from one check to
// the next. What the process has loaded is shared by them all, however. Availability follows the
// fields only when the window becomes idle, so tests call idle() between changing a field and
// reading a button. Tests that depend on focus or shortcuts first wait for the window to be
// active.
class MainWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void init() { f = std::make_unique<WindowFixture>(); }
  void cleanup() { f.reset(); }

  void controlsHaveTheirPlacesAndTexts_data();
  void controlsHaveTheirPlacesAndTexts();
  void windowIsSizedTitledAndNotMaximisable();
  void startUpStates();
  void startUpLeavesTheMetadataLibraryUnloaded();
  void searchNeedsAllThreeFields();
  void aSpaceCountsAsText();
  void extensionTakesAtMostFourCharacters();
  void textsFitTheirControls();
  void statusBarHasTwoPanels();
  void messageBoxesFollowTheConvention();
  void startUpShowsTheIconOfANameWithoutExtension();
  void coloursCursorsAndAccelerators();
  void statusLineRepaintsAloneAndLooksAsOverItsGroupBox();
  void tabOrderFollowsTheFields();

 private:
  // Null between tests; it holds a window only from init() to cleanup().
  std::unique_ptr<WindowFixture> f;
};

void MainWindowTest::controlsHaveTheirPlacesAndTexts_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("parent");
  QTest::addColumn<QString>("className");
  QTest::addColumn<QRect>("place");
  QTest::addColumn<QString>("text");
  // The first argument serves twice, as the row's tag in the test output and as the object name to
  // look up. An empty text means the text is not compared, and a negative width means the size is
  // not compared.
  auto row = [](const char* name, const char* parent, const char* cls, QRect r, QString text) {
    QTest::newRow(name) << QString(name) << QString(parent) << QString(cls) << r << text;
  };
  row("SCROOL", "form_rename", "QScrollArea", {10, 13, 353, 174}, {});
  // Places are relative to the parent, so this picture starts one pixel left of and five above the
  // corner of the scrolled area.
  row("LOGO", "SCROOL_area", "QLabel", {-1, -5, 358, 178}, {});
  row("bt_sobre", "SCROOL_area", "zorvane::ClickLabel", {305, 149, 34, 13}, "Sobre?");
  row("g01", "form_rename", "QGroupBox", {11, 192, 352, 120}, "Configurações");
  row("bt_abrir", "g01", "zorvane::SpeedButton", {321, 36, 23, 22}, {});
  row("ext_image", "g01", "QLabel", {9, 86, 16, 16}, {});
  row("diretorio", "g01", "QLineEdit", {8, 36, 308, 21}, {});
  // Only the position of this label is fixed here; textsFitTheirControls checks that its width is
  // enough.
  row("diretorio_label", "g01", "QLabel", {8, 20, -1, -1}, "Diretório Buscar");
  row("extensao", "g01", "QLineEdit", {32, 84, 33, 21}, {});
  row("extensao_label", "g01", "QLabel", {32, 68, -1, -1}, "Extensão:");
  row("prefixo", "g01", "QLineEdit", {104, 84, 81, 21}, {});
  row("prefixo_label", "g01", "QLabel", {104, 68, -1, -1}, "Prefixo dos arquivos");
  row("check_subdir", "g01", "QCheckBox", {216, 86, 129, 17}, "Incluir SubDiretórios");
  row("g02", "form_rename", "QGroupBox", {11, 315, 352, 74}, "Busca de Arquivos");
  row("msg", "g02", "zorvane::StatusLine", {8, 18, 337, 13},
      "Clique aqui para iniciar o processo de busca");
  row("br_iniciar", "g02", "zorvane::SpeedButton", {91, 37, 78, 29}, "&Buscar");
  row("bt_parar", "g02", "zorvane::SpeedButton", {176, 37, 78, 29}, "&Parar!");
  row("Progresso", "form_rename", "QProgressBar", {12, 394, 351, 13}, {});
  row("g03", "form_rename", "QGroupBox", {373, 8, 298, 399}, "Selecione os arquivos");
  row("bt_renomear", "g03", "zorvane::SpeedButton", {211, 360, 78, 29}, "&Iniciar");
  row("lista_arquivos", "g03", "zorvane::CheckListBox", {10, 20, 277, 333}, {});
  row("sel_tudo", "g03", "QCheckBox", {10, 368, 151, 17}, "Selecionar Tudo");
  row("barra_estado", "form_rename", "QStatusBar", {0, 415, 681, 19}, {});
}

void MainWindowTest::controlsHaveTheirPlacesAndTexts() {
  QFETCH(QString, name);
  QFETCH(QString, parent);
  QFETCH(QString, className);
  QFETCH(QRect, place);
  QFETCH(QString, text);
  // The search goes through all levels below the window, so the parent has to be compared
  // separately.
  QWidget* w = f->window().findChild<QWidget*>(name);
  QVERIFY2(w, qPrintable(name));
  QCOMPARE(w->parentWidget()->objectName(), parent);
  // This is the exact class name with its namespace, so a plain QLabel would not pass where a
  // zorvane::ClickLabel is expected.
  QCOMPARE(QString(w->metaObject()->className()), className);
  if (name == "bt_sobre") {
    // Right-aligned text: its right edge holds its place; it may grow to the left to fit.
    QCOMPARE(w->geometry().right(), place.right());
    QCOMPARE(w->y(), place.y());
    QVERIFY(w->width() >= place.width());
  } else {
    QCOMPARE(w->pos(), place.topLeft());
    if (place.width() >= 0) QCOMPARE(w->size(), place.size());
  }
  // Rows without an expected text end here, whatever the control shows.
  if (text.isEmpty()) return;
  QString shown;
  if (auto* label = qobject_cast<QLabel*>(w))
    shown = label->text();
  else if (auto* button = qobject_cast<QAbstractButton*>(w))
    shown = button->text();
  else if (auto* group = qobject_cast<QGroupBox*>(w))
    shown = group->title();
  // A control of none of the three kinds leaves the shown text empty and fails here. Button texts
  // are compared with their "&", so the accelerator letter is checked too.
  QCOMPARE(shown, text);
}

void MainWindowTest::windowIsSizedTitledAndNotMaximisable() {
  MainWindow& w = f->window();
  QCOMPARE(w.objectName(), QString("form_rename"));
  QCOMPARE(w.size(), QSize(681, 434));
  QCOMPARE(w.windowTitle(), QString("Zorvane 2.1"));
  QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
  QVERIFY(w.windowFlags() & Qt::WindowMinimizeButtonHint);
  // pixelSize() gives -1 for a font set in points, so this also holds the font to a size in
  // pixels, on which the fixed places depend.
  QCOMPARE(w.font().pixelSize(), 11);
  // Resizing keeps every control in place; the status bar follows the bottom edge.
  w.resize(800, 500);
  QCOMPARE(f->child("g03")->geometry(), QRect(373, 8, 298, 399));
  // The bar keeps its height of 19 and takes the full width: 500 - 19 = 481, as 434 - 19 = 415 at
  // the start-up size.
  QCOMPARE(f->child("barra_estado")->geometry(), QRect(0, 481, 800, 19));
}

void MainWindowTest::startUpStates() {
  f->idle();
  QVERIFY(!f->button("br_iniciar")->isEnabled());
  QVERIFY(!f->button("bt_renomear")->isEnabled());
  QVERIFY(!f->button("bt_parar")->isEnabled());
  QVERIFY(!f->child("sel_tudo")->isEnabled());
  // A child of a disabled group box reports itself disabled too. With g03 enabled, the states of
  // bt_renomear and sel_tudo read above are their own.
  QVERIFY(f->child("g01")->isEnabled());
  QVERIFY(f->child("g03")->isEnabled());
  QCOMPARE(f->window().checkedCount(), 0);
  QVERIFY(f->window().foundFiles().empty());
  QVERIFY(!f->child<QCheckBox>("check_subdir")->isChecked());
  QCOMPARE(f->window().findChild<QAction*>("act_iniciar")->parent()->objectName(),
           QString("acoes"));
}

// libexiv2 is loaded with the photo-date module, the first time the list is ordered by date.
void MainWindowTest::startUpLeavesTheMetadataLibraryUnloaded() {
  // Libraries are mapped for the whole process, not for one window, so a test that orders by date
  // must not run before this one. Test functions run in the order they are declared.
  f->idle();
  QFile maps("/proc/self/maps");
  QVERIFY(maps.open(QIODevice::ReadOnly));
  const QByteArray mapped = maps.readAll();
  // A library that must be there proves that the list was really read; an empty read would pass
  // the two checks below.
  QVERIFY(mapped.contains("libQt6Widgets"));
  QVERIFY(!mapped.contains("libexiv2"));
  QVERIFY(!mapped.contains("zorvane-photo-dates"));
}

void MainWindowTest::searchNeedsAllThreeFields() {
  auto* search = f->button("br_iniciar");
  QTest::keyClicks(f->child<QLineEdit>("diretorio"), "/tmp");
  QTest::keyClicks(f->child<QLineEdit>("extensao"), "jpg");
  f->idle();
  // Two fields out of three are not enough.
  QVERIFY(!search->isEnabled());
  QTest::keyClicks(f->child<QLineEdit>("prefixo"), "f");
  f->idle();
  QVERIFY(search->isEnabled());
  // Clearing any one of them disables it again at the next idle moment, not before.
  f->child<QLineEdit>("extensao")->clear();
  QVERIFY(search->isEnabled());
  f->idle();
  QVERIFY(!search->isEnabled());
  // Filling the fields affects the search only; nothing has been found that could be renamed.
  QVERIFY(!f->button("bt_renomear")->isEnabled());
}

void MainWindowTest::aSpaceCountsAsText() {
  // The arguments are folder, extension and prefix. Blanks are not trimmed before the fields are
  // judged.
  f->fill(" ", " ", " ");
  QVERIFY(f->button("br_iniciar")->isEnabled());
}

void MainWindowTest::extensionTakesAtMostFourCharacters() {
  auto* ext = f->child<QLineEdit>("extensao");
  QTest::keyClicks(ext, "abcdef");
  QCOMPARE(ext->text(), QString("abcd"));
}

void MainWindowTest::textsFitTheirControls() {
  // No caption may be cut: each must fit in its control at the window's font.
  for (const char* name : {"check_subdir", "sel_tudo", "br_iniciar", "bt_parar", "bt_renomear"}) {
    QWidget* w = f->child(name);
    // The size hint counts the check mark or button margins as well as the text, which a measure
    // of the text alone would miss.
    QVERIFY2(
        w->sizeHint().width() <= w->width(),
        qPrintable(
            QString("%1: needs %2, has %3").arg(name).arg(w->sizeHint().width()).arg(w->width())));
  }
  for (const char* name :
       {"bt_sobre", "msg", "diretorio_label", "extensao_label", "prefixo_label"}) {
    auto* label = f->child<QLabel>(name);
    // A label has no such extras, so the advance of its text is compared with its width directly.
    QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(), name);
  }
}

void MainWindowTest::statusBarHasTwoPanels() {
  auto* first = f->child<QLabel>("barra_estado_painel1");
  auto* second = f->child<QLabel>("barra_estado_painel2");
  QCOMPARE(first->text(), QString("Zorvane 2.1"));
  QCOMPARE(first->width(), 200);
  QVERIFY(second->text().contains("example.org"));
  // At the start-up width 681 - 200 = 481 pixels remain, which leaves up to 80 for margins and
  // spacing.
  QVERIFY(second->width() > 400);  // the second panel takes the rest of the bar
  // The mask drops the vertical flags, which may be anything.
  QCOMPARE(first->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
}

void MainWindowTest::messageBoxesFollowTheConvention() {
  // The real message boxes are used here, not the fixture's recorder, because the box itself is
  // examined.
  QtMessageBoxes boxes;
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QList<QAbstractButton*> buttons;
  QWidget* owner = nullptr;
  // warning() does not return until its box is closed, so the timer is set beforehand and fires
  // inside the box's own event loop. Set after the call, it would never get to close the box.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    QVERIFY(box);
    title = box->windowTitle();
    text = box->text();
    icon = box->icon();
    // These pointers may not outlive the box, so afterwards only their number is used.
    buttons = box->buttons();
    owner = box->parentWidget();
    box->accept();
  });
  boxes.warning(&f->window(), "Nenhum arquivo foi encontrado !");
  QCOMPARE(title, QString("Zorvane"));
  QCOMPARE(text, QString("Nenhum arquivo foi encontrado !"));
  QCOMPARE(icon, QMessageBox::Warning);
  QCOMPARE(buttons.size(), 1);
  QCOMPARE(owner, &f->window());
}

void MainWindowTest::startUpShowsTheIconOfANameWithoutExtension() {
  QVERIFY(!f->icons.names.isEmpty());
  // The extension field is empty at start, so the first icon asked for is that of an empty name.
  QCOMPARE(f->icons.names.first(), QString());
  QVERIFY(!f->child<QLabel>("ext_image")->pixmap().isNull());
}

void MainWindowTest::statusLineRepaintsAloneAndLooksAsOverItsGroupBox() {
  auto* group = f->child<QGroupBox>("g02");
  auto* line = f->child<QLabel>("msg");
  // Without text, whatever the line still draws is its background, which can be compared with the
  // group box.
  line->setText({});
  const QImage shown = group->grab(line->geometry()).toImage();
  line->hide();
  // The same rectangle, in the group box's coordinates, now without the line drawn over it.
  const QImage under = group->grab(line->geometry()).toImage();
  line->show();
  QCOMPARE(shown, under);  // an empty line shows exactly the group box beneath it

  struct PaintCount : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      // The comparison adds 1 for a paint event and 0 for others; returning false lets each event
      // go on to its widget.
      paints += e->type() == QEvent::Paint;
      return false;
    }
  } groupPaints, linePaints;
  QVERIFY(QTest::qWaitForWindowExposed(&f->window()));
  // Paints still pending from showing the window and from hiding the line are handled before the
  // filters are installed, or they would be counted.
  QApplication::processEvents();
  group->installEventFilter(&groupPaints);
  line->installEventFilter(&linePaints);
  line->setText("album 1/");
  // repaint() paints at once, so the counts can be read without running the event loop. A line
  // that let its parent show through would have the group box painted as well.
  line->repaint();
  QCOMPARE(linePaints.paints, 1);
  QCOMPARE(groupPaints.paints, 0);
}

void MainWindowTest::coloursCursorsAndAccelerators() {
  const QColor blue(0, 0, 255);
  QCOMPARE(f->child("msg")->palette().color(QPalette::WindowText), blue);
  QCOMPARE(f->child("bt_sobre")->palette().color(QPalette::WindowText), blue);
  QVERIFY(f->child("bt_sobre")->font().underline());
  for (const char* name : {"bt_sobre", "bt_abrir", "br_iniciar", "bt_parar", "bt_renomear"})
    QVERIFY2(f->child(name)->cursor().shape() == Qt::PointingHandCursor, name);
  QCOMPARE(f->child<QGroupBox>("g01")->palette().color(QPalette::WindowText), QColor(Qt::black));
  // Alt+B searches, like a click on "&Buscar".
  ScratchFolder tree;
  // One matching file gives the count of 1 in the message awaited below.
  tree.file("a.jpg");
  f->fill(QString::fromStdString(tree.root()), "jpg", "p");
  f->window().activateWindow();
  // Shortcuts are matched only in the active window.
  QVERIFY(QTest::qWaitForWindowActive(&f->window()));
  QTest::keyClick(&f->window(), Qt::Key_B, Qt::AltModifier);
  // The search may end after the key press returns, so this keeps handling events until the
  // message arrives or the time runs out.
  QTRY_COMPARE(f->messages.texts, QStringList{"Foram encontrados 1 arquivos."});
}

void MainWindowTest::tabOrderFollowsTheFields() {
  f->window().activateWindow();
  // Without an active window there is no focus widget, and the loop below would have nothing to
  // send its keys to.
  QVERIFY(QTest::qWaitForWindowActive(&f->window()));
  f->child("diretorio")->setFocus();
  QStringList order;
  for (int i = 0; i < 4; ++i) {
    // Each Tab goes to the control that the previous one reached, so the list records the chain
    // one step at a time.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    order << QApplication::focusWidget()->objectName();
  }
  // Speed buttons never take the focus; "Selecionar Tudo" is disabled at start.
  QCOMPARE(order, (QStringList{"extensao", "prefixo", "check_subdir", "lista_arquivos"}));
}

// Creates the QApplication that the windows need before any test runs.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
