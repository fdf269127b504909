// SPDX-License-Identifier: GPL-3.0-or-later
// "&Iniciar": every checked file gets prefix + number in its own folder, and nothing is lost.
#include <QApplication>
#include <QTest>
#include <QTimer>

#include "support/window_fixture.h"

using namespace zorvane;
using namespace zorvane::test;

class RenameRunTest : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();

  void allCheckedGetNumbersInListOrder();
  void onlyCheckedEntriesAreNumberedAndTheBarFollowsEveryEntry();
  void tenFilesAreNumberedWithTwoDigits();
  void stopAfterTheSecondFile();
  void anExistingTargetIsNeverReplacedAndTheFailureIsReported();
  void filesKeepTheirOwnFolders();
  void aFolderReplacedSinceTheSearchIsLeftAlone();
  void runningAgainOverNumberedFilesChangesNothing();
  void statusLineNamesTheLastFileWhenTheRunEnds();
  void aPrefixGivenASlashDuringTheRunIsReportedAsTyped();
  void theAboutBoxOpensDuringARunAndTheRunWaits();
  void closingAtTheFirstHandOverRenamesNothing();

 private:
  void searchAndCheck(const QString& prefix, QList<int> rows, bool subfolders = false);
  std::unique_ptr<WindowFixture> f;
  std::unique_ptr<ScratchFolder> tree;
};

void RenameRunTest::init() {
  f = std::make_unique<WindowFixture>();
  tree = std::make_unique<ScratchFolder>();
}

void RenameRunTest::cleanup() {
  f.reset();
  tree.reset();
}

void RenameRunTest::searchAndCheck(const QString& prefix, QList<int> rows, bool subfolders) {
  f->fill(QString::fromStdString(tree->root()), "jpg", prefix, subfolders);
  f->search();
  for (int row : rows) f->toggle(row);
  f->messages.texts.clear();
  f->messages.details.clear();
}

void RenameRunTest::allCheckedGetNumbersInListOrder() {
  tree->file("a.jpg");
  tree->file("b.jpg");
  tree->file("c.jpg");
  searchAndCheck("foto", {0, 1, 2});
  f->rename();
  QCOMPARE(f->messages.texts, QStringList{"O processo foi concluído com sucesso !"});
  const Snapshot expected{
      {"foto1.jpg", "f:a.jpg"}, {"foto2.jpg", "f:b.jpg"}, {"foto3.jpg", "f:c.jpg"}};
  QCOMPARE(tree->snapshot(), expected);
  // Back to Idle; the list still shows the old paths.
  QCOMPARE(f->window().runState(), RunState::Idle);
  QCOMPARE(f->child<QLabel>("msg")->text(),
           QString("Clique aqui para iniciar o processo de busca"));
  QCOMPARE(f->child<QProgressBar>("Progresso")->value(), 0);
  QVERIFY(!f->button("bt_parar")->isEnabled());
  QVERIFY(f->listed().first().endsWith("/a.jpg"));
  QCOMPARE(f->window().checkedCount(), 3);
}

void RenameRunTest::onlyCheckedEntriesAreNumberedAndTheBarFollowsEveryEntry() {
  for (int i = 1; i <= 12; ++i)
    tree->file(QString("f%1.jpg").arg(i, 2, 10, QChar('0')).toStdString());
  searchAndCheck("n", {0, 4, 11});
  QList<int> bar;
  connect(f->child<QProgressBar>("Progresso"), &QProgressBar::valueChanged, this,
          [&](int v) { bar << v; });
  f->rename();
  QCOMPARE(bar, (QList<int>{8, 16, 25, 33, 41, 50, 58, 66, 75, 83, 91, 0}));
  QVERIFY(tree->exists("n1.jpg") && tree->exists("n2.jpg") && tree->exists("n3.jpg"));
  QCOMPARE(tree->snapshot()["n1.jpg"], std::string("f:f01.jpg"));
  QCOMPARE(tree->snapshot()["n2.jpg"], std::string("f:f05.jpg"));
  QCOMPARE(tree->snapshot()["n3.jpg"], std::string("f:f12.jpg"));
  QCOMPARE(tree->snapshot().size(), std::size_t(12));
}

