// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's version record. The title shows the release name ("Zorvane 2.1"); the file
// version is the build's own.

namespace zorvane::version {

inline constexpr char kProductName[] = "Zorvane";
inline constexpr char kProductVersion[] = "2.0";
inline constexpr char kFileVersion[] = ZORVANE_VERSION_STRING;  // 2.0.0.0, from the build
inline constexpr char kDescription[] = "Renomeie vários arquivos de uma vez";

}  // namespace zorvane::version
