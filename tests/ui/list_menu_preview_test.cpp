// SPDX-License-Identifier: GPL-3.0-or-later
// The file list's context menu, several entries checked at once, the preview of the new names,
// the keys of the window, a dropped folder, and the names a screen reader says.
#include <unistd.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "platform/folder_opener.h"
#include "support/fuse_mount.h"
#include "support/random_tree.h"
#include "support/scratch_folder.h"
#include "support/window_fixture.h"
#include "support/window_steps.h"
#include "ui/preview_window.h"

using namespace zorvane;
using namespace zorvane::test;

namespace {

// The regular files under the folder, by relative path, with their contents.
std::map<std::string, std::string> Contents(const ScratchFolder& folder) {
  // Only regular files survive the filter: a snapshot entry for one starts with "f:", and the rest
  // is its content, so "f:A" comes out as "A". A folder therefore shows in a comparison only
  // through the files inside it.
  std::map<std::string, std::string> files;
  for (const auto& [name, entry] : folder.snapshot()) {
    if (entry.starts_with("f:")) files[name] = entry.substr(2);
  }
  return files;
}

using Files = std::map<std::string, std::string>;

// Gives an empty string both when the object has no accessible interface and when the interface
// has no name. The checks below treat the two alike, and a widget that was not found ends as a
// failed comparison too.
QString AccessibleName(QObject* object) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
  return accessible ? accessible->text(QAccessible::Name) : QString();
}

// What the preview window showed, read while it was open.
struct Preview {
  QString title;
  QString summary;
  QStringList headers;
  QList<QStringList> rows;         // "Nome atual", "Novo nome", "Pasta", "Situação"
  // Runs parallel to rows: marked[i] belongs to rows[i].
  QList<bool> marked;              // bold and with the warning icon
  QList<QStringList> problemRows;  // with "Mostrar só os problemas" checked
  // True when the row header's sections are of fixed size, so the view does not measure each row.
  bool uniformRows = false;
  std::map<QString, QString> names;  // object name -> accessible name
  QStringList namelessControls;
};

// Reads the model the view shows at the moment of the call, not the data behind it. That is why
// preview() can call it twice and get all rows first, then only those the problems filter leaves.
QList<QStringList> TableRows(QTableView* table, QList<bool>* marked = nullptr) {
  QList<QStringList> rows;
  const QAbstractItemModel* model = table->model();
  for (int r = 0; r < model->rowCount(); ++r) {
    QStringList row;
    for (int c = 0; c < model->columnCount(); ++c) row << model->index(r, c).data().toString();
    rows << row;
    // Bold type and icon must come together. A row with just one of them is reported with a
    // warning and counts as not marked.
    if (marked) {
      const QModelIndex first = model->index(r, 0);
      const bool bold = first.data(Qt::FontRole).value<QFont>().bold();
      const bool icon = !first.data(Qt::DecorationRole).value<QIcon>().isNull();
      if (bold != icon) qWarning("row %d: bold %d but icon %d", r, bold, icon);
      *marked << (bold && icon);
    }
  }
  return rows;
}

// Controls a screen reader must be able to name: buttons, fields, lists, bars, pictures. A
// table's headers are read as part of the table.
QStringList NamelessControls(QWidget* window) {
  QStringList nameless;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    // QHeaderView is itself a QAbstractItemView, so without this skip it would match the list test
    // below.
    if (qobject_cast<QHeaderView*>(w)) continue;
    // A label with text is read by its text. Only one with no text, such as a picture, needs a
    // name of its own.
    const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                         qobject_cast<QAbstractItemView*>(w) || qobject_cast<QProgressBar*>(w) ||
                         (qobject_cast<QLabel*>(w) && qobject_cast<QLabel*>(w)->text().isEmpty());
    // isVisibleTo() asks whether the control would show if the window did, so controls hidden on
    // purpose are left out whatever the state of the window itself.
    if (control && w->isVisibleTo(window) && AccessibleName(w).isEmpty()) {
      nameless << w->objectName() + " (" + w->metaObject()->className() + ")";
    }
  }
  return nameless;
}

}  // namespace

// Each private slot is one test, apart from init() and cleanup(), which surround every test, and
// the slots ending in _data, which supply rows to the test of the same name. The private helpers
// work on the window and folder that init() makes anew, so no test depends on another having run.
class ListMenuPreviewTest : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();

  void menuItemsAndTheirAvailability();
  void menuOpensByMouseMenuKeyAndShiftF10();
  void folderAndPathsOfTheSelectedEntries();
  void aFolderOpensUnderItsOwnBytes();
  void shiftSelectionAndSpaceCheckARange();
  void previewOfAPlainRunRenamesNothing();
  void previewOfANameTakenOutsideTheList();
  void previewOfAChain();
  void previewOfAFolderReplacedSinceTheSearch();
  void previewOfAFolderPutAtAFilesName();
  void previewOnACaseInsensitiveCard();
  void previewRefusesAPrefixTheRunRefuses_data();
  void previewRefusesAPrefixTheRunRefuses();
  void escapeStopsEveryRun();
  void ctrlLAndEnterInTheFields();
  void droppedFolderOrFile();
  void droppedOtherThingsAreRefused_data();
  void droppedOtherThingsAreRefused();
  void aDroppedFolderIsSearchedUnderItsOwnBytes();
  void controlsHaveAccessibleNames();

 private:
  // Names may hold folders, as in "sub/b.jpg". It adds to what is there, so a test can call it
  // again after a search to change the disk behind the window's back.
  void make(const Files& files) {
    for (const auto& [name, content] : files) tree->file(name, content);
  }
  // The search's own messages are dropped at the end, so a later comparison with messages.texts
  // sees only what the following steps said.
  void search(const QString& extension, const QString& prefix, bool subfolders = false) {
    f->fill(QString::fromStdString(tree->root()), extension, prefix, subfolders);
    f->search();
    f->messages.texts.clear();
    f->messages.details.clear();
  }
  void activate() {
    // Window shortcuts need their window active.
    f->window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f->window()));
  }
  QListView* list() { return f->child<QListView>("lista_arquivos"); }
  QAction* action(const char* name) { return f->window().findChild<QAction*>(name); }
  QMenu* menu() { return f->window().findChild<QMenu*>("menu_lista"); }
  // The menu's items, "1" available, "0" not, in menu order.
  QString availability() {
    // One digit per item, separators left out, so a position in the string is the position of the
    // item among the nine that menuItemsAndTheirAvailability() lists.
    QString out;
    for (QAction* a : menu()->actions()) {
      if (!a->isSeparator()) out += a->isEnabled() ? '1' : '0';
    }
    return out;
  }
  // Presses F2 and reads the preview window while it is open, then closes it with "Fechar".
  Preview preview();
  // Clears first, because the tests compare the whole list of messages with the single one the run
  // should give.
  void renameAll() {
    f->messages.texts.clear();
    f->messages.details.clear();
    f->rename();
  }

  std::unique_ptr<WindowFixture> f;
  std::unique_ptr<ScratchFolder> tree;
};

