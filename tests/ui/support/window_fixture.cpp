// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/window_fixture.h"

#include <QTest>
#include <QTimer>

#include "support/window_steps.h"

namespace zorvane::test {

// Puts a main window on services that live in the fixture and sends it a user's input. The
// services are pointers to members declared before window_, so they outlive it. A test fills the
// fields, searches, toggles rows and renames, in that order. Filling ends with an idle pass and
// each run begins with one, since a click on a button still disabled does nothing.
WindowFixture::WindowFixture() {
  window_ =
      std::make_unique<MainWindow>(Services{&forward_, &folders, &urls, &icons, &fileManager});
  window_->setEventInterval(0, 0);
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

WindowFixture::~WindowFixture() = default;

void WindowFixture::fill(const QString& folder, const QString& extension, const QString& prefix,
                         bool subfolders) {
  for (auto [name, text] : {std::pair{"diretorio", folder}, std::pair{"extensao", extension},
                            std::pair{"prefixo", prefix}}) {
    auto* edit = child<QLineEdit>(name);
    edit->clear();
    QTest::keyClicks(edit, text);
  }
  child<QCheckBox>("check_subdir")->setChecked(subfolders);
  idle();
}

void WindowFixture::idle() { WaitIdle(); }

void WindowFixture::search(std::function<void()> during) {
  idle();
  // Queued before the click, because mouseClick returns only once the button's handler has; a
  // timer set afterwards could not fire during the search.
  if (during) QTimer::singleShot(0, during);
  QTest::mouseClick(button("br_iniciar"), Qt::LeftButton);
}

void WindowFixture::toggle(int row) {
  auto* list = child<QListView>("lista_arquivos");
  list->setCurrentIndex(list->model()->index(row, 0));
  QTest::keyClick(list, Qt::Key_Space);
}

void WindowFixture::rename(std::function<void()> during) {
  idle();
  if (during) QTimer::singleShot(0, during);
  QTest::mouseClick(button("bt_renomear"), Qt::LeftButton);
}

QStringList WindowFixture::listed() {
  QStringList out;
  const QAbstractItemModel* model = child<QListView>("lista_arquivos")->model();
  for (int i = 0; i < model->rowCount(); ++i) out << model->index(i, 0).data().toString();
  return out;
}

std::vector<std::string> WindowFixture::found() const {
  // Copies each path, so the result stays as it was when a later search changes the window's list.
  const PathList& paths = window_->foundFiles();
  return std::vector<std::string>(paths.begin(), paths.end());
}

}  // namespace zorvane::test
