// SPDX-License-Identifier: GPL-3.0-or-later
// The settings group's two services: choosing the folder, and the icon of the typed extension.
#include <QTest>

#include "platform/folder_dialog.h"
#include "support/window_fixture.h"

using namespace zorvane;
using namespace zorvane::test;

// Checks that the browse button opens the folder dialog at the text of the folder field and that
// only a confirmed answer replaces it, and that each change of the extension field asks for an
// icon. The fixture plays both services: f->folders records each request and gives the answer set
// before the click, and f->icons records the names asked for.
class SettingsGroupTest : public QObject {
  Q_OBJECT
 private slots:
  void init() { f = std::make_unique<WindowFixture>(); }
  void cleanup() { f.reset(); }

  void cancelKeepsWhateverWasTyped();
  void aConfirmedFolderReplacesTheText();
  void browsingTouchesNeitherListNorSearch();
  void iconFollowsEveryKeystroke();

 private:
  std::unique_ptr<WindowFixture> f;
};

void SettingsGroupTest::cancelKeepsWhateverWasTyped() {
  auto* folder = f->child<QLineEdit>("diretorio");
  QTest::keyClicks(folder, "/nao/existe/*");
  // An empty optional is the cancelled dialog. It has to be set before the click, which asks for
  // it.
  f->folders.setNextAnswer(std::nullopt);
  QTest::mouseClick(f->button("bt_abrir"), Qt::LeftButton);
  QCOMPARE(folder->text(), QString("/nao/existe/*"));
  // Also guards the front() calls below, since a failing QCOMPARE leaves the test before they
  // touch an empty list.
  QCOMPARE(f->folders.asked.size(), std::size_t(1));
  const FolderDialogSettings& asked = f->folders.asked.front();
  QCOMPARE(asked.startFolder, QString("/nao/existe/*"));  // opens at the typed folder
  QCOMPARE(asked.title, QString("Selecione a pasta a onde se encontra os arquivos para o "
                                "processo de renomeação"));
  QCOMPARE(asked.statusText, QString("Selecione uma pasta"));
  QCOMPARE(f->folders.owners.front(), &f->window());
}

void SettingsGroupTest::aConfirmedFolderReplacesTheText() {
  auto* folder = f->child<QLineEdit>("diretorio");
  QTest::keyClicks(folder, "/tmp");
  f->folders.setNextAnswer(QString("/home/ana/fotos"));
  QTest::mouseClick(f->button("bt_abrir"), Qt::LeftButton);
  QCOMPARE(folder->text(), QString("/home/ana/fotos"));
  // The next showing starts from the text as it is now, typed or chosen.
  folder->setText("/srv");
  // No new answer is set, as only the request matters here: back() is the latest one.
  QTest::mouseClick(f->button("bt_abrir"), Qt::LeftButton);
  QCOMPARE(f->folders.asked.back().startFolder, QString("/srv"));
}

void SettingsGroupTest::browsingTouchesNeitherListNorSearch() {
  ScratchFolder tree;
  tree.file("a.jpg");
  f->fill(QString::fromStdString(tree.root()), "jpg", "p");
  f->search();
  // The check is what a hidden new search would give away, because a search sets the count back to
  // 0.
  f->toggle(0);
  f->messages.texts.clear();
  f->folders.setNextAnswer(QString("/tmp"));
  QTest::mouseClick(f->button("bt_abrir"), Qt::LeftButton);
  QCOMPARE(f->listed().size(), 1);
  QCOMPARE(f->window().checkedCount(), 1);
  QVERIFY(f->messages.texts.isEmpty());
}

void SettingsGroupTest::iconFollowsEveryKeystroke() {
  auto* ext = f->child<QLineEdit>("extensao");
  auto* image = f->child<QLabel>("ext_image");
  // Names asked for before the typing would otherwise stand ahead of the three expected.
  f->icons.names.clear();
  QTest::keyClicks(ext, "jpg");
  QCOMPARE(f->icons.names, (QStringList{".j", ".jp", ".jpg"}));
  QCOMPARE(f->icons.nameOf(image->pixmap()), QString(".jpg"));
  ext->clear();
  // The name is a dot and the field's text, so an emptied field still asks, for the dot alone.
  QCOMPARE(f->icons.names.last(), QString("."));
  QCOMPARE(f->icons.nameOf(image->pixmap()), QString("."));
}

QTEST_MAIN(SettingsGroupTest)
#include "settings_group_test.moc"
