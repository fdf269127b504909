// SPDX-License-Identifier: GPL-3.0-or-later
// The file list: counting the user's checks, "Selecionar Tudo" and the hint.
#include <QAction>
#include <QTest>
#include <QTimer>

#include "support/window_fixture.h"
#include "ui/widgets/progress_window.h"

using namespace zorvane;
using namespace zorvane::test;

// Drives the window's file list by mouse clicks and fixture calls, and checks that the count of
// checked entries, the buttons, the progress bar and the tool tip follow. A test gets a new window
// and an empty folder from init(), fills both with files by a search, then changes checks and
// compares checkedCount() with what the list's model shows. The last test nests a "Selecionar
// Tudo" pass inside a running rename and then inside its undo, where the run must keep its state
// and its buttons.
class SelectionTest : public QObject {
  Q_OBJECT
 private slots:
  void init();
  // Only the window goes here; the folder stays until the next init() replaces it, so the window
  // never outlives the files it lists.
  void cleanup() { f.reset(); }

  void checkingEntriesCountsAndEnablesRename();
  void selectAllCountsOnlyWhatChanged();
  void selectAllStaysCheckedWhenEntriesAreUnchecked();
  void selectAllMovesTheBarAndEndsEnabled();
  void selectAllWithOneEntryOnlyShowsZero();
  void hintNamesFileAndFolder();
  void mouseClickInTheCheckBoxCounts();
  void selectAllDuringARenameLeavesTheRunGoing();

 private:
  void searchFiles(int count);
  std::unique_ptr<WindowFixture> f;
  std::unique_ptr<ScratchFolder> tree;
};

void SelectionTest::init() {
  f = std::make_unique<WindowFixture>();
  tree = std::make_unique<ScratchFolder>();
}

// Makes f1.jpg to f<count>.jpg and lists them with prefix "p". A failing QCOMPARE here returns
// from this helper only, so the calling test records the failure but runs on.
void SelectionTest::searchFiles(int count) {
  for (int i = 1; i <= count; ++i) tree->file("f" + std::to_string(i) + ".jpg");
  f->fill(QString::fromStdString(tree->root()), "jpg", "p");
  f->search();
  QCOMPARE(f->listed().size(), count);
}

void SelectionTest::checkingEntriesCountsAndEnablesRename() {
  searchFiles(3);
  for (int i = 0; i < 3; ++i) f->toggle(i);
  QCOMPARE(f->window().checkedCount(), 3);
  // The count is compared right after the toggles, the button only once idle() has run.
  f->idle();
  QVERIFY(f->button("bt_renomear")->isEnabled());
  for (int i = 0; i < 3; ++i) f->toggle(i);
  QCOMPARE(f->window().checkedCount(), 0);
  f->idle();
  QVERIFY(!f->button("bt_renomear")->isEnabled());
}

void SelectionTest::selectAllCountsOnlyWhatChanged() {
  searchFiles(5);
  f->toggle(1);
  f->toggle(3);
  // Two of the five are checked beforehand, so the pass may add only the three it changes: 2 + 3 =
  // 5. Counting every entry it visits would give 7.
  QCOMPARE(f->window().checkedCount(), 2);
  auto* all = f->child<QCheckBox>("sel_tudo");
  QTest::mouseClick(all, Qt::LeftButton);
  QCOMPARE(f->window().checkedCount(), 5);
  auto* list = f->child<QListView>("lista_arquivos");
  for (int i = 0; i < 5; ++i)
    QCOMPARE(list->model()->index(i, 0).data(Qt::CheckStateRole), QVariant(Qt::Checked));
  QTest::mouseClick(all, Qt::LeftButton);
  QCOMPARE(f->window().checkedCount(), 0);
  for (int i = 0; i < 5; ++i)
    QCOMPARE(list->model()->index(i, 0).data(Qt::CheckStateRole), QVariant(Qt::Unchecked));
}

void SelectionTest::selectAllStaysCheckedWhenEntriesAreUnchecked() {
  searchFiles(3);
  auto* all = f->child<QCheckBox>("sel_tudo");
  QTest::mouseClick(all, Qt::LeftButton);
  // The box keeps its check although an entry lost its own, so the next click is an unchecking
  // pass. That pass meets entry 0 already unchecked and must not subtract it: 2 - 2 = 0, where
  // subtracting all three would give -1.
  f->toggle(0);
  QCOMPARE(f->window().checkedCount(), 2);
  QVERIFY(all->isChecked());
  QTest::mouseClick(all, Qt::LeftButton);  // unchecks the two still checked
  QCOMPARE(f->window().checkedCount(), 0);
}

void SelectionTest::selectAllMovesTheBarAndEndsEnabled() {
  searchFiles(8);
  auto* progress = f->window().findChild<ProgressWindow*>("progress_bar");
  QList<int> positions;
  bool shownDuringPass = false;
  Qt::WindowFlags flags;
  // Runs inside the pass, at each change of the bar. Visibility and flags are recorded here
  // because progress->window() is null once the pass has ended.
  connect(progress, &ProgressWindow::positionChanged, this, [&](int p) {
    positions << p;
    const QWidget* window = progress->window();
    shownDuringPass = shownDuringPass || (window != nullptr && window->isVisible());
    if (window != nullptr) flags = window->windowFlags();
    QVERIFY(!f->child("sel_tudo")->isEnabled());
  });
  QTest::mouseClick(f->child<QCheckBox>("sel_tudo"), Qt::LeftButton);
  // Integer division: 1 * 100 / 8 = 12 and 7 * 100 / 8 = 87, so the bar never reaches 100. The
  // first entry's 0 is no change of position and sends no signal, which leaves seven values for
  // eight files.
  QCOMPARE(positions, (QList<int>{12, 25, 37, 50, 62, 75, 87}));  // i * 100 / 8, last (n-1)*100/n
  QVERIFY(shownDuringPass);
  // A tool window without a title bar: no caption text, no border buttons.
  QVERIFY(flags & Qt::Tool);
  QVERIFY(flags & Qt::FramelessWindowHint);
  // Closed by the pass and released: no such window is left behind.
  QCOMPARE(progress->window(), nullptr);
  QCOMPARE(f->window().findChild<QWidget*>("progress_window"), nullptr);
  QVERIFY(f->child("sel_tudo")->isEnabled());
}

