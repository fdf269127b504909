// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/url_opener.h"

#include <QDesktopServices>

namespace zorvane {

DesktopUrlOpener::DesktopUrlOpener(Launcher launch) : launch_(std::move(launch)) {
  if (!launch_) launch_ = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

bool DesktopUrlOpener::IsWebAddress(const QUrl& url) {
  // QUrl keeps schemes in lower case, so "HTTPS:" is accepted too.
  const QString scheme = url.scheme();
  return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
         !url.host().isEmpty();
}

bool DesktopUrlOpener::open(const QUrl& url) {
  if (!IsWebAddress(url)) return false;
  return launch_(url);
}

}  // namespace zorvane
