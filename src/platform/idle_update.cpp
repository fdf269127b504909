// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/idle_update.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QThread>

namespace zorvane {

IdleUpdate::IdleUpdate(QObject* parent, std::function<void()> onIdle)
    : QObject(parent), onIdle_(std::move(onIdle)) {
  auto* dispatcher = QAbstractEventDispatcher::instance(QThread::currentThread());
  if (dispatcher) {
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &IdleUpdate::aboutToBlock);
  }
}

void IdleUpdate::aboutToBlock() {
  // A modal window runs its own loop on the same dispatcher; the rules wait until it is closed.
  if (QApplication::activeModalWidget() != nullptr) return;
  onIdle_();
}

}  // namespace zorvane
