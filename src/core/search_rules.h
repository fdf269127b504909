// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Checks on what the user typed, made before a run starts.
#include <string_view>

namespace zorvane {

/// True when the extension, upper-cased (letters a to z only) and compared as a whole, is one of
/// EXE, DLL, BAT, SYS, COM, OCX.
bool IsRefusedExtension(std::string_view extension);

/// True when the prefix could make a target leave its folder or cut its name short: it holds
/// a '/' or a NUL byte.
bool IsUnsafePrefix(std::string_view prefix);

}  // namespace zorvane
