// SPDX-License-Identifier: GPL-3.0-or-later
// The real main window in a process of its own, driven from the command line, so that a test can
// run a whole search and rename under the fault shim, kill it part way, or run it as another user:
//   window_driver FOLDER EXTENSION PREFIX [--subfolders] [--check=all|none|ROW,ROW,...] [--undo]
// It types the three fields, searches, checks the rows ("all" through "Selecionar Tudo") and
// clicks "&Iniciar", on the offscreen platform with recording doubles. Output, one line each,
// flushed at once so that a killed run still tells what it did:
//   found HEX        an entry of the found list, in order (HEX: the path's bytes)
//   checked N        the window's checked count right before "&Iniciar"
//   renaming         "&Iniciar" is being clicked
//   message HEX HEX  a message box (text and details, UTF-8)
//   end              the rename run returned
//   undoing          with --undo: Ctrl+Z is being pressed (the question is answered "Sim")
//   undone           the undo returned
// Exit code 0 when the run ended, 3 when a button the run needs was not enabled, 2 on bad usage.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QListView>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <string>

#include "support/doubles.h"
#include "support/window_driver_client.h"
#include "support/window_steps.h"
#include "ui/frm_rename.h"

using namespace zorvane;
using namespace zorvane::test;

namespace {

void Say(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

class PrintingMessages final : public MessageBoxes {
 public:
  bool question(QWidget*, const QString&) override { return true; }
  void warning(QWidget*, const QString& text, const QString& details) override {
    Say("message " + ToHex(text.toStdString()) + " " + ToHex(details.toStdString()));
  }
};

struct Request {
  QString folder, extension, prefix;
  bool subfolders = false;
  QString check = "all";
  bool undo = false;
};

int Drive(MainWindow& window, const Request& request) {
  auto child = [&](const char* name) {
    return window.findChild<QWidget*>(QString::fromLatin1(name));
  };
  for (auto [name, text] :
       {std::pair{"diretorio", request.folder}, std::pair{"extensao", request.extension},
        std::pair{"prefixo", request.prefix}}) {
    TypeText(child(name), text);
  }
  static_cast<QCheckBox*>(child("check_subdir"))->setChecked(request.subfolders);
  WaitIdle();
  auto* search = static_cast<QAbstractButton*>(child("br_iniciar"));
  if (!search->isEnabled()) {
    Say("error search button disabled");
    return 3;
  }
  QTest::mouseClick(search, Qt::LeftButton);
  for (const std::string_view path : window.foundFiles()) Say("found " + ToHex(path));

  auto* list = static_cast<QListView*>(child("lista_arquivos"));
  if (request.check == "all") {
    if (window.foundFiles().empty()) return 0;
    QTest::mouseClick(child("sel_tudo"), Qt::LeftButton);
  } else if (request.check != "none") {
    for (const QString& row : request.check.split(',')) {
      list->setCurrentIndex(list->model()->index(row.toInt(), 0));
      QTest::keyClick(list, Qt::Key_Space);
    }
  }
  Say("checked " + std::to_string(window.checkedCount()));
  WaitIdle();
  auto* rename = static_cast<QAbstractButton*>(child("bt_renomear"));
  if (!rename->isEnabled()) {
    Say("error rename button disabled");
    return 3;
  }
  Say("renaming");
  QTest::mouseClick(rename, Qt::LeftButton);
  Say("end");
  if (request.undo) {
    window.activateWindow();
    static_cast<void>(QTest::qWaitForWindowActive(&window));  // tried; Ctrl+Z follows anyway
    Say("undoing");
    QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
    Say("undone");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(
        stderr,
        "usage: %s FOLDER EXTENSION PREFIX [--subfolders] [--check=all|none|ROW,...] [--undo]\n",
        argv[0]);
    return 2;
  }
  Request request;
  request.folder = QFile::decodeName(argv[1]);
  request.extension = QString::fromUtf8(argv[2]);
  request.prefix = QString::fromUtf8(argv[3]);
  for (int i = 4; i < argc; ++i) {
    const QString arg = QString::fromUtf8(argv[i]);
    if (arg == "--subfolders") {
      request.subfolders = true;
    } else if (arg.startsWith("--check=")) {
      request.check = arg.mid(8);
    } else if (arg == "--undo") {
      request.undo = true;
    } else {
      std::fprintf(stderr, "unknown argument %s\n", argv[i]);
      return 2;
    }
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  MainWindow::configureApplication(app);

  PrintingMessages messages;
  ScriptedFolderPicker folders;
  RecordingUrlOpener urls;
  CountingIconLookup icons;
  RecordingFolderOpener fileManager;
  MainWindow window(Services{&messages, &folders, &urls, &icons, &fileManager});
  window.setEventInterval(0, 0);
  window.show();

  int result = 0;
  QTimer::singleShot(0, &app, [&] {
    result = Drive(window, request);
    app.quit();
  });
  app.exec();
  return result;
}
