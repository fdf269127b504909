// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Who makes Zorvane, shown in the status bar and the about box. Defined once, here.

namespace zorvane {

inline constexpr char kMakerName[] = "Equipe Zorvane";
inline constexpr char kMakerUrl[] = "https://zorvane.example.org/";

}  // namespace zorvane
