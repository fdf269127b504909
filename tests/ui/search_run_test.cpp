// SPDX-License-Identifier: GPL-3.0-or-later
// "&Buscar" and "&Parar!": what a search shows, lists and refuses.
#include <dirent.h>
#include <dlfcn.h>

#include <QTest>
#include <QTimer>
#include <cerrno>

#include "support/descriptor_path.h"
#include "support/window_fixture.h"

using namespace zorvane;
using namespace zorvane::test;

// The walk lists folders with readdir. This program's own stands in for the C library's (for
// Qt's listings as well, which it passes on), so that the listing of one folder can fail, as a
// failing memory card's does.
namespace {
std::string failingFolder;  // its path, without a trailing '/'
}  // namespace

extern "C" dirent* readdir(DIR* dir) {
  using Real = dirent* (*)(DIR*);
  static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "readdir"));
  if (!failingFolder.empty() && zorvane::test::PathOfDescriptor(dirfd(dir)) == failingFolder) {
    errno = EIO;
    return nullptr;
  }
  return real(dir);
}

class SearchRunTest : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    f = std::make_unique<WindowFixture>();
    t = std::make_unique<ScratchFolder>();
  }
  void cleanup() {
    f.reset();
    t.reset();
  }

  void refusedExtensionsKeepThePreviousList_data();
  void refusedExtensionsKeepThePreviousList();
  void threeFilesAreListedInOrderUnchecked();
  void subfoldersOnlyWhenAsked();
  void nothingFound();
  void aWalkEndedByAFailureListsWhatItFoundAndSaysSo();
  void stopDuringASearchDiscardsTheResult();
  void stopIsSeenAtTheWindowsOwnPace();
  void aNewSearchResetsListAndCount();
  void successiveSearchesListOnlyTheirOwnFiles();
  void statusLineShowsTheFolderBeingEntered();
  void statusLineNamesTheLastFolderWhenTheWalkEnds();

 private:
  std::unique_ptr<WindowFixture> f;
  std::unique_ptr<ScratchFolder> t;
};

void SearchRunTest::refusedExtensionsKeepThePreviousList_data() {
  QTest::addColumn<QString>("extension");
  QTest::addColumn<bool>("refused");
  for (const char* e : {"exe", "Exe", "EXE", "dll", "bat", "sys", "com", "ocx"})
    QTest::newRow(e) << QString(e) << true;
  for (const char* e : {"ex", "exe1", " exe", "jpg"}) QTest::newRow(e) << QString(e) << false;
}

void SearchRunTest::refusedExtensionsKeepThePreviousList() {
  QFETCH(QString, extension);
  QFETCH(bool, refused);
  t->file("a.jpg");
  f->fill(QString::fromStdString(t->root()), "jpg", "x");
  f->search();
  QCOMPARE(f->listed().size(), 1);
  f->messages.texts.clear();

  f->fill(QString::fromStdString(t->root()), extension, "x");
  f->search();
  if (refused) {
    QCOMPARE(f->messages.texts,
             QStringList{"Para sua segurança, arquivos de extensão *.exe, *.dll, *.bat, *.sys, "
                         "*.ocx e *.com não serão aceitos"});
    QCOMPARE(f->listed().size(), 1);  // the previous list stays
    QVERIFY(f->child("sel_tudo")->isEnabled());
  } else {
    QVERIFY(!f->messages.texts.first().startsWith("Para sua"));
  }
}