void ListMenuPreviewTest::init() {
  f = std::make_unique<WindowFixture>();
  tree = std::make_unique<ScratchFolder>();
  activate();
}

void ListMenuPreviewTest::cleanup() {
  // The window goes first, while the folder its list refers to still exists.
  f.reset();
  tree.reset();
}

Preview ListMenuPreviewTest::preview() {
  // The handler below fills these two by reference. It has to be set before F2 is pressed, and to
  // have run before this function returns.
  Preview seen;
  bool opened = false;
  OnNextModal([&](QWidget* modal) {
    auto* window = qobject_cast<PreviewWindow*>(modal);
    // Another kind of modal window leaves opened false, so the warning at the end tells an empty
    // result from a preview that really had no rows.
    if (!window) return;
    opened = true;
    seen.title = window->windowTitle();
    seen.summary = window->findChild<QLabel*>("resumo")->text();
    auto* table = window->findChild<QTableView*>("tabela_nomes");
    for (int c = 0; c < table->model()->columnCount(); ++c)
      seen.headers << table->model()->headerData(c, Qt::Horizontal).toString();
    // Read before the filter box is clicked below, as the filter changes what the same table
    // shows.
    seen.rows = TableRows(table, &seen.marked);
    seen.uniformRows = table->verticalHeader()->sectionResizeMode(0) == QHeaderView::Fixed;
    for (const char* name : {"resumo", "tabela_nomes", "so_problemas", "bt_fechar"})
      seen.names[name] = AccessibleName(window->findChild<QWidget*>(name));
    seen.namelessControls = NamelessControls(window);
    // From here on the table holds only the rows with a problem, so nothing that describes the
    // full list may be read after this click.
    QTest::mouseClick(window->findChild<QCheckBox*>("so_problemas"), Qt::LeftButton);
    seen.problemRows = TableRows(table);
    // Closes the window through its own button, which ends the modal state before the test goes
    // on.
    QTest::mouseClick(window->findChild<QPushButton*>("bt_fechar"), Qt::LeftButton);
  });
  // The select-all window, once closed, leaves no window active on the offscreen platform.
  activate();
  // F2 is the shortcut of a menu action, and a disabled action ignores its shortcut. As in the
  // availability checks, the window gets an idle() first so the action reflects the current list.
  f->idle();
  QTest::keyClick(list(), Qt::Key_F2);
  if (!opened) qWarning("no preview window was opened");
  return seen;
}

void ListMenuPreviewTest::menuItemsAndTheirAvailability() {
  make({{"a.jpg", "A"}, {"b.jpg", "B"}, {"c.jpg", "C"}});
  // Filled in step, one text and one shortcut per item. An item without a shortcut gives an empty
  // string, which keeps the two lists aligned.
  QStringList items, keys;
  for (QAction* a : menu()->actions()) {
    if (a->isSeparator()) continue;
    items << a->text();
    keys << a->shortcut().toString();
  }
  QCOMPARE(items, (QStringList{"Pré-visualizar novos nomes...", "Marcar os selecionados",
                               "Desmarcar os selecionados", "Inverter marcação",
                               "Ordenar pelo nome", "Ordenar pela data da foto",
                               "Desfazer a última renomeação", "Abrir a pasta do arquivo",
                               "Copiar caminho"}));
  QCOMPARE(keys, (QStringList{"F2", "", "", "Ctrl+I", "", "", "Ctrl+Z", "", ""}));

  // An idle() stands before each reading made outside a run: the actions are looked at once
  // pending events are handled, not straight after the change.
  f->idle();
  QCOMPARE(availability(), QString("000000000"));  // an empty list
  search("jpg", "p");
  f->idle();
  // Digits four to six are inverting the marks and the two sort orders: they need entries in the
  // list, but no current or checked one.
  QCOMPARE(availability(), QString("000111000"));  // entries, none current or checked
  list()->setCurrentIndex(list()->model()->index(1, 0));
  f->idle();
  // Marking, unmarking, opening the folder and copying the path join in. The first digit stays 0
  // because the preview needs a checked entry, and the seventh because no run has been made to
  // undo.
  QCOMPARE(availability(), QString("011111011"));  // a current, selected entry
  f->toggle(1);
  f->idle();
  QCOMPARE(availability(), QString("111111011"));  // and a checked one

  QString duringRun;
  // The callback runs while the renaming is under way, the only moment at which this state can be
  // seen. The string is compared afterwards, since a failing QCOMPARE inside the lambda would
  // return from the lambda only.
  f->rename([&] { duringRun = availability(); });
  QCOMPARE(duringRun, QString("000000000"));
  f->idle();
  QCOMPARE(availability(), QString("111111111"));  // a run to take back
}

