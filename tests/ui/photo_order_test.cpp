// SPDX-License-Identifier: GPL-3.0-or-later
// Numbering in the order the photos were taken: two cameras whose names interleave wrongly, a
// file without metadata placed by its modification time, files that already carry the prefix.
#include <fcntl.h>
#include <sys/stat.h>

#include <QAbstractButton>
#include <QAction>
#include <QTableView>
#include <QTest>
#include <ctime>

#include "support/sample_jpeg.h"
#include "support/scratch_folder.h"
#include "support/window_fixture.h"
#include "support/window_steps.h"

using namespace zorvane;
using namespace zorvane::test;

class PhotoOrderTest : public QObject {
  Q_OBJECT
 private slots:
  void numbersFollowTheMomentsTaken();
  void withoutTheDateReaderTheOrderStaysAndTheUserIsTold();
};

void PhotoOrderTest::numbersFollowTheMomentsTaken() {
  WindowFixture f;
  ScratchFolder tree;
  const struct {
    const char* name;
    const char* taken;  // Exif DateTimeOriginal, or nullptr for none
  } photos[] = {
      {"DSC_0001.JPG", "2026:07:01 11:00:00"},
      {"DSC_0002.JPG", "2026:07:01 13:00:00"},
      {"IMG_0001.JPG", "2026:07:01 10:00:00"},
      {"IMG_0002.JPG", "2026:07:01 12:00:00"},
      {"ferias1.JPG", "2026:07:01 10:30:00"},
      {"ferias2.JPG", "2026:07:01 09:00:00"},
      {"notes.JPG", nullptr},
  };
  for (const auto& photo : photos) {
    // Each file's content says its name, after the picture, so that it can be told afterwards.
    tree.file(photo.name, GreyJpeg());
    if (photo.taken) WriteDateTaken(tree.path(photo.name), photo.taken);
    FILE* out = std::fopen(tree.path(photo.name).c_str(), "ab");
    std::fputs(photo.name, out);
    std::fclose(out);
  }
  // No metadata: the modification time, 11:30 local time, places it.
  std::tm local{};
  local.tm_year = 2026 - 1900;
  local.tm_mon = 6;
  local.tm_mday = 1;
  local.tm_hour = 11;
  local.tm_min = 30;
  local.tm_isdst = -1;
  const timespec times[2] = {{std::mktime(&local), 0}, {std::mktime(&local), 0}};
  QVERIFY(::utimensat(AT_FDCWD, tree.path("notes.JPG").c_str(), times, 0) == 0);

  f.fill(QString::fromStdString(tree.root()), "JPG", "ferias");
  f.search();
  QTest::mouseClick(f.child<QCheckBox>("sel_tudo"), Qt::LeftButton);
  f.toggle(0);  // one check less, then again: the checks go with their entries
  auto* byDate = f.window().findChild<QAction*>("act_ordenar_data");
  auto* byName = f.window().findChild<QAction*>("act_ordenar_nome");
  QVERIFY(byName->isChecked());
  byDate->trigger();
  QVERIFY(byDate->isChecked());
  QCOMPARE(f.window().checkedCount(), 6);
  QStringList names;
  for (const std::string_view path : f.window().foundFiles()) {
    names << QString::fromUtf8(path.substr(path.rfind('/') + 1));
  }
  QCOMPARE(names, (QStringList{"ferias2.JPG", "IMG_0001.JPG", "ferias1.JPG", "DSC_0001.JPG",
                               "notes.JPG", "IMG_0002.JPG", "DSC_0002.JPG"}));
  QCOMPARE(f.listed().size(), 7);
  QVERIFY(f.listed().at(0).endsWith("ferias2.JPG"));
  // The unchecked entry (DSC_0001.JPG, first by name) moved with its check.
  const auto* model = f.child<QListView>("lista_arquivos")->model();
  QCOMPARE(model->index(3, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
  f.toggle(3);

  // The preview shows the date each file was ordered by.
  QStringList headers, dates, unfitting;
  OnNextModal([&](QWidget* modal) {
    auto* table = modal->findChild<QTableView*>("tabela_nomes");
    const QAbstractItemModel* rows = table->model();
    for (int c = 0; c < rows->columnCount(); ++c)
      headers << rows->headerData(c, Qt::Horizontal).toString();
    for (int r = 0; r < rows->rowCount(); ++r) dates << rows->index(r, 4).data().toString();
    // Every phrase of "Situação" and every date fits its column whole.
    for (int r = 0; r < rows->rowCount(); ++r) {
      for (const int c : {3, 4}) {
        const QString text = rows->index(r, c).data().toString();
        if (table->fontMetrics().horizontalAdvance(text) + 8 > table->columnWidth(c)) {
          unfitting << text;
        }
      }
    }
    QTest::mouseClick(modal->findChild<QAbstractButton*>("bt_fechar"), Qt::LeftButton);
  });
  f.window().findChild<QAction*>("act_previsualizar")->trigger();
  QCOMPARE(headers, (QStringList{"Nome atual", "Novo nome", "Pasta", "Situação", "Data"}));
  QCOMPARE(dates.first(), QString("01/07/2026 09:00:00"));
  QCOMPARE(dates.at(4), QString("01/07/2026 11:30:00 (data do arquivo)"));
  QCOMPARE(unfitting, QStringList());

  f.messages.texts.clear();
  f.rename();
  QCOMPARE(f.messages.texts, QStringList{"O processo foi concluído com sucesso !"});
  const std::map<std::string, std::string> contents = tree.snapshot();
  const char* expected[] = {"ferias2.JPG", "IMG_0001.JPG", "ferias1.JPG", "DSC_0001.JPG",
                            "notes.JPG",   "IMG_0002.JPG", "DSC_0002.JPG"};
  QCOMPARE(contents.size(), std::size_t(7));
  for (int i = 0; i < 7; ++i) {
    const std::string name = "ferias" + std::to_string(i + 1) + ".JPG";
    QVERIFY2(contents.count(name) && contents.at(name).ends_with(expected[i]), name.c_str());
  }

  // Back to the names' order, and a new search lists by name again.
  byName->trigger();
  QVERIFY(f.window().foundFiles().front().ends_with("DSC_0001.JPG"));
  byDate->trigger();
  f.search();
  QVERIFY(byName->isChecked());
}

void PhotoOrderTest::withoutTheDateReaderTheOrderStaysAndTheUserIsTold() {
  WindowFixture f;
  ScratchFolder tree;
  tree.file("a.JPG", GreyJpeg());
  WriteDateTaken(tree.path("a.JPG"), "2026:07:01 12:00:00");
  tree.file("b.JPG", GreyJpeg());
  WriteDateTaken(tree.path("b.JPG"), "2026:07:01 10:00:00");
  const std::string missing = tree.path("no-such-module.so");
  f.window().setPhotoDateModule(QString::fromStdString(missing));
  f.fill(QString::fromStdString(tree.root()), "JPG", "ferias");
  f.search();
  f.messages.texts.clear();
  f.messages.details.clear();
  auto* byDate = f.window().findChild<QAction*>("act_ordenar_data");
  byDate->trigger();
  QCOMPARE(f.messages.texts,
           QStringList{"Não foi possível carregar o leitor das datas das fotos; a lista continua "
                       "na ordem em que estava."});
  QVERIFY2(f.messages.details.at(0).contains(QString::fromStdString(missing)),
           qPrintable(f.messages.details.at(0)));
  QVERIFY(!byDate->isChecked());
  QVERIFY(f.window().findChild<QAction*>("act_ordenar_nome")->isChecked());
  QVERIFY(f.window().foundFiles().front().ends_with("a.JPG"));
  QCOMPARE(f.window().runState(), RunState::Idle);
}

QTEST_MAIN(PhotoOrderTest)
#include "photo_order_test.moc"
