// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Path parts on POSIX paths held as bytes. Nothing here touches the file system.
#include <string>
#include <string_view>

namespace zorvane {

/// Where the file-name part begins: right after the last '/', 0 when there is none.
std::size_t NameBegin(std::string_view path);

/// Everything up to and including the last '/', or "" when there is none.
std::string FolderPart(std::string_view path);

/// Everything after the last '/' (the whole path when there is none).
std::string FileNamePart(std::string_view path);

/// The new name `target` gives the file at `source`, as it was formed: what follows the source's
/// folder part in `target`, a '/' in a new name included, where `target` begins with that folder
/// part; otherwise the file-name part of `target`.
std::string NewNamePart(std::string_view source, std::string_view target);

/// From the last '.' of the file-name part, the dot included; "" when the file-name part has no
/// dot.
std::string ExtensionPart(std::string_view path);

/// The last component of a folder path followed by one '/': "/home/ana/fotos/2005/" gives
/// "2005/", "/home/ana" gives "ana/", and the root "/" gives "/".
std::string LastPathComponent(std::string_view path);

}  // namespace zorvane