void ListMenuPreviewTest::menuOpensByMouseMenuKeyAndShiftF10() {
  make({{"a.jpg", "A"}, {"b.jpg", "B"}});
  search("jpg", "p");
  const QRect second = list()->visualRect(list()->model()->index(1, 0));

  // A right click: the press makes the entry current, then the window's context menu event
  // (which QTest does not make for a widget).
  QTest::mouseClick(list()->viewport(), Qt::RightButton, {}, second.center());
  // Sent to the viewport, since the position is in viewport coordinates. The third argument gives
  // the same point on the screen.
  QContextMenuEvent click(QContextMenuEvent::Mouse, second.center(),
                          list()->viewport()->mapToGlobal(second.center()));
  QCoreApplication::sendEvent(list()->viewport(), &click);
  QTRY_VERIFY(menu()->isVisible());
  QCOMPARE(list()->currentIndex().row(), 1);  // the entry under the pointer
  // The point checked is one pixel right of and below the pointer, just inside a menu that opens
  // with its corner there.
  QVERIFY(
      menu()->geometry().contains(list()->viewport()->mapToGlobal(second.center()) + QPoint(1, 1)));
  // Hidden before each further opening, so that the next visibility check cannot pass on the menu
  // left from the last one.
  menu()->hide();

  // Both keys act on row 1, which the right click above made current.
  for (const auto& [key, modifiers] :
       {std::pair{Qt::Key_Menu, Qt::NoModifier}, std::pair{Qt::Key_F10, Qt::ShiftModifier}}) {
    QTest::keyClick(list(), key, modifiers);
    QTRY_VERIFY(menu()->isVisible());
    // Below the current entry, not wherever the pointer happens to be.
    const QPoint below = list()->viewport()->mapToGlobal(second.bottomLeft());
    // The menu's top edge may differ by two pixels from the bottom of the current row, and no
    // more.
    QVERIFY(qAbs(menu()->geometry().top() - below.y()) <= 2);
    menu()->hide();
  }
  // The same menu every time, made once.
  QCOMPARE(f->window().findChildren<QMenu*>().size(), 1);
}

void ListMenuPreviewTest::folderAndPathsOfTheSelectedEntries() {
  make({{"a.jpg", "A"}, {"sub/b.jpg", "B"}, {"sub/c.jpg", "C"}});
  f->fill(QString::fromStdString(tree->root()), "jpg", "p", true);
  f->search();
  // The list holds a.jpg, sub/b.jpg and sub/c.jpg in rows 0 to 2. Starting at row 1, Shift+Down
  // extends the selection to row 2 and makes that row current.
  list()->setCurrentIndex(list()->model()->index(1, 0));
  QTest::keyClick(list(), Qt::Key_Down, Qt::ShiftModifier);
  f->idle();

  action("act_copiar_caminho")->trigger();
  // One full path per line in list order, with no line break after the last.
  QCOMPARE(QGuiApplication::clipboard()->text(),
           QString::fromStdString(tree->path("sub/b.jpg") + "\n" + tree->path("sub/c.jpg")));

  action("act_abrir_pasta")->trigger();  // the current entry's folder
  // Two entries are selected but one folder is opened, once, and its path ends in a slash.
  QCOMPARE(f->fileManager.opened, std::vector<std::string>{tree->path("sub/")});
}

void ListMenuPreviewTest::aFolderOpensUnderItsOwnBytes() {
  QList<QUrl> launched;
  // The opener is given this function to launch addresses with, so the test catches the URL and no
  // file manager starts.
  DesktopFolderOpener opener([&](const QUrl& url) {
    launched << url;
    return true;
  });
  // The C++ escape \xe9 ends at the "r", which is not a hexadecimal digit, so the name holds the
  // single byte E9.
  QVERIFY(opener.openFolder("/tmp/f\xe9rias 2005/"));  // Latin-1, not UTF-8
  // A relative path is refused before anything is launched, which the count of one below confirms.
  QVERIFY(!opener.openFolder("relative/folder/"));
  QCOMPARE(launched.size(), 1);
  // The byte E9 stays one byte, %E9. Had the path gone through Unicode text, "é" would have come
  // out as the two UTF-8 bytes %C3%A9.
  QCOMPARE(launched.first().toEncoded(), QByteArray("file:///tmp/f%E9rias%202005/"));
  QVERIFY(launched.first().isLocalFile());
}

void ListMenuPreviewTest::shiftSelectionAndSpaceCheckARange() {
  Files files;
  // Two digits with a leading zero, f01 to f12, make the order by name the same as the order by
  // number: row 0 is f01.jpg and row 11 is f12.jpg.
  for (int i = 1; i <= 12; ++i)
    files[QString("f%1.jpg").arg(i, 2, 10, QChar('0')).toStdString()] = std::to_string(i);
  make(files);
  search("jpg", "p");
  // One digit per row, from the first row on, so a string shows at a glance which rows are
  // checked.
  auto checked = [&] {
    QString out;
    for (bool c : CheckedRows(f->window())) out += c ? '1' : '0';
    return out;
  };

  // Rows 1 to 10: a click, then Shift+Down nine times.
  const QRect second = list()->visualRect(list()->model()->index(1, 0));
  // The point lies 100 pixels in from the row's left edge, away from the check box, so that the
  // click selects the entry and does not check it.
  QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                    QPoint(second.left() + 100, second.center().y()));
  for (int i = 0; i < 9; ++i) QTest::keyClick(list(), Qt::Key_Down, Qt::ShiftModifier);
  QCOMPARE(list()->selectionModel()->selectedRows().size(), 10);
  // Space gives all selected entries the same state, the opposite of the current one's. The
  // current one, row 10, is unchecked, so rows 1 to 10 become checked.
  QTest::keyClick(list(), Qt::Key_Space);
  QCOMPARE(checked(), QString("011111111110"));
  QCOMPARE(f->window().checkedCount(), 10);
  QTest::keyClick(list(), Qt::Key_Space);  // the current one is checked: all unchecked
  QCOMPARE(f->window().checkedCount(), 0);
  QTest::keyClick(list(), Qt::Key_Space);
  QCOMPARE(f->window().checkedCount(), 10);

  // A Ctrl-click takes row 3 out of the selection; unchecking the rest leaves it checked.
  const QRect fourth = list()->visualRect(list()->model()->index(3, 0));
  QTest::mouseClick(list()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                    QPoint(fourth.left() + 100, fourth.center().y()));
  f->idle();
  action("act_desmarcar_selecionados")->trigger();
  QCOMPARE(checked(), QString("000100000000"));
  QCOMPARE(f->window().checkedCount(), 1);
  f->idle();
  // Nine entries are still selected: rows 1 and 2, and rows 4 to 10. With row 3, left checked
  // above, that makes ten again.
  action("act_marcar_selecionados")->trigger();
  QCOMPARE(f->window().checkedCount(), 10);

  // Inverting works on all twelve entries and ignores the selection: the ten checked ones clear
  // and rows 0 and 11 become checked. A second inversion brings the ten back for the run below.
  QTest::keyClick(list(), Qt::Key_I, Qt::ControlModifier);  // every entry of the list
  QCOMPARE(checked(), QString("100000000001"));
  QCOMPARE(f->window().checkedCount(), 2);
  QTest::keyClick(list(), Qt::Key_I, Qt::ControlModifier);
  QCOMPARE(f->window().checkedCount(), 10);

  // Ten checked: two digits, numbered in list order.
  renameAll();
  QCOMPARE(f->messages.texts, QStringList{"O processo foi concluído com sucesso !"});
  // The unchecked first and last files keep their names. The checked ones are f02 to f11, so
  // p01.jpg holds "2" and p10.jpg holds "11", hence i + 1. With fewer than ten checked, as in the
  // other tests, the number has one digit.
  Files renamed{{"f01.jpg", "1"}, {"f12.jpg", "12"}};
  for (int i = 1; i <= 10; ++i)
    renamed[QString("p%1.jpg").arg(i, 2, 10, QChar('0')).toStdString()] = std::to_string(i + 1);
  QCOMPARE(Contents(*tree), renamed);
}

