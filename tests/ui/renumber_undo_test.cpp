// SPDX-License-Identifier: GPL-3.0-or-later
// Re-numbering a set whose names the files of the run hold themselves, and taking a run back
// with Ctrl+Z.
#include <fcntl.h>
#include <sys/stat.h>

#include <QAction>
#include <QTest>
#include <QTimer>
#include <cstdio>

#include "support/fuse_mount.h"
#include "support/scratch_folder.h"
#include "support/window_fixture.h"

using namespace zorvane;
using namespace zorvane::test;

namespace {

using Files = Snapshot;  // name -> "f:" + content

// ferias01.JPG .. ferias12.JPG from an earlier run and a new photo, DSC_0001.JPG, which comes
// first in the list: each new name is held by the next file of the same list.
Files Holiday() {
  Files files{{"DSC_0001.JPG", "f:new photo"}};
  for (int i = 1; i <= 12; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "ferias%02d.JPG", i);
    files[name] = "f:photo " + std::to_string(i);
  }
  return files;
}

Files Renumbered() {
  Files files{{"ferias01.JPG", "f:new photo"}};
  for (int i = 1; i <= 12; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "ferias%02d.JPG", i + 1);
    files[name] = "f:photo " + std::to_string(i);
  }
  return files;
}

}  // namespace

class RenumberUndoTest : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    f = std::make_unique<WindowFixture>();
    tree = std::make_unique<ScratchFolder>();
  }
  void cleanup() {
    f.reset();
    tree.reset();
  }
  void aNumberedSetTakesANewFileAtItsHead();
  void undoTakesTheWholeRunBackAndTheRunWorksAgain();
  void undoLeavesAloneWhatChangedSince();
  void undoAsksFirstAndCtrlZInAFieldUndoesTyping();
  void caseOnlyRenamesOnACaseInsensitiveCard();
  void aStoppedUndoOfASwapTellsWhatItsTidyingUpLeft();

 private:
  void make(const Files& files) {
    for (const auto& [name, content] : files) tree->file(name, content.substr(2));
  }
  void searchAllAndRename() {
    f->fill(QString::fromStdString(tree->root()), "JPG", "ferias");
    f->search();
    QTest::mouseClick(f->child<QCheckBox>("sel_tudo"), Qt::LeftButton);
    f->messages.texts.clear();
    f->messages.details.clear();
    f->rename();
  }
  void pressUndo() {
    f->messages.texts.clear();
    f->messages.details.clear();
    // A window shortcut needs its window active.
    f->window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f->window()));
    QTest::keyClick(f->child("lista_arquivos"), Qt::Key_Z, Qt::ControlModifier);
  }
  QAction* undoAction() { return f->window().findChild<QAction*>("act_desfazer"); }

  std::unique_ptr<WindowFixture> f;
  std::unique_ptr<ScratchFolder> tree;
};

void RenumberUndoTest::aNumberedSetTakesANewFileAtItsHead() {
  make(Holiday());
  searchAllAndRename();
  QCOMPARE(f->messages.texts, QStringList{"O processo foi concluído com sucesso !"});
  QCOMPARE(tree->snapshot(), Renumbered());
}

void RenumberUndoTest::undoTakesTheWholeRunBackAndTheRunWorksAgain() {
  make(Holiday());
  QVERIFY(!undoAction()->isEnabled());
  searchAllAndRename();
  QVERIFY(undoAction()->isEnabled());
  pressUndo();
  QCOMPARE(f->messages.questions, QStringList{"Desfazer a renomeação de 13 arquivo(s)?"});
  QCOMPARE(f->messages.texts, QStringList{"A renomeação foi desfeita."});
  QCOMPARE(tree->snapshot(), Holiday());
  QVERIFY(!undoAction()->isEnabled());  // the record is spent
  QCOMPARE(f->window().runState(), RunState::Idle);

  // The list still names the old paths, which hold their files again.
  f->messages.texts.clear();
  f->rename();
  QCOMPARE(f->messages.texts, QStringList{"O processo foi concluído com sucesso !"});
  QCOMPARE(tree->snapshot(), Renumbered());
}

