// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <functional>

#include "platform/services.h"

namespace zorvane {

/// Shows local folders through the desktop (QDesktopServices), as file: addresses. Kept apart
/// from the web-address opener, which refuses every address that is not http(s) on purpose.
class DesktopFolderOpener final : public FolderOpener {
 public:
  using Launcher = std::function<bool(const QUrl&)>;

  /// `launch` hands the address to the desktop; QDesktopServices::openUrl by default.
  explicit DesktopFolderOpener(Launcher launch = {});

  /// False, without asking the desktop, for a path that is not absolute.
  bool openFolder(const std::string& folder) override;

  /// The file: address of `folder` with every byte of the path kept: bytes that are not UTF-8
  /// stay percent-encoded, so the address names that very folder.
  static QUrl FolderUrl(const std::string& folder);

 private:
  Launcher launch_;
};

}  // namespace zorvane
