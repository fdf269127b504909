// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/resources.h"

#include <QtGlobal>

// The initialiser must be named outside any namespace.
static void InitZorvaneResources() { Q_INIT_RESOURCE(zorvane); }

namespace zorvane {

void InitResources() { InitZorvaneResources(); }

}  // namespace zorvane