void SearchRunTest::threeFilesAreListedInOrderUnchecked() {
  t->file("IMG_10.JPG");
  t->file("img_9.jpg");
  t->file("a.b.jpg");
  t->file("x.jpg.bak");
  t->file("sub/deep.jpg");
  f->fill(QString::fromStdString(t->root()), "jpg", "foto");
  f->search();
  const QString root = QString::fromStdString(t->root());
  QCOMPARE(f->listed(),
           (QStringList{root + "/a.b.jpg", root + "/img_9.jpg", root + "/IMG_10.JPG"}));
  QCOMPARE(f->messages.texts, QStringList{"Foram encontrados 3 arquivos."});
  QCOMPARE(f->window().checkedCount(), 0);
  auto* list = f->child<QListView>("lista_arquivos");
  for (int i = 0; i < 3; ++i)
    QCOMPARE(list->model()->index(i, 0).data(Qt::CheckStateRole), QVariant(Qt::Unchecked));
  QVERIFY(f->child("sel_tudo")->isEnabled());
  f->idle();
  QVERIFY(!f->button("bt_renomear")->isEnabled());
  QVERIFY(f->button("br_iniciar")->isEnabled());
  QVERIFY(!f->button("bt_parar")->isEnabled());
  QCOMPARE(f->child<QLabel>("msg")->text(),
           QString("Clique aqui para iniciar o processo de busca"));
}

void SearchRunTest::subfoldersOnlyWhenAsked() {
  t->file("z.txt");
  t->file("b/2.txt");
  t->file("a/1.txt");
  const QString root = QString::fromStdString(t->root());
  f->fill(root + "/", "txt", "p", true);
  f->search();
  QCOMPARE(f->listed(), (QStringList{root + "/z.txt", root + "/a/1.txt", root + "/b/2.txt"}));
}

void SearchRunTest::nothingFound() {
  t->file("a.png");
  f->fill(QString::fromStdString(t->root()), "jpg", "p");
  f->search();
  QCOMPARE(f->messages.texts, QStringList{"Nenhum arquivo foi encontrado !"});
  QVERIFY(f->listed().isEmpty());
  QVERIFY(!f->child("sel_tudo")->isEnabled());
  QVERIFY(!f->child<QCheckBox>("sel_tudo")->isChecked());
}

// A folder that cannot be read for another reason than a missing one or a refused permission
// ends the walk; what was found up to there is listed, and the message says where and why.
void SearchRunTest::aWalkEndedByAFailureListsWhatItFoundAndSaysSo() {
  t->file("a.jpg");
  t->file("sub/b.jpg");
  t->file("z/c.jpg");
  const QString root = QString::fromStdString(t->root());
  failingFolder = t->path("sub");
  f->fill(root, "jpg", "p", true);
  f->search();
  failingFolder.clear();
  QCOMPARE(f->messages.texts, QStringList{"Foram encontrados 1 arquivos."});
  QCOMPARE(f->messages.details,
           QStringList{QString("A busca parou antes do fim: não foi possível ler %1/sub/ (erro de "
                               "leitura no disco). Os arquivos que ela ainda não tinha lido não "
                               "estão na lista.")
                           .arg(root)});
  QCOMPARE(f->listed(), QStringList{root + "/a.jpg"});

  // Read whole, the same tree says nothing more.
  f->messages.texts.clear();
  f->messages.details.clear();
  f->search();
  QCOMPARE(f->messages.texts, QStringList{"Foram encontrados 3 arquivos."});
  QCOMPARE(f->messages.details, QStringList{QString()});
}

void SearchRunTest::stopDuringASearchDiscardsTheResult() {
  for (int i = 0; i < 50; ++i) t->file("f" + std::to_string(i) + ".jpg");
  f->fill(QString::fromStdString(t->root()), "jpg", "p");
  bool walkWasPausedWhenTold = false;
  f->onMessage = [&](const QString&) {
    walkWasPausedWhenTold = f->window().runState() == RunState::Searching;
  };
  f->search([&] { f->button("bt_parar")->click(); });
  QCOMPARE(f->messages.texts, QStringList{"Processo de Busca Cancelado"});
  QVERIFY(walkWasPausedWhenTold);
  QVERIFY(f->listed().isEmpty());
  QVERIFY(f->window().foundFiles().empty());
  QVERIFY(!f->child("sel_tudo")->isEnabled());
  QVERIFY(!f->button("bt_parar")->isEnabled());
  f->idle();
  QVERIFY(f->button("br_iniciar")->isEnabled());
  QCOMPARE(f->child<QLabel>("msg")->text(),
           QString("Clique aqui para iniciar o processo de busca"));
}

