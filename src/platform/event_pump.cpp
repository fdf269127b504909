#include "platform/event_pump.h"

#include <QCoreApplication>

namespace zorvane {

void ProcessPendingEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

}  // namespace zorvane
