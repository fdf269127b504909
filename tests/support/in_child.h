// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs part of a test in a child process, so that it may change the user or the limits of the
// process without touching the test program itself.
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <exception>
#include <functional>
#include <string>

namespace zorvane::test {

/// Runs `body` in a child process and returns what it returned, or what it threw; "\nchild
/// killed by signal N" or "\nchild failed" is added when the child did not end normally (a body
/// may set an alarm() against a hang).
inline std::string InChild(const std::function<std::string()>& body) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return "pipe failed";
  const pid_t pid = fork();
  if (pid == -1) {
    close(pipeFds[0]);
    close(pipeFds[1]);
    return "fork failed";
  }
  if (pid == 0) {
    close(pipeFds[0]);
    // Whatever happens, the child ends here: never back into the test program's own run.
    std::string out;
    try {
      out = body();
    } catch (const std::exception& e) {
      out = std::string("exception: ") + e.what();
    } catch (...) {
      out = "exception";
    }
    std::size_t written = 0;
    while (written < out.size()) {
      const ssize_t n = write(pipeFds[1], out.data() + written, out.size() - written);
      if (n <= 0) _exit(2);
      written += static_cast<std::size_t>(n);
    }
    _exit(0);
  }
  close(pipeFds[1]);
  std::string out;
  char buffer[4096];
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, n);
  close(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFSIGNALED(status)) {
    out += "\nchild killed by signal " + std::to_string(WTERMSIG(status));
  } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    out += "\nchild failed";
  }
  return out;
}

/// In a child process: gives up root for the user "nobody", whom permissions apply to. False
/// when that failed.
inline bool ActAsNobody() {
  return geteuid() != 0 || (setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0);
}

}  // namespace zorvane::test