// A renamed file deleted and made anew under its new name, and an old name taken by another
// file since the run: both are left alone and reported; the rest goes back. The one whose old
// name was taken goes back by another undo once the name is free.
void RenumberUndoTest::undoLeavesAloneWhatChangedSince() {
  tree->file("a.jpg", "A");
  tree->file("b.jpg", "B");
  tree->file("c.jpg", "C");
  f->fill(QString::fromStdString(tree->root()), "jpg", "p");
  f->search();
  QTest::mouseClick(f->child<QCheckBox>("sel_tudo"), Qt::LeftButton);
  f->rename();
  QCOMPARE(tree->snapshot(), (Files{{"p1.jpg", "f:A"}, {"p2.jpg", "f:B"}, {"p3.jpg", "f:C"}}));
  QVERIFY(::unlink(tree->path("p1.jpg").c_str()) == 0);
  tree->file("p1.jpg", "made anew");
  tree->file("b.jpg", "another b");

  pressUndo();
  QCOMPARE(
      f->messages.texts,
      QStringList{"A renomeação foi desfeita, mas 2 arquivo(s) não voltaram ao nome anterior !"});
  const QString details = f->messages.details.first();
  QVERIFY2(details.contains("p1.jpg → a.jpg: o arquivo foi alterado ou substituído desde a "
                            "renomeação"),
           qPrintable(details));
  QVERIFY2(details.contains("p2.jpg → b.jpg: já existe um arquivo com o novo nome"),
           qPrintable(details));
  QCOMPARE(tree->snapshot(), (Files{{"p1.jpg", "f:made anew"},
                                    {"p2.jpg", "f:B"},
                                    {"b.jpg", "f:another b"},
                                    {"c.jpg", "f:C"}}));

  QVERIFY(::unlink(tree->path("b.jpg").c_str()) == 0);
  f->messages.questions.clear();
  pressUndo();
  QCOMPARE(f->messages.questions, QStringList{"Desfazer a renomeação de 1 arquivo(s)?"});
  QCOMPARE(f->messages.texts, QStringList{"A renomeação foi desfeita."});
  QCOMPARE(tree->snapshot(),
           (Files{{"p1.jpg", "f:made anew"}, {"b.jpg", "f:B"}, {"c.jpg", "f:C"}}));
  QVERIFY(!undoAction()->isEnabled());
}

