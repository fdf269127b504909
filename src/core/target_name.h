// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rule that names each renamed file: same folder, same extension, prefix + padded number.
#include <cstdint>
#include <string>
#include <string_view>

namespace zorvane {

/// `digits` preceded by as many '0' as make it `width` long; unchanged when already as long or
/// longer.
std::string ZeroPad(std::string_view digits, std::size_t width);

/// Folder part of `path` + `prefix` + `number` zero-padded to the decimal width of `count`
/// + extension part of `path` (case kept as found). The prefix is used exactly as given.
std::string TargetName(std::string_view path, std::string_view prefix, std::int64_t number,
                       std::int64_t count);

/// The same name written into `target`, whose memory is kept for the next one (`path` must not
/// view `target`).
void AssignTargetName(std::string& target, std::string_view path, std::string_view prefix,
                      std::int64_t number, std::int64_t count);

}  // namespace zorvane