// With an interval above 0 the walk asks the clock only every few hundred entries; it must still
// hand events over while it goes, so that a stop is seen before the walk ends.
void SearchRunTest::stopIsSeenAtTheWindowsOwnPace() {
  // Long enough to take well over the 1 ms interval, in any build.
  for (int i = 0; i < 20000; ++i) t->file("f" + std::to_string(i) + ".jpg");
  f->window().setEventInterval(1, 16);
  f->fill(QString::fromStdString(t->root()), "jpg", "p");
  f->search([&] { f->button("bt_parar")->click(); });
  QCOMPARE(f->messages.texts, QStringList{"Processo de Busca Cancelado"});
  QVERIFY(f->window().foundFiles().empty());
}

void SearchRunTest::aNewSearchResetsListAndCount() {
  t->file("a.jpg");
  t->file("b.jpg");
  f->fill(QString::fromStdString(t->root()), "jpg", "p");
  f->search();
  f->toggle(0);
  QCOMPARE(f->window().checkedCount(), 1);
  f->search();
  QCOMPARE(f->window().checkedCount(), 0);
  QCOMPARE(f->listed().size(), 2);
  auto* list = f->child<QListView>("lista_arquivos");
  QCOMPARE(list->model()->index(0, 0).data(Qt::CheckStateRole), QVariant(Qt::Unchecked));
}

void SearchRunTest::successiveSearchesListOnlyTheirOwnFiles() {
  // The list keeps its memory from one search to the next and gives back what it did not use:
  // a large search, a small one, a stopped one and the large one again each list their own.
  const std::string name(150, 'n');
  for (int i = 0; i < 3000; ++i) t->file("large/" + name + std::to_string(i) + ".jpg");
  t->file("small/b.jpg");
  t->file("small/a.jpg");
  const QString large = QString::fromStdString(t->path("large"));
  const QString small = QString::fromStdString(t->path("small"));
  auto shown = [&] {
    QStringList paths;
    for (const std::string& path : f->found()) paths << QString::fromStdString(path);
    return paths;
  };

  f->fill(large, "jpg", "p");
  f->search();
  const std::vector<std::string> first = f->found();
  QCOMPARE(first.size(), std::size_t{3000});
  QCOMPARE(first.front(), t->path("large/" + name + "0.jpg"));
  QCOMPARE(f->listed(), shown());

  f->fill(small, "jpg", "p");
  f->search();
  QCOMPARE(f->found(), (std::vector<std::string>{t->path("small/a.jpg"), t->path("small/b.jpg")}));
  QCOMPARE(f->listed(), shown());

  f->fill(large, "jpg", "p");
  f->search([&] { f->button("bt_parar")->click(); });
  QVERIFY(f->found().empty());
  QVERIFY(f->listed().isEmpty());

  f->search();
  QCOMPARE(f->found(), first);
  QCOMPARE(f->listed(), shown());
}

void SearchRunTest::statusLineShowsTheFolderBeingEntered() {
  t->file("2005/a.jpg");
  f->fill(QString::fromStdString(t->root()), "jpg", "p", true);
  QStringList seen;
  // The status line is repainted at once on entering each folder; record what it shows then.
  struct PaintSpy : QObject {
    QStringList* seen;
    bool eventFilter(QObject* o, QEvent* e) override {
      if (e->type() == QEvent::Paint) seen->append(static_cast<QLabel*>(o)->text());
      return false;
    }
  } spy;
  spy.seen = &seen;
  f->child("msg")->installEventFilter(&spy);
  f->search();
  QVERIFY2(seen.contains("2005/"), qPrintable(seen.join('|')));
}

void SearchRunTest::statusLineNamesTheLastFolderWhenTheWalkEnds() {
  t->file("a/x.jpg");
  t->file("b/y.jpg");
  f->fill(QString::fromStdString(t->root()), "jpg", "p", true);
  // Painted rarely, the status line still names the last folder walked when the count is shown.
  f->window().setEventInterval(60000, 60000);
  QString shown;
  f->onMessage = [&](const QString&) { shown = f->child<QLabel>("msg")->text(); };
  f->search();
  QCOMPARE(shown, QString("b/"));
}

QTEST_MAIN(SearchRunTest)
#include "search_run_test.moc"
