#pragma once
// The three states of the main window. Which controls each state enables is decided in one
// place, Tform_rename::SetRunState.

namespace zorvane {

enum class RunState { Idle, Searching, Renaming };

}  // namespace zorvane
