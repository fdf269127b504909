// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The order a person sees in a file manager: runs of digits compare as numbers, letters
// without regard to case, ties broken by the raw bytes so the order is total.
#include <cstddef>
#include <string>
#include <string_view>

namespace zorvane {

/// Strict weak (in fact total) order: true when `a` sorts before `b`.
///
/// Names are compared piece by piece: a run of ASCII digits is one piece worth its number
/// (IMG_9 before IMG_10), any other character is one piece worth its code point, lower-cased
/// (towlower under the current locale for non-ASCII letters), and a byte that is not valid UTF-8
/// is worth more than any character. A name that ends first sorts first. Names equal piece by
/// piece (differing only in letter case or in leading zeros) are ordered by their raw bytes, so
/// "IMG_01" comes before "IMG_1" and "A" before "a".
bool NaturalLess(std::string_view a, std::string_view b);

/// Appends to `key` the sort key of `name`: comparing keys as unsigned bytes (a key that is a
/// prefix of another first) gives the piece-by-piece order used by NaturalLess. Keys of names
/// that differ only in case or leading zeros are equal; break such ties by the raw names.
void AppendNaturalKey(std::string_view name, std::string& key);

/// The most bytes the sort key of a name of `nameSize` bytes can take.
constexpr std::size_t MaxNaturalKeySize(std::size_t nameSize) { return 3 * nameSize + 8; }

/// Writes the sort key of `name` (as AppendNaturalKey) at `out`, which must have room for
/// MaxNaturalKeySize(name.size()) bytes; returns the end of the key. The byte after the name,
/// name.data()[name.size()], must be a NUL byte, as after a name the system lists.
char* WriteNaturalKey(std::string_view name, char* out);

}  // namespace zorvane
