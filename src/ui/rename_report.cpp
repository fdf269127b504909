// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/rename_report.h"

#include <cerrno>
#include <cstring>

#include "core/path_parts.h"
#include "core/rename_errors.h"

namespace zorvane {

// Words failed renames for the user. RenameFailureDetails builds the list and takes each reason
// from RenameErrorText, which the preview table also calls, so both give the same reason for the
// same code. The program's own codes share one int with errno and must differ from each errno
// named in the switch, or it does not compile.
QString RenameErrorText(int error) {
  switch (error) {
    case kFileChangedDuringRename:
      return QStringLiteral("o arquivo mudou durante a renomeação");
    case kFolderChangedSinceSearch:
      return QStringLiteral("a pasta mudou desde a busca");
    case kFileReplacedSinceRename:
      return QStringLiteral("o arquivo foi alterado ou substituído desde a renomeação");
    case EEXIST:
    case ENOTEMPTY:
      return QStringLiteral("já existe um arquivo com o novo nome");
    case ENOENT:
      return QStringLiteral("o arquivo não existe mais");
    case EACCES:
    case EPERM:
      return QStringLiteral("permissão negada");
    case EROFS:
      return QStringLiteral("a pasta é somente leitura");
    case ENAMETOOLONG:
      return QStringLiteral("o novo nome é longo demais");
    case EXDEV:
    case EINVAL:
      return QStringLiteral("o novo nome não é permitido");
    case EISDIR:
      return QStringLiteral("é uma pasta, não um arquivo");
    case EBUSY:
    case ETXTBSY:
      return QStringLiteral("o arquivo está em uso");
    case ENOSPC:
    case EDQUOT:
      return QStringLiteral("não há espaço na pasta");
    default:
      // strerror answers in the locale's encoding, hence not fromUtf8.
      return QString::fromLocal8Bit(std::strerror(error));
  }
}

QString RenameFailureDetails(const std::vector<RenameFailure>& failures, std::size_t maxLines) {
  QString details;
  // With 503 failures and a limit of 500, 500 lines are followed by "... e mais 3 arquivo(s)."; a
  // limit of 0 leaves just that closing line.
  const std::size_t shown = std::min(failures.size(), maxLines);
  for (std::size_t i = 0; i < shown; ++i) {
    const RenameFailure& f = failures[i];
    // One arg() call fills all three places in a single pass, so a "%2" inside a file name stays
    // as it is; chained calls would replace it.
    details +=
        QStringLiteral("%1 → %2: %3")
            .arg(QString::fromUtf8(f.source), QString::fromUtf8(NewNamePart(f.source, f.target)),
                 RenameErrorText(f.error));
    if (!f.leftAt.empty()) {
      details += QStringLiteral(" (ficou como %1)").arg(QString::fromUtf8(FileNamePart(f.leftAt)));
    }
    details += QLatin1Char('\n');
  }
  if (failures.size() > shown) {
    details += QStringLiteral("... e mais %1 arquivo(s).\n").arg(failures.size() - shown);
  }
  return details;
}

}  // namespace zorvane
