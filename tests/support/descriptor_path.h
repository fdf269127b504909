// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What an open descriptor names, for test stand-ins of C library calls that act on one folder.
#include <unistd.h>

#include <string>

namespace zorvane::test {

/// The path `fd` was opened at, as the kernel tells it; "" when it cannot.
inline std::string PathOfDescriptor(int fd) {
  char path[4096];
  const ssize_t length =
      readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path);
  return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

}  // namespace zorvane::test
