// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <functional>

#include "platform/services.h"

namespace zorvane {

/// Opens web addresses in the desktop's browser. Only http and https addresses with a host are
/// passed on; anything else (a local file, a mailto: or javascript: address) is refused, so
/// that a link can never start a program or open a file.
class DesktopUrlOpener final : public UrlOpener {
 public:
  using Launcher = std::function<bool(const QUrl&)>;

  /// `launch` hands an accepted address to the desktop; QDesktopServices::openUrl by default.
  explicit DesktopUrlOpener(Launcher launch = {});

  /// False, without opening anything, for an address that is not http(s); else what the desktop
  /// reports.
  bool open(const QUrl& url) override;

  /// Whether `url` is a web address this opener would pass on.
  static bool IsWebAddress(const QUrl& url);

 private:
  Launcher launch_;
};

}  // namespace zorvane
