// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace zorvane {

/// Registers the program's pictures (logos, glyphs, icon). They are compiled into a static
/// library, whose resource initialiser the linker drops unless something names it; every window
/// that shows a picture calls this. Registering more than once is harmless.
void InitResources();

}  // namespace zorvane