void RenameRunTest::tenFilesAreNumberedWithTwoDigits() {
  for (int i = 0; i < 10; ++i) tree->file(std::string(1, char('a' + i)) + ".JPG");
  searchAndCheck("ferias", {});
  QTest::mouseClick(f->child<QCheckBox>("sel_tudo"), Qt::LeftButton);
  f->rename();
  const auto files = tree->snapshot();
  QCOMPARE(files.begin()->first, std::string("ferias01.JPG"));
  QCOMPARE(files.rbegin()->first, std::string("ferias10.JPG"));
  QCOMPARE(files.at("ferias10.JPG"), std::string("f:j.JPG"));
}

void RenameRunTest::stopAfterTheSecondFile() {
  for (const char* n : {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"}) tree->file(n);
  searchAndCheck("p", {0, 1, 2, 3, 4});
  ::unlink(tree->path("a.jpg").c_str());  // a failure before the stop is still told
  // Press stop the moment the status line shows the second file: the run sees it before the
  // third.
  struct StopOnSecond : QObject {
    QAbstractButton* stop;
    bool eventFilter(QObject* o, QEvent* e) override {
      if (e->type() == QEvent::Paint &&
          static_cast<QLabel*>(o)->text().startsWith("Renomeando b.jpg"))
        QMetaObject::invokeMethod(stop, &QAbstractButton::click, Qt::QueuedConnection);
      return false;
    }
  } spy;
  spy.stop = f->button("bt_parar");
  f->child("msg")->installEventFilter(&spy);
  f->rename();
  QCOMPARE(f->messages.texts, QStringList{"O processo foi interrompido !"});
  QVERIFY(f->messages.details.first().contains("a.jpg → p1.jpg: o arquivo não existe mais"));
  const Snapshot expected{
      {"p2.jpg", "f:b.jpg"}, {"c.jpg", "f:c.jpg"}, {"d.jpg", "f:d.jpg"}, {"e.jpg", "f:e.jpg"}};
  QCOMPARE(tree->snapshot(), expected);
  QVERIFY(f->window().stopRequested());
}

void RenameRunTest::anExistingTargetIsNeverReplacedAndTheFailureIsReported() {
  tree->file("a.jpg");
  tree->file("b.jpg");
  tree->file("p2.png", "keep me");
  tree->file("p1.jpg", "already here");
  searchAndCheck("p", {0, 1});  // a.jpg, b.jpg (p1.jpg is third in the list, unchecked)
  QCOMPARE(f->listed().size(), 3);
  f->rename();
  QCOMPARE(f->messages.texts,
           QStringList{"O processo terminou, mas 1 arquivo(s) não foram renomeados !"});
  QVERIFY(f->messages.details.first().contains("a.jpg"));
  QVERIFY(f->messages.details.first().contains("já existe"));
  const auto files = tree->snapshot();
  QCOMPARE(files.at("p1.jpg"), std::string("f:already here"));
  QCOMPARE(files.at("a.jpg"), std::string("f:a.jpg"));
  QCOMPARE(files.at("p2.jpg"), std::string("f:b.jpg"));
  QCOMPARE(files.at("p2.png"), std::string("f:keep me"));
}

void RenameRunTest::filesKeepTheirOwnFolders() {
  tree->file("a.jpg");
  tree->file("sub/b.jpg");
  searchAndCheck("foto", {0, 1}, true);
  f->rename();
  const Snapshot expected{{"foto1.jpg", "f:a.jpg"}, {"sub", "d"}, {"sub/foto2.jpg", "f:sub/b.jpg"}};
  QCOMPARE(tree->snapshot(), expected);
}

// A subfolder replaced by a link to a folder outside the tree between the search and the run:
// nothing outside is renamed, and the files of that folder are reported.
void RenameRunTest::aFolderReplacedSinceTheSearchIsLeftAlone() {
  tree->file("a.jpg");
  tree->file("sub/b.jpg");
  ScratchFolder outside;
  outside.file("b.jpg");
  searchAndCheck("p", {0, 1}, true);
  QVERIFY(::rename(tree->path("sub").c_str(), tree->path("moved").c_str()) == 0);
  QVERIFY(::symlink(outside.root().c_str(), tree->path("sub").c_str()) == 0);
  f->rename();
  QCOMPARE(f->messages.texts,
           QStringList{"O processo terminou, mas 1 arquivo(s) não foram renomeados !"});
  QVERIFY(f->messages.details.first().contains("a pasta mudou desde a busca"));
  const Snapshot expected{{"b.jpg", "f:b.jpg"}};
  QCOMPARE(outside.snapshot(), expected);
  QVERIFY(tree->exists("p1.jpg") && tree->exists("moved/b.jpg"));
}

void RenameRunTest::runningAgainOverNumberedFilesChangesNothing() {
  tree->file("p1.jpg");
  tree->file("p2.jpg");
  searchAndCheck("p", {0, 1});
  f->rename();
  QCOMPARE(f->messages.texts, QStringList{"O processo foi concluído com sucesso !"});
  QCOMPARE(tree->snapshot().at("p1.jpg"), std::string("f:p1.jpg"));
}

void RenameRunTest::statusLineNamesTheLastFileWhenTheRunEnds() {
  for (const char* n : {"a.jpg", "b.jpg", "c.jpg"}) tree->file(n);
  searchAndCheck("p", {0, 1, 2});
  // With the status line painted rarely, the end still shows the file renamed last.
  f->window().setEventInterval(60000, 60000);
  QString shownAtEnd;
  f->onMessage = [&](const QString&) { shownAtEnd = f->child<QLabel>("msg")->text(); };
  f->rename();
  QCOMPARE(shownAtEnd, QString("Renomeando c.jpg para p3.jpg"));
}

// The prefix is read again during the run; one that now holds a '/' is refused for each file
// left, and the status line and the details tell the new name as it was formed.
void RenameRunTest::aPrefixGivenASlashDuringTheRunIsReportedAsTyped() {
  for (const char* n : {"a.jpg", "b.jpg"}) tree->file(n);
  searchAndCheck("p", {0, 1});
  QStringList shown;
  f->onMessage = [&](const QString&) { shown << f->child<QLabel>("msg")->text(); };
  f->rename([&] { f->child<QLineEdit>("prefixo")->setText("p/x"); });
  QCOMPARE(shown.last(), QString("Renomeando b.jpg para p/x2.jpg"));
  QCOMPARE(f->messages.texts,
           QStringList{"O processo terminou, mas 2 arquivo(s) não foram renomeados !"});
  QCOMPARE(f->messages.details, QStringList{QString::fromStdString(tree->path("a.jpg")) +
                                            " → p/x1.jpg: o novo nome não é permitido\n" +
                                            QString::fromStdString(tree->path("b.jpg")) +
                                            " → p/x2.jpg: o novo nome não é permitido\n"});
  QCOMPARE(tree->snapshot(), (Snapshot{{"a.jpg", "f:a.jpg"}, {"b.jpg", "f:b.jpg"}}));
}

void RenameRunTest::theAboutBoxOpensDuringARunAndTheRunWaits() {
  for (const char* n : {"a.jpg", "b.jpg", "c.jpg"}) tree->file(n);
  searchAndCheck("p", {0, 1, 2});
  bool shownDuringRun = false;
  std::size_t renamedWhileShown = 99;
  f->rename([&] {
    // Closes the box once it is up, noting what the run had done meanwhile.
    QTimer::singleShot(0, [&] {
      QWidget* box = QApplication::activeModalWidget();
      shownDuringRun =
          box && box->objectName() == "form_sobre" && f->window().runState() == RunState::Renaming;
      renamedWhileShown = 0;
      for (const auto& [name, node] : tree->snapshot()) renamedWhileShown += node != "f:" + name;
      if (box) box->close();
    });
    QTest::mouseClick(f->child("bt_sobre"), Qt::LeftButton);
  });
  QVERIFY(shownDuringRun);
  QVERIFY(renamedWhileShown <= 1);  // the run waited while the box was open
  QCOMPARE(f->messages.texts, QStringList{"O processo foi concluído com sucesso !"});
  QCOMPARE(tree->snapshot().count("p3.jpg"), std::size_t(1));
}

// The close lands at the run's first hand-over of events, before the first file: the run stops
// there and the window closes with every file as it was. (A close after the first file is a row
// of the hostile-input table.)
void RenameRunTest::closingAtTheFirstHandOverRenamesNothing() {
  for (const char* n : {"a.jpg", "b.jpg", "c.jpg"}) tree->file(n);
  searchAndCheck("p", {0, 1, 2});
  f->rename([&] { f->window().close(); });
  QVERIFY(!f->window().isVisible());
  QVERIFY(f->messages.texts.isEmpty());
  const Snapshot untouched{{"a.jpg", "f:a.jpg"}, {"b.jpg", "f:b.jpg"}, {"c.jpg", "f:c.jpg"}};
  QCOMPARE(tree->snapshot(), untouched);
}

QTEST_MAIN(RenameRunTest)
#include "rename_run_test.moc"