void SelectionTest::selectAllWithOneEntryOnlyShowsZero() {
  searchFiles(1);
  auto* progress = f->window().findChild<ProgressWindow*>("progress_bar");
  QList<int> positions;
  connect(progress, &ProgressWindow::positionChanged, this, [&](int p) { positions << p; });
  QTest::mouseClick(f->child<QCheckBox>("sel_tudo"), Qt::LeftButton);
  // With one entry the only position is 0 * 100 / 1 = 0, where the bar already stands, so nothing
  // is signalled though the entry is checked and counted.
  QVERIFY(positions.isEmpty());
  QCOMPARE(progress->position(), 0);
  QCOMPARE(f->window().checkedCount(), 1);
}

void SelectionTest::hintNamesFileAndFolder() {
  tree->file("a.b/c.jpg");
  f->fill(QString::fromStdString(tree->root()), "jpg", "p", true);
  f->search();
  auto* list = f->child<QListView>("lista_arquivos");
  // Making the entry current is enough to set the tool tip. The folder's name has a dot, which
  // must not disturb the split into file and folder.
  list->setCurrentIndex(list->model()->index(0, 0));
  QCOMPARE(list->toolTip(),
           QString("Arquivo: c.jpg\nDiretório: %1/a.b/").arg(QString::fromStdString(tree->root())));
}

void SelectionTest::mouseClickInTheCheckBoxCounts() {
  searchFiles(2);
  auto* list = f->child<QListView>("lista_arquivos");
  const QRect row = list->visualRect(list->model()->index(1, 0));
  QStyleOptionViewItem option;
  // initFrom() also sets the option's rectangle to that of the whole list, so the row's has to be
  // assigned after it. Without HasCheckIndicator the style would reserve no place for the box.
  option.initFrom(list);
  option.rect = row;
  option.features |= QStyleOptionViewItem::HasCheckIndicator;
  const QRect box =
      list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
  // The row's rectangle is in viewport coordinates, and the viewport is what receives an item
  // view's clicks.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
  QCOMPARE(f->window().checkedCount(), 1);
  QCOMPARE(list->model()->index(1, 0).data(Qt::CheckStateRole), QVariant(Qt::Checked));
  QCOMPARE(list->currentIndex().row(), 1);  // the toggled entry is the current one
  QVERIFY(list->toolTip().startsWith("Arquivo: f2.jpg"));
  // A click on the text, away from the box, only makes the entry current.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    QPoint(row.left() + 150, row.center().y()));
  QCOMPARE(f->window().checkedCount(), 1);
}

void SelectionTest::selectAllDuringARenameLeavesTheRunGoing() {
  searchFiles(3);
  const Snapshot before = tree->snapshot();
  // Only f1.jpg is checked when the run starts; the other two are renamed only if the run reads
  // the checks as it goes.
  f->toggle(0);
  f->messages.texts.clear();
  f->rename([&] {
    QTest::mouseClick(f->child<QCheckBox>("sel_tudo"), Qt::LeftButton);
    QCOMPARE(f->window().checkedCount(), 3);
    // Still the rename: it can be stopped, and no other run can be started under it.
    QCOMPARE(f->window().runState(), RunState::Renaming);
    QVERIFY(f->button("bt_parar")->isEnabled());
    QVERIFY(!f->button("br_iniciar")->isEnabled());
    QVERIFY(!f->button("bt_renomear")->isEnabled());
    QVERIFY(f->child("sel_tudo")->isEnabled());
  });
  // Checked before the run came to them, the other two are renamed as well.
  QCOMPARE(f->messages.texts, QStringList{"O processo foi concluído com sucesso !"});
  // Each file's content is its first name, so this shows which file got which number, not just
  // that three names exist.
  const Snapshot expected{{"p1.jpg", "f:f1.jpg"}, {"p2.jpg", "f:f2.jpg"}, {"p3.jpg", "f:f3.jpg"}};
  QCOMPARE(tree->snapshot(), expected);
  QCOMPARE(f->window().runState(), RunState::Idle);
  QVERIFY(f->child("sel_tudo")->isEnabled());

  // The same during the undo, which goes on to its end.
  auto* undo = f->window().findChild<QAction*>("act_desfazer");
  // Queued before trigger(), which returns only when the undo is over; the timer fires when the
  // undo lets events through. The box is still checked from the rename, so this click unchecks:
  // the count falls from 3 to 0.
  QTimer::singleShot(0, this, [&] {
    QTest::mouseClick(f->child<QCheckBox>("sel_tudo"), Qt::LeftButton);
    QCOMPARE(f->window().checkedCount(), 0);
    QCOMPARE(f->window().runState(), RunState::Renaming);
    QVERIFY(f->button("bt_parar")->isEnabled());
    QVERIFY(!undo->isEnabled());
  });
  f->messages.texts.clear();
  undo->trigger();
  QCOMPARE(f->messages.texts, QStringList{"A renomeação foi desfeita."});
  // All three files are back though none is checked any more: the undo does not go by the checks.
  QCOMPARE(tree->snapshot(), before);
}

QTEST_MAIN(SelectionTest)
#include "selection_test.moc"
