// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

namespace zorvane {

/// The desktop's description of the type of a file with the extension `extension` (without the
/// dot; empty for a name without one), from the MIME database, in Brazilian Portuguese where the
/// database has it: "Imagem JPEG" for "jpg", "desconhecido" for an extension it does not know.
QString FileTypeDescription(const QString& extension);

}  // namespace zorvane
