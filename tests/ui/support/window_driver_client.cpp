// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/window_driver_client.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sstream>

extern char** environ;

namespace zorvane::test {
namespace {

// Cuts at the first '=', so A=b=c gives A; an entry without one is returned whole.
std::string NameOf(const std::string& assignment) {
  return assignment.substr(0, assignment.find('='));
}

// The test's environment without fault settings or a preload of its own, then `extra`.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const std::string name = NameOf(entry);
    if (name == "LD_PRELOAD" || name.starts_with("ZORVANE_FAULT_")) continue;
    bool replaced = false;
    // An inherited entry that `extra` sets again is dropped, so the child does not get two values
    // for one name.
    for (const std::string& x : extra) replaced = replaced || NameOf(x) == name;
    if (!replaced) env.push_back(entry);
  }
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

// The pointers lead into `strings`, which must stay alive and unchanged until execve has run. The
// null at the end is how execve finds the end of the list.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (std::string& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace

std::string ChildRun::Describe() const {
  std::ostringstream out;
  if (!failure.empty()) return "not started: " + failure;
  if (timedOut) out << "timed out; ";
  if (signal != 0) {
    out << "ended by signal " << signal;
  } else {
    out << "exit code " << exitCode;
  }
  // Keeps the last 2000 bytes, since the reason for an abrupt end is usually printed last.
  const std::string tail = err.size() > 2000 ? err.substr(err.size() - 2000) : err;
  if (!tail.empty()) out << "; error output:\n" << tail;
  return out.str();
}

// Runs the program to its end and collects both outputs. `failure` is set only when a pipe or the
// fork fails; a refused change of user shows as exit code 126 and a failed execve as 127.
ChildRun RunChild(const std::vector<std::string>& argv, const ChildOptions& options) {
  ChildRun run;
  std::vector<std::string> args = argv;
  std::vector<std::string> env = ChildEnvironment(options.env);
  std::vector<char*> argp = Pointers(args);
  std::vector<char*> envp = Pointers(env);

  int out[2], err[2];
  // Close-on-exec keeps the pipe ends themselves out of the new program. The copies dup2 makes do
  // not inherit the flag, so its standard outputs stay connected.
  if (pipe2(out, O_CLOEXEC) != 0) {
    run.failure = std::strerror(errno);
    return run;
  }
  if (pipe2(err, O_CLOEXEC) != 0) {
    run.failure = std::strerror(errno);
    close(out[0]);
    close(out[1]);
    return run;
  }
  // fork rather than posix_spawn: the child may have to change user first. Only
  // async-signal-safe calls between fork and exec; everything was prepared above.
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    // The groups are changed before the user, because a process that has given up root may no
    // longer change them.
    if (options.gid != -1 && (setgroups(0, nullptr) != 0 || setgid(options.gid) != 0)) _exit(126);
    if (options.uid != -1 && setuid(options.uid) != 0) _exit(126);
    execve(argp[0], argp.data(), envp.data());
    // Say why, for the test's report: the error's number, written without the C library's
    // formatting (nothing that may allocate after fork).
    char said[] = "execve failed: errno    \n";
    // Digits are filled in from the right, from index 23 down to 21: for errno 13 the 3 goes to 23
    // and the 1 to 22.
    for (int e = errno, at = 23; e > 0 && at >= 21; e /= 10)
      said[at--] = static_cast<char>('0' + e % 10);
    (void)!write(STDERR_FILENO, said, sizeof said - 1);
    // _exit leaves out the exit handlers and stream buffers copied from the test process, which
    // are the parent's to run and flush.
    _exit(127);
  }
  // While the parent held a write end, its reads would never report the end of the output and the
  // loop below would not finish.
  close(out[1]);
  close(err[1]);
  if (pid == -1) {
    run.failure = std::strerror(errno);
    close(out[0]);
    close(err[0]);
    return run;
  }

  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(options.timeoutMs);
  // Both pipes are watched together: if one were read to its end first, a child filling the other
  // would block.
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* sinks[2] = {&run.out, &run.err};
  int open = 2;
  while (open > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // The child is killed once, and the loop goes on so that what it had already written is still
    // collected.
    if (left.count() <= 0 && !run.timedOut) {
      run.timedOut = true;
      kill(pid, SIGKILL);
    }
    // The time left was cut to whole milliseconds, so one is added: 5.4 ms left waits 6, and the
    // next pass finds the deadline over instead of polling again just short of it.
    const int ready = poll(fds, 2, run.timedOut ? 1000 : static_cast<int>(left.count()) + 1);
    if (ready < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      // A closed pipe also sets revents, without POLLIN, and the read then returns 0.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[8192];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        close(fds[i].fd);
        // poll skips negative descriptors, so the other pipe can be watched alone.
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (const pollfd& p : fds) {
    if (p.fd >= 0) close(p.fd);
  }
  int status = 0;
  // Both outputs being closed does not mean the child has ended; this waits for that and reaps it,
  // starting over when a signal interrupts.
  while (waitpid(pid, &status, 0) == -1 && errno == EINTR) {
  }
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  return run;
}

// Hex lets names and texts with spaces, line breaks or invalid UTF-8 travel in the driver's
// line-based output.
std::string ToHex(std::string_view bytes) {
  return QByteArrayView(bytes).toByteArray().toHex().toStdString();
}

std::string FromHex(const std::string& hex) {
  return QByteArray::fromHex(QByteArray::fromStdString(hex)).toStdString();
}

// Turns the request into arguments and environment, runs the driver, and reads its report line by
// line. Lines with an unknown first word are passed over.
DriverRun RunWindowDriver(const std::string& driver, const std::string& shim,
                          const DriverRequest& request) {
  std::vector<std::string> argv = {driver, request.folder, request.extension, request.prefix};
  if (request.subfolders) argv.push_back("--subfolders");
  // Rows 0, 2 and 5 become 0,2,5; an empty choice is sent as the word none.
  std::string rows = "all";
  if (!request.checkAll) {
    rows.clear();
    for (int row : request.rows) rows += (rows.empty() ? "" : ",") + std::to_string(row);
    if (rows.empty()) rows = "none";
  }
  argv.push_back("--check=" + rows);
  if (request.undo) argv.push_back("--undo");

  ChildOptions options;
  options.uid = request.uid;
  options.gid = request.gid;
  options.env = {"QT_QPA_PLATFORM=offscreen"};
  // The shim is preloaded only when faults are asked for, so other runs make their system calls
  // directly.
  if (!request.faults.empty()) {
    options.env.push_back("LD_PRELOAD=" + shim);
    // A sanitizer runtime wants to be loaded first; the shim is loaded before it on purpose.
    std::string asan = "verify_asan_link_order=0";
    if (const char* own = std::getenv("ASAN_OPTIONS"); own != nullptr && *own != '\0') {
      asan = std::string(own) + ":" + asan;
    }
    options.env.push_back("ASAN_OPTIONS=" + asan);
    options.env.insert(options.env.end(), request.faults.begin(), request.faults.end());
  }

  DriverRun run;
  run.process = RunChild(argv, options);
  std::istringstream lines(run.process.out);
  for (std::string line; std::getline(lines, line);) {
    // The line "found 612f62" splits into found and 612f62, which decodes to a/b; a line of one
    // word leaves the rest empty.
    const std::string word = line.substr(0, line.find(' '));
    const std::string rest = line.size() > word.size() ? line.substr(word.size() + 1) : "";
    if (word == "found") {
      run.found.push_back(FromHex(rest));
    } else if (word == "checked") {
      run.checkedCount = std::stoi(rest);
    } else if (word == "message") {
      // A message is its text and, after a space, its details, both in hex; without the space the
      // details are empty.
      const std::size_t space = rest.find(' ');
      const QString text = QString::fromStdString(FromHex(rest.substr(0, space)));
      const QString details = QString::fromStdString(
          space == std::string::npos ? std::string() : FromHex(rest.substr(space + 1)));
      run.messages << text;
      // The order of the lines matters: messages before the renaming line are kept in `messages`
      // only, later ones also count as those of the run.
      if (run.renameStarted) {
        run.runMessages << text;
        run.runDetails << details;
      }
    } else if (word == "renaming") {
      run.renameStarted = true;
    } else if (word == "end") {
      run.ended = true;
    } else if (word == "undone") {
      run.undone = true;
    }
  }
  return run;
}

}  // namespace zorvane::test
