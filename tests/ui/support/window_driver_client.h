// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs the window driver (tests/support/window_driver.cpp) as a child process, optionally under
// the fault shim or as another user, and reads back what its window found and said.
#include <QStringList>
#include <string>
#include <string_view>
#include <vector>

namespace zorvane::test {

/// How a child process ended and what it wrote.
struct ChildRun {
  std::string out;
  std::string err;
  int exitCode = -1;  // when it exited
  int signal = 0;     // when a signal ended it
  bool timedOut = false;
  std::string failure;  // why it could not be started, if so
  /// One line for a failure message: how it ended and the end of its error output.
  std::string Describe() const;
};

struct ChildOptions {
  std::vector<std::string> env;  // NAME=value, added to (or replacing) the test's own
  int uid = -1;                  // run as this user and group when not -1
  int gid = -1;
  int timeoutMs = 120000;  // then killed
};

/// Starts `argv` (argv[0] a path) and waits for it.
ChildRun RunChild(const std::vector<std::string>& argv, const ChildOptions& options);

/// What the driver is to do: type the three fields, set the subfolder box, search, check the
/// given rows (or all, through "Selecionar Tudo"), rename.
struct DriverRequest {
  std::string folder;
  std::string extension;
  std::string prefix;
  bool subfolders = false;
  bool checkAll = true;
  std::vector<int> rows;  // when not checkAll
  bool undo = false;      // then take the run back with Ctrl+Z
  /// ZORVANE_FAULT_...=value settings; the shim is loaded only when this is not empty.
  std::vector<std::string> faults;
  int uid = -1;
  int gid = -1;
};

struct DriverRun {
  ChildRun process;
  std::vector<std::string> found;  // the window's found list, in order
  int checkedCount = -1;           // the window's count right before "&Iniciar"
  QStringList messages;            // every message shown, in order
  QStringList runMessages;         // those shown after "&Iniciar" was clicked
  QStringList runDetails;          // the details of those
  bool renameStarted = false;      // it got as far as clicking "&Iniciar"
  bool ended = false;              // the rename run returned
  bool undone = false;             // the undo returned
};

/// Runs `driver` (path) with the request; `shim` is the fault shim's path.
DriverRun RunWindowDriver(const std::string& driver, const std::string& shim,
                          const DriverRequest& request);

/// Hex encoding used on the driver's output lines (paths are bytes, messages UTF-8).
std::string ToHex(std::string_view bytes);
std::string FromHex(const std::string& hex);

}  // namespace zorvane::test
