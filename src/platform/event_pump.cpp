// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/event_pump.h"

#include <QCoreApplication>

namespace zorvane {

// Dispatches queued events, user input included, so handlers run inside the caller's stack.
void ProcessPendingEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

}  // namespace zorvane