void ListMenuPreviewTest::previewOfAPlainRunRenamesNothing() {
  const Files files{{"a.jpg", "A"}, {"b.jpg", "B"}, {"c.jpg", "C"}};
  make(files);
  search("jpg", "p");
  // Rows 0 and 2 are checked and b.jpg is not. The numbers count checked entries only, so c.jpg
  // becomes p2.jpg, not p3.jpg.
  f->toggle(0);
  f->toggle(2);
  const QString root = QString::fromStdString(tree->root());

  const Preview seen = preview();
  QCOMPARE(seen.title, QString("Novos nomes - Zorvane"));
  QCOMPARE(seen.summary, QString("2 arquivo(s) serão renomeados; 0 com problema."));
  QCOMPARE(seen.headers, (QStringList{"Nome atual", "Novo nome", "Pasta", "Situação"}));
  QCOMPARE(seen.rows,
           (QList<QStringList>{{"a.jpg", "p1.jpg", root, ""}, {"c.jpg", "p2.jpg", root, ""}}));
  QCOMPARE(seen.marked, (QList<bool>{false, false}));
  QVERIFY(seen.problemRows.isEmpty());
  QVERIFY(seen.uniformRows);
  // Compared before the run below, which is what shows that the preview left the disk alone.
  QCOMPARE(Contents(*tree), files);

  // What the preview said is what the run does.
  renameAll();
  QCOMPARE(f->messages.texts, QStringList{"O processo foi concluído com sucesso !"});
  QCOMPARE(Contents(*tree), (Files{{"p1.jpg", "A"}, {"b.jpg", "B"}, {"p2.jpg", "C"}}));
}

void ListMenuPreviewTest::previewOfANameTakenOutsideTheList() {
  make({{"a.jpg", "A"}, {"b.jpg", "B"}, {"c.jpg", "C"}});
  search("jpg", "p");
  QTest::mouseClick(f->child<QCheckBox>("sel_tudo"), Qt::LeftButton);
  // Written after the search, so the list does not know of it. Only a look at the disk when the
  // preview is made can find that p2.jpg is taken.
  tree->file("p2.jpg", "saved since the search");
  const QString root = QString::fromStdString(tree->root());

  const Preview seen = preview();
  QCOMPARE(seen.summary, QString("2 arquivo(s) serão renomeados; 1 com problema."));
  // A file that cannot be renamed still uses up its number: c.jpg goes to p3.jpg, and p2.jpg is
  // not given to another file.
  const QStringList taken{"b.jpg", "p2.jpg", root, "já existe um arquivo com o novo nome"};
  QCOMPARE(seen.rows, (QList<QStringList>{
                          {"a.jpg", "p1.jpg", root, ""}, taken, {"c.jpg", "p3.jpg", root, ""}}));
  QCOMPARE(seen.marked, (QList<bool>{false, true, false}));
  QCOMPARE(seen.problemRows, QList<QStringList>{taken});

  renameAll();
  QCOMPARE(f->messages.texts,
           QStringList{"O processo terminou, mas 1 arquivo(s) não foram renomeados !"});
  // The run's details use the form "old → new: reason", and the reason is word for word the
  // preview's last column.
  QVERIFY2(f->messages.details.first().contains("b.jpg → p2.jpg: " + taken.last()),
           qPrintable(f->messages.details.first()));
  QCOMPARE(
      Contents(*tree),
      (Files{
          {"p1.jpg", "A"}, {"b.jpg", "B"}, {"p2.jpg", "saved since the search"}, {"p3.jpg", "C"}}));
}