void RenumberUndoTest::undoAsksFirstAndCtrlZInAFieldUndoesTyping() {
  make(Holiday());
  searchAllAndRename();
  f->messages.answer = false;  // "Não"
  pressUndo();
  QCOMPARE(f->messages.questions.size(), 1);
  QVERIFY(f->messages.texts.isEmpty());
  QCOMPARE(tree->snapshot(), Renumbered());
  QVERIFY(undoAction()->isEnabled());

  // In the prefix field Ctrl+Z undoes the typing, as in every text field.
  auto* prefix = f->child<QLineEdit>("prefixo");
  prefix->setText("ferias");  // starts a fresh typing history
  prefix->setFocus();
  QVERIFY(QTest::qWaitForWindowActive(&f->window()));
  QTest::keyClicks(prefix, "x");
  QTest::keyClick(prefix, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(prefix->text(), QString("ferias"));
  QCOMPARE(f->messages.questions.size(), 1);
  QCOMPARE(tree->snapshot(), Renumbered());
}

// On a FAT memory card (case-insensitive) a new name that differs only in letter case is the
// file itself to the file system: the rename goes through a temporary name, and so does its undo.
void RenumberUndoTest::caseOnlyRenamesOnACaseInsensitiveCard() {
  FuseMount fat(FuseMount::Kind::Fat);
  if (!fat.skipReason().empty()) QSKIP(fat.skipReason().c_str());
  ScratchFolder card(fat.path());
  for (int i = 1; i <= 3; ++i) card.file("FERIAS" + std::to_string(i) + ".JPG", std::to_string(i));
  const Snapshot before = card.snapshot();
  f->fill(QString::fromStdString(card.root()), "JPG", "ferias");
  f->search();
  QTest::mouseClick(f->child<QCheckBox>("sel_tudo"), Qt::LeftButton);
  f->messages.texts.clear();
  f->messages.details.clear();
  f->rename();
  QVERIFY2(f->messages.details.first().isEmpty(), qPrintable(f->messages.details.first()));
  QCOMPARE(f->messages.texts, QStringList{"O processo foi concluído com sucesso !"});
  const Snapshot renamed{{"ferias1.JPG", "f:1"}, {"ferias2.JPG", "f:2"}, {"ferias3.JPG", "f:3"}};
  QVERIFY2(card.snapshot() == renamed, DescribeDifference(renamed, card.snapshot()).c_str());

  pressUndo();
  QCOMPARE(f->messages.texts, QStringList{"A renomeação foi desfeita."});
  QVERIFY2(card.snapshot() == before, DescribeDifference(before, card.snapshot()).c_str());
}

// Two files numbered in the order they were made swap their names through a temporary one, and
// so does the undo. Stopped once its first file is set aside, the undo finishes the swap, unless
// the other file was replaced meanwhile: then the first goes back, and the report says so.
void RenumberUndoTest::aStoppedUndoOfASwapTellsWhatItsTidyingUpLeft() {
  tree->file("p1.jpg", "1");
  tree->file("p2.jpg", "2");
  const timespec older[2] = {{1'700'000'000, 0}, {1'700'000'000, 0}};
  QVERIFY(::utimensat(AT_FDCWD, tree->path("p2.jpg").c_str(), older, 0) == 0);
  f->fill(QString::fromStdString(tree->root()), "jpg", "p");
  f->search();
  QTest::mouseClick(f->child<QCheckBox>("sel_tudo"), Qt::LeftButton);
  f->window().findChild<QAction*>("act_ordenar_data")->trigger();  // p2.jpg first
  f->rename();
  QCOMPARE(tree->snapshot(), (Files{{"p1.jpg", "f:2"}, {"p2.jpg", "f:1"}}));

  const auto setAside = [&](const Snapshot& files) {
    for (const auto& [name, content] : files) {
      if (name.find(".zorvane-") != std::string::npos) return true;
    }
    return false;
  };
  std::string replaced;
  QTimer watch;
  watch.setInterval(0);
  connect(&watch, &QTimer::timeout, this, [&] {
    const Snapshot now = tree->snapshot();
    if (!setAside(now)) return;
    watch.stop();
    replaced = now.count("p1.jpg") != 0 ? "p1.jpg" : "p2.jpg";
    QVERIFY(::unlink(tree->path(replaced).c_str()) == 0);
    tree->file(replaced, "made anew");
    QTest::mouseClick(f->button("bt_parar"), Qt::LeftButton);
  });
  watch.start();
  pressUndo();
  QVERIFY(!replaced.empty());
  QCOMPARE(f->messages.texts, QStringList{"O processo foi interrompido !"});
  const QString details = f->messages.details.first();
  QVERIFY2(details.contains(QString::fromStdString(replaced) + " → p" +
                            (replaced == "p1.jpg" ? "2" : "1") +
                            ".jpg: o arquivo foi alterado ou substituído desde a renomeação"),
           qPrintable(details));
  // Nothing left under a temporary name; the replacement untouched.
  const Snapshot after = tree->snapshot();
  QVERIFY(!setAside(after));
  QCOMPARE(after.at(replaced), std::string("f:made anew"));
  QCOMPARE(after.size(), 2u);
}

QTEST_MAIN(RenumberUndoTest)
#include "renumber_undo_test.moc"
