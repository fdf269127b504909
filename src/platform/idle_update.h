// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs a callback each time the event loop has handled everything and is about to wait.
#include <QObject>
#include <functional>

namespace zorvane {

class IdleUpdate : public QObject {
  Q_OBJECT
 public:
  /// `onIdle` runs whenever the main thread's event dispatcher is about to block, except while a
  /// modal window is open. The callback decides for itself whether a run is under way.
  IdleUpdate(QObject* parent, std::function<void()> onIdle);

 private:
  void aboutToBlock();
  std::function<void()> onIdle_;
};

}  // namespace zorvane