// Each new name is held by the next file of the list: the run renames them from the end.
void ListMenuPreviewTest::previewOfAChain() {
  // In list order the targets are f1.JPG, f2.JPG and f3.JPG. The first two are names held by the
  // second and third files.
  make({{"DSC.JPG", "new"}, {"f1.JPG", "one"}, {"f2.JPG", "two"}});
  search("JPG", "f");
  QTest::mouseClick(f->child<QCheckBox>("sel_tudo"), Qt::LeftButton);
  const QString root = QString::fromStdString(tree->root());

  const Preview seen = preview();
  QCOMPARE(seen.summary, QString("3 arquivo(s) serão renomeados; 0 com problema."));
  // A name held by a file that will itself be renamed away is no problem. The last column only
  // tells the order, so no row is marked and the summary counts 0.
  QCOMPARE(seen.rows,
           (QList<QStringList>{{"DSC.JPG", "f1.JPG", root, "será renomeado depois de f1.JPG"},
                               {"f1.JPG", "f2.JPG", root, "será renomeado depois de f2.JPG"},
                               {"f2.JPG", "f3.JPG", root, ""}}));
  QCOMPARE(seen.marked, (QList<bool>{false, false, false}));

  renameAll();
  QCOMPARE(f->messages.texts, QStringList{"O processo foi concluído com sucesso !"});
  // Each content moves up one name and none is lost. Beginning with DSC.JPG would have met f1.JPG
  // while it still held "one".
  QCOMPARE(Contents(*tree), (Files{{"f1.JPG", "new"}, {"f2.JPG", "one"}, {"f3.JPG", "two"}}));
}

// The searched folder moved away and another put at its path, holding the same names: the run
// renames nothing there, and the preview says so, in the run's words.
void ListMenuPreviewTest::previewOfAFolderReplacedSinceTheSearch() {
  make({{"album/a.jpg", "A"}, {"album/b.jpg", "B"}, {"c.jpg", "C"}});
  search("jpg", "p", true);
  QTest::mouseClick(f->child<QCheckBox>("sel_tudo"), Qt::LeftButton);
  // A rename keeps the searched folder alive under another name, so the one made next at "album"
  // is a different folder although path and file names match.
  std::filesystem::rename(tree->path("album"), tree->path("album-old"));
  make({{"album/a.jpg", "new A"}, {"album/b.jpg", "new B"}});
  // Holds the files of album-old as well, so the later comparisons also show that the run did not
  // follow the moved folder.
  const Files before = Contents(*tree);
  const QString root = QString::fromStdString(tree->root());
  const QString changed = "a pasta mudou desde a busca";

  const Preview seen = preview();
  QCOMPARE(seen.summary, QString("1 arquivo(s) serão renomeados; 2 com problema."));
  // The searched folder's own file comes before those of its subfolder, so c.jpg takes number 1
  // although "album" sorts before it.
  QCOMPARE(seen.rows, (QList<QStringList>{{"c.jpg", "p1.jpg", root, ""},
                                          {"a.jpg", "p2.jpg", root + "/album", changed},
                                          {"b.jpg", "p3.jpg", root + "/album", changed}}));
  QCOMPARE(seen.marked, (QList<bool>{false, true, true}));
  QCOMPARE(Contents(*tree), before);

  renameAll();
  QCOMPARE(f->messages.texts,
           QStringList{"O processo terminou, mas 2 arquivo(s) não foram renomeados !"});
  for (const char* line : {"a.jpg → p2.jpg: ", "b.jpg → p3.jpg: "}) {
    QVERIFY2(f->messages.details.first().contains(line + changed),
             qPrintable(f->messages.details.first()));
  }
  // The expected end state is derived from the state before the run: c.jpg becomes p1.jpg and
  // everything else is as it was.
  Files after = before;
  after["p1.jpg"] = after["c.jpg"];
  after.erase("c.jpg");
  QCOMPARE(Contents(*tree), after);
}

// A listed file removed and a folder made under its name since the search: the run renames only
// files, and the preview says it will not rename that one.
void ListMenuPreviewTest::previewOfAFolderPutAtAFilesName() {
  make({{"a.jpg", "A"}, {"b.jpg", "B"}});
  search("jpg", "p");
  QTest::mouseClick(f->child<QCheckBox>("sel_tudo"), Qt::LeftButton);
  // The file has to go first, because a folder cannot be made under a name that a file holds.
  QVERIFY(::unlink(tree->path("a.jpg").c_str()) == 0);
  tree->file("a.jpg/inside.txt", "I");
  const QString root = QString::fromStdString(tree->root());
  const QString folder = "é uma pasta, não um arquivo";

  const Preview seen = preview();
  // The entry in the way is not dropped from the numbering: b.jpg is still p2.jpg.
  QCOMPARE(seen.summary, QString("1 arquivo(s) serão renomeados; 1 com problema."));
  QCOMPARE(seen.rows,
           (QList<QStringList>{{"a.jpg", "p1.jpg", root, folder}, {"b.jpg", "p2.jpg", root, ""}}));

  renameAll();
  QVERIFY2(f->messages.details.first().contains("a.jpg → p1.jpg: " + folder),
           qPrintable(f->messages.details.first()));
  QCOMPARE(Contents(*tree), (Files{{"a.jpg/inside.txt", "I"}, {"p2.jpg", "B"}}));
}

// On a FAT memory card a new name that differs only in letter case is the file itself, and a
// name another file holds in another letter case is taken.
void ListMenuPreviewTest::previewOnACaseInsensitiveCard() {
  // Declared before the scratch folder on it, so it is destroyed after it: the folder is removed
  // while the file system is still mounted. Where the mount cannot be had, the test is skipped
  // with the reason.
  FuseMount fat(FuseMount::Kind::Fat);
  if (!fat.skipReason().empty()) QSKIP(fat.skipReason().c_str());
  ScratchFolder card(fat.path());
  card.file("FERIAS1.JPG", "1");
  card.file("FERIAS2.JPG", "2");
  card.file("x.JPG", "x");
  f->fill(QString::fromStdString(card.root()), "JPG", "ferias");
  f->search();
  QTest::mouseClick(f->child<QCheckBox>("sel_tudo"), Qt::LeftButton);
  card.file("FERIAS3.JPG", "saved since the search");
  const QString root = QString::fromStdString(card.root());

  const Preview seen = preview();
  QCOMPARE(seen.summary, QString("2 arquivo(s) serão renomeados; 1 com problema."));
  // The disk finds a file under each of the three new names. For the first two it is the file
  // being renamed, so only the case changes and the row is not marked. For the third it is
  // FERIAS3.JPG, another file, so the name is taken.
  QCOMPARE(seen.rows, (QList<QStringList>{
                          {"FERIAS1.JPG", "ferias1.JPG", root, "só muda maiúsculas/minúsculas"},
                          {"FERIAS2.JPG", "ferias2.JPG", root, "só muda maiúsculas/minúsculas"},
                          {"x.JPG", "ferias3.JPG", root, "já existe um arquivo com o novo nome"}}));
  QCOMPARE(seen.marked, (QList<bool>{false, false, true}));

  renameAll();
  QCOMPARE(f->messages.texts,
           QStringList{"O processo terminou, mas 1 arquivo(s) não foram renomeados !"});
  // The case-only renames must really change the stored spelling, and FERIAS3.JPG must keep both
  // its spelling and its content.
  const Snapshot renamed{{"ferias1.JPG", "f:1"},
                         {"ferias2.JPG", "f:2"},
                         {"FERIAS3.JPG", "f:saved since the search"},
                         {"x.JPG", "f:x"}};
  QVERIFY2(card.snapshot() == renamed, DescribeDifference(renamed, card.snapshot()).c_str());
}

