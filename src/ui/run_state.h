// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The states of the main window. Which controls each state enables is decided in one place,
// MainWindow::setRunState.

namespace zorvane {

enum class RunState {
  Idle,
  Searching,     // the search (and, later, other runs that read the disk for the list)
  Renaming,      // the rename run (and taking one back)
  SelectingAll,  // the "Selecionar Tudo" pass
};

}  // namespace zorvane
