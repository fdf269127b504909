// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/window_steps.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QTimer>

#include "ui/frm_rename.h"

namespace zorvane::test {

// Drives a main window through its event loop, including while its own code is busy. OnNextModal
// and AfterRenaming are set up first and act later, from inside the loop that the caller's next
// step runs. TypeText and CheckedRows work at once, on the fields and on the list's model.
void WaitIdle(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

void OnNextModal(std::function<void(QWidget*)> handle) {
  auto* poll = new QTimer;
  auto started = std::make_shared<QElapsedTimer>();
  started->start();
  poll->setInterval(5);
  QObject::connect(poll, &QTimer::timeout, [poll, started, handle] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal && started->elapsed() < 5000) return;
    // Stopped before the handler runs: a handler that spins an event loop of its own would
    // otherwise let the timer fire again and be called twice.
    poll->stop();
    poll->deleteLater();
    if (modal) handle(modal);
  });
  poll->start();
}

void TypeText(QWidget* edit, const QString& text) {
  static_cast<QLineEdit*>(edit)->clear();
  for (const QChar c : text) {
    // Printable ASCII maps to the key of its capital, so 'a' sends Key_A; 'ç' (0xE7) sends
    // Key_unknown and gets in through the event's text alone.
    const bool plain = c.unicode() < 0x7F && c.isPrint();
    const auto key = plain ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown;
    QTest::sendKeyEvent(QTest::Click, edit, key, QString(c), Qt::NoModifier);
  }
}

std::vector<bool> CheckedRows(MainWindow& window) {
  const QAbstractItemModel* model =
      window.findChild<QListView*>(QStringLiteral("lista_arquivos"))->model();
  std::vector<bool> rows;
  for (int i = 0; i < model->rowCount(); ++i) {
    rows.push_back(model->index(i, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked);
  }
  return rows;
}

AfterRenaming::AfterRenaming(MainWindow& window, int paints, std::function<void()> action)
    : msg_(window.findChild<QLabel*>(QStringLiteral("msg"))),
      action_(std::move(action)),
      wanted_(paints) {
  msg_->installEventFilter(this);
}

bool AfterRenaming::eventFilter(QObject* watched, QEvent* event) {
  // The count comes last in the condition, so other events and other texts do not raise it.
  // Equality makes the action run once: with wanted_ at 2, the third paint gives 3 and passes by.
  if (watched == msg_ && event->type() == QEvent::Paint &&
      msg_->text().startsWith(QStringLiteral("Renomeando")) && ++seen_ == wanted_) {
    QMetaObject::invokeMethod(this, action_, Qt::QueuedConnection);
  }
  return false;
}

// Keep the returned object until the run ends; destroying it removes the filter and drops a click
// still queued.
std::unique_ptr<AfterRenaming> StopAfterRenaming(MainWindow& window, int paints) {
  auto* stop = window.findChild<QAbstractButton*>(QStringLiteral("bt_parar"));
  return std::make_unique<AfterRenaming>(window, paints, [stop] { stop->click(); });
}

}  // namespace zorvane::test