void ListMenuPreviewTest::previewRefusesAPrefixTheRunRefuses_data() {
  QTest::addColumn<QString>("prefix");
  QTest::addColumn<QString>("message");
  QTest::newRow("slash") << "a/b"
                         << "O prefixo não pode conter o caractere \"/\": os arquivos seriam "
                            "movidos para outra pasta.";
  // Put together with QChar(0), because a QString made from a plain literal would end at the NUL
  // and the prefix would be just "a".
  QTest::newRow("nul") << QString("a") + QChar(0) + "b"
                       << "O prefixo não pode conter caracteres nulos: os nomes dos arquivos "
                          "seriam cortados.";
}

void ListMenuPreviewTest::previewRefusesAPrefixTheRunRefuses() {
  QFETCH(QString, prefix);
  QFETCH(QString, message);
  make({{"a.jpg", "A"}});
  // Searched and checked with a good prefix first, so that the prefix set below is the only reason
  // left to refuse.
  search("jpg", "p");
  f->toggle(0);
  f->child<QLineEdit>("prefixo")->setText(prefix);
  f->idle();
  QTest::keyClick(list(), Qt::Key_F2);
  QCOMPARE(f->messages.texts, QStringList{message});
  // The message replaces the preview: no preview window may exist under the main window, nor any
  // modal window be open.
  QCOMPARE(f->window().findChild<PreviewWindow*>(), nullptr);
  QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void ListMenuPreviewTest::escapeStopsEveryRun() {
  make({{"a.jpg", "A"}, {"b.jpg", "B"}, {"c.jpg", "C"}, {"sub/d.jpg", "D"}});
  auto escape = [&] { QTest::keyClick(&f->window(), Qt::Key_Escape); };

  f->fill(QString::fromStdString(tree->root()), "jpg", "p", true);
  // The callback presses Escape while the search is running.
  f->search(escape);
  QCOMPARE(f->messages.texts, QStringList{"Processo de Busca Cancelado"});
  QCOMPARE(f->window().runState(), RunState::Idle);

  f->messages.texts.clear();
  f->search();
  QTest::mouseClick(f->child<QCheckBox>("sel_tudo"), Qt::LeftButton);
  // The window must be active again before Escape can reach it as a shortcut, since the select-all
  // step leaves no window active.
  activate();
  f->messages.texts.clear();
  {
    // Lives in its own block, so it is gone before the undo below and cannot press Escape a second
    // time there. The run is stopped after two files, which leaves c.jpg and sub/d.jpg with their
    // old names.
    const AfterRenaming escapeAfterTwo(f->window(), 2, escape);
    f->rename();
  }
  QCOMPARE(f->messages.texts, QStringList{"O processo foi interrompido !"});
  const Files partly{{"p1.jpg", "A"}, {"p2.jpg", "B"}, {"c.jpg", "C"}, {"sub/d.jpg", "D"}};
  QCOMPARE(Contents(*tree), partly);

  // The undo of what was renamed: stopped before its first file.
  f->messages.texts.clear();
  activate();
  f->idle();
  // Queued before Ctrl+Z is pressed, so Escape arrives the first time the undo handles events. The
  // unchanged tree below shows that no file had been taken back by then.
  QTimer::singleShot(0, &f->window(), escape);
  QTest::keyClick(list(), Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(f->messages.texts, QStringList{"O processo foi interrompido !"});
  QCOMPARE(Contents(*tree), partly);
}

void ListMenuPreviewTest::ctrlLAndEnterInTheFields() {
  make({{"a.jpg", "A"}, {"b.jpg", "B"}});
  f->fill(QString::fromStdString(tree->root()), "jpg", "p");
  // The focus starts in the list, so finding it in the folder field proves that the shortcut moved
  // it.
  list()->setFocus();
  QTest::keyClick(list(), Qt::Key_L, Qt::ControlModifier);
  auto* folder = f->child<QLineEdit>("diretorio");
  QCOMPARE(QApplication::focusWidget(), folder);
  // The whole text is selected, so typing replaces the old folder.
  QCOMPARE(folder->selectedText(), folder->text());

  for (const char* name : {"diretorio", "extensao", "prefixo"}) {
    // Cleared for each field, so each Return must start exactly one search of its own.
    f->messages.texts.clear();
    QTest::keyClick(f->child(name), Qt::Key_Return);
    QCOMPARE(f->messages.texts, QStringList{"Foram encontrados 2 arquivos."});
  }
  // Not while "&Buscar" is unavailable.
  f->messages.texts.clear();
  // An empty prefix makes the search button unavailable. The key here is Enter, the keypad's,
  // where the loop above used Return.
  f->child<QLineEdit>("prefixo")->clear();
  QTest::keyClick(f->child("prefixo"), Qt::Key_Enter);
  QVERIFY(f->messages.texts.isEmpty());
}

namespace {

// Sends a drag over the window and, when the window takes it, the drop. True when dropped.
bool Drop(QWidget* window, QMimeData* data) {
  const QPoint at(500, 200);  // over the file list
  QDragEnterEvent enter(at, Qt::CopyAction | Qt::LinkAction, data, Qt::LeftButton, Qt::NoModifier);
  // Both events are set to ignored before they are sent, so isAccepted() tells only what the
  // window decided.
  enter.ignore();
  QCoreApplication::sendEvent(window, &enter);
  // As in a real drag, a window that refuses the enter event is never sent the drop.
  if (!enter.isAccepted()) return false;
  QDropEvent drop(at, Qt::CopyAction | Qt::LinkAction, data, Qt::LeftButton, Qt::NoModifier);
  drop.ignore();
  QCoreApplication::sendEvent(window, &drop);
  return drop.isAccepted();
}

// The caller owns the result. The events only point to it, so it must live until Drop() returns;
// the tests hold it in a unique_ptr.
QMimeData* Urls(const QList<QUrl>& urls) {
  auto* data = new QMimeData;
  data->setUrls(urls);
  return data;
}

}  // namespace

void ListMenuPreviewTest::droppedFolderOrFile() {
  make({{"fotos/IMG_1.jpeg", "x"}, {"fotos/notas.dados", "y"}});
  const QString fotos = QString::fromStdString(tree->path("fotos"));
  auto* folder = f->child<QLineEdit>("diretorio");
  auto* extension = f->child<QLineEdit>("extensao");

  // The URL ends in a slash, but the field is to show the folder without one.
  std::unique_ptr<QMimeData> data(Urls({QUrl::fromLocalFile(fotos + "/")}));
  QVERIFY(Drop(&f->window(), data.get()));
  QCOMPARE(folder->text(), fotos);
  QCOMPARE(extension->text(), QString());

  // Emptied so that the text found afterwards can only come from the next drop.
  folder->clear();
  data.reset(Urls({QUrl::fromLocalFile(fotos + "/IMG_1.jpeg")}));
  QVERIFY(Drop(&f->window(), data.get()));
  QCOMPARE(folder->text(), fotos);
  QCOMPARE(extension->text(), QString("jpeg"));
  QCOMPARE(f->icons.names.last(), QString(".jpeg"));  // the icon follows, as when typed

  // A typed extension stays; a five-letter one is never taken.
  folder->clear();
  extension->setText("png");
  // The same IMG_1.jpeg is dropped again. It would give "jpeg", but the field already says "png".
  QVERIFY(Drop(&f->window(), data.get()));
  QCOMPARE(extension->text(), QString("png"));
  extension->clear();
  // "dados" has five letters, so the folder is taken and the extension field stays empty.
  data.reset(Urls({QUrl::fromLocalFile(fotos + "/notas.dados")}));
  QVERIFY(Drop(&f->window(), data.get()));
  QCOMPARE(folder->text(), fotos);
  QCOMPARE(extension->text(), QString());

  // No search starts.
  f->idle();
  QVERIFY(f->messages.texts.isEmpty());
  QVERIFY(f->listed().isEmpty());
}

void ListMenuPreviewTest::droppedOtherThingsAreRefused_data() {
  QTest::addColumn<QString>("kind");
  QTest::newRow("web address") << "web";
  QTest::newRow("two folders") << "two";
  QTest::newRow("text") << "text";
  QTest::newRow("no such folder") << "missing";
  QTest::newRow("during a run") << "run";
  // Names that are not UTF-8 are taken byte for byte, but not from another computer, and not
  // with a NUL that would end the path before what the field shows.
  QTest::newRow("not UTF-8, on another computer") << "host";
  QTest::newRow("not UTF-8, with a NUL") << "nul";
}

void ListMenuPreviewTest::droppedOtherThingsAreRefused() {
  QFETCH(QString, kind);
  make({{"a/x.jpg", "x"}, {"b/y.jpg", "y"}, {"f\xe9rias/z.jpg", "z"}});
  const QString a = QString::fromStdString(tree->path("a"));
  const QString b = QString::fromStdString(tree->path("b"));
  const std::string latin1 = tree->path("f\xe9rias");
  std::unique_ptr<QMimeData> data;
  if (kind == "host") {
    // The host is added to a URL that names a folder on this disk, so the host alone is the reason
    // to refuse it.
    QUrl elsewhere = DesktopFolderOpener::FolderUrl(latin1 + "/");
    elsewhere.setHost("outro");
    data.reset(Urls({elsewhere}));
  }
  if (kind == "nul") {
    // The length 4 is given because a plain literal would end at its first byte, the NUL. The path
    // is thus the existing folder, a NUL, and then "/..", which a C string call would not see.
    data.reset(Urls({DesktopFolderOpener::FolderUrl(latin1 + std::string("\0/..", 4))}));
  }
  if (kind == "web") data.reset(Urls({QUrl("https://example.org/fotos/")}));
  if (kind == "two") data.reset(Urls({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)}));
  if (kind == "missing") data.reset(Urls({QUrl::fromLocalFile(a + "/nada")}));
  if (kind == "text" || kind == "run") {
    data = std::make_unique<QMimeData>();
    data->setText(a);
  }
  // The very folder that an idle window would take, so that only the run under way can be the
  // reason for refusing it.
  if (kind == "run") data->setUrls({QUrl::fromLocalFile(a)});

  f->fill(QString::fromStdString(tree->root()), "jpg", "p", true);
  // Starts as true, so the test fails if the search ends without ever calling back, instead of
  // passing on a drop that was not tried.
  bool dropped = true;
  if (kind == "run") {
    f->search([&] { dropped = Drop(&f->window(), data.get()); });
  } else {
    dropped = Drop(&f->window(), data.get());
  }
  QVERIFY(!dropped);
  // A refused drop must leave the fields as they were filled above.
  QCOMPARE(f->child<QLineEdit>("diretorio")->text(), QString::fromStdString(tree->root()));
  QCOMPARE(f->child<QLineEdit>("extensao")->text(), QString("jpg"));
}

void ListMenuPreviewTest::aDroppedFolderIsSearchedUnderItsOwnBytes() {
  const std::string album = "f\xe9rias";  // Latin-1, not UTF-8
  make({{album + "/IMG_2.jpg", "B"}, {album + "/IMG_1.jpg", "A"}});
  const std::string folder = tree->path(album);
  // Decoding puts a replacement character where the byte E9 was. Different folders can therefore
  // read alike, and the text alone no longer leads back to the dropped one.
  const QString shown = QFile::decodeName(QByteArray::fromStdString(folder));
  auto* edit = f->child<QLineEdit>("diretorio");

  // A file of that folder gives the folder and the extension; the field shows the name as Qt
  // reads it, with a replacement character.
  std::unique_ptr<QMimeData> data(Urls({DesktopFolderOpener::FolderUrl(folder + "/IMG_1.jpg")}));
  QVERIFY(Drop(&f->window(), data.get()));
  QCOMPARE(edit->text(), shown);
  QCOMPARE(f->child<QLineEdit>("extensao")->text(), QString("jpg"));
  data.reset(Urls({DesktopFolderOpener::FolderUrl(folder + "/")}));
  QVERIFY(Drop(&f->window(), data.get()));
  QCOMPARE(edit->text(), shown);

  // The search walks the folder under its own bytes, and the run renames in it.
  QTest::keyClicks(f->child<QLineEdit>("prefixo"), "ferias");
  f->search();
  QCOMPARE(f->messages.texts, QStringList{"Foram encontrados 2 arquivos."});
  const std::vector<std::string> found(f->window().foundFiles().begin(),
                                       f->window().foundFiles().end());
  // The found paths carry the byte E9 itself. Had the search used the field's text, it would have
  // looked for a folder that does not exist yet.
  QCOMPARE(found, (std::vector<std::string>{folder + "/IMG_1.jpg", folder + "/IMG_2.jpg"}));
  QTest::mouseClick(f->child<QCheckBox>("sel_tudo"), Qt::LeftButton);
  renameAll();
  QCOMPARE(Contents(*tree), (Files{{album + "/ferias1.jpg", "A"}, {album + "/ferias2.jpg", "B"}}));

  // Once the field says something else, its text is the folder: set, typed, or chosen in the
  // dialog, even when it reads as the dropped one did (a folder named with the replacement
  // character itself).
  const std::string twin = tree->path("f\xef\xbf\xbdrias");
  tree->file("f\xef\xbf\xbdrias/IMG_9.jpg", "C");
  QCOMPARE(QString::fromStdString(twin), shown);
  const std::vector<std::function<void()>> changes{
      [&] { edit->setText(shown + "/"); },
      [&] {
        // Takes off the final "s" and then puts it back. The text ends exactly as it was after the
        // drop, yet it has been changed in between, and that must be enough to let go of the
        // dropped bytes.
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClick(edit, Qt::Key_Backspace);
        edit->setText(edit->text() + QChar(u's'));
      },
      [&] {
        // The folder dialog answers with the text the field already shows.
        f->folders.setNextAnswer(shown);
        QTest::mouseClick(f->button("bt_abrir"), Qt::LeftButton);
      },
  };
  for (const auto& change : changes) {
    // Every round begins with a new drop, so each way of changing the field starts from the
    // dropped folder.
    QVERIFY(Drop(&f->window(), data.get()));
    change();
    f->search();
    // The dropped folder now holds two files and its twin one, so the count already tells which of
    // them was searched. The path check also covers the first change, whose trailing slash must
    // not appear twice.
    QCOMPARE(f->window().foundFiles().size(), 1u);
    QCOMPARE(f->window().foundFiles()[0], twin + "/IMG_9.jpg");
  }
}

void ListMenuPreviewTest::controlsHaveAccessibleNames() {
  // Object names on the left, spoken names on the right. Some fields are known by the text of
  // their label, colon included.
  const std::map<QString, QString> expected{
      {"bt_abrir", "Escolher pasta"},     {"lista_arquivos", "Arquivos encontrados"},
      {"Progresso", "Progresso"},         {"LOGO", "Zorvane"},
      {"diretorio", "Diretório Buscar"},  {"extensao", "Extensão:"},
      {"prefixo", "Prefixo dos arquivos"}};
  for (const auto& [name, accessible] : expected) {
    QCOMPARE(AccessibleName(f->window().findChild<QWidget*>(name)), accessible);
  }
  QVERIFY(!AccessibleName(menu()).isEmpty());

  // The extension's icon says the file type, from the MIME database, in Portuguese.
  auto* icon = f->child<QLabel>("ext_image");
  // The extension is typed here and set in one go below: the icon's name must follow both ways of
  // changing the field.
  QTest::keyClicks(f->child("extensao"), "jpg");
  // Lower case on both sides, because the capitals in the MIME database's descriptions are not the
  // point here.
  QCOMPARE(AccessibleName(icon).toLower(), QString("imagem jpeg"));
  f->child<QLineEdit>("extensao")->setText("png");
  QCOMPARE(AccessibleName(icon).toLower(), QString("imagem png"));
  // Checked while an extension is set, so the icon, a label without text, has a file type to be
  // named by.
  const QStringList nameless = NamelessControls(&f->window());
  QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(", ")));

  make({{"a.jpg", "A"}});
  search("jpg", "p");
  f->toggle(0);
  const Preview seen = preview();
  // The whole map is compared, so a name missing from the window shows up as an empty string. The
  // summary label is read by its own text.
  QCOMPARE(seen.names,
           (std::map<QString, QString>{{"resumo", "1 arquivo(s) serão renomeados; 0 com problema."},
                                       {"tabela_nomes", "Novos nomes"},
                                       {"so_problemas", "Mostrar só os problemas"},
                                       {"bt_fechar", "Fechar"}}));
  QVERIFY2(seen.namelessControls.isEmpty(), qPrintable(seen.namelessControls.join(", ")));
}

QTEST_MAIN(ListMenuPreviewTest)
#include "list_menu_preview_test.moc"
