// SPDX-License-Identifier: GPL-3.0-or-later
/* Fault injection for the rename calls, loaded into a test program with LD_PRELOAD.
 *
 * It stands in for the C library's renameat2, linkat, renameat and unlinkat and is driven by
 * environment variables, read at every call:
 *
 *   ZORVANE_FAULT_RENAMEAT2=<error>     renameat2 fails with that error and does nothing
 *                                       (einval: the file system refuses RENAME_NOREPLACE)
 *   ZORVANE_FAULT_LINKAT=<error>        the same for linkat (eperm: no hard links, as on FAT)
 *   ZORVANE_FAULT_RENAMEAT=<error>      the same for renameat
 *   ZORVANE_FAULT_UNLINKAT=<error>      the first unlinkat of the process fails with that error;
 *                                       later ones go through (so that an undo can be seen)
 *   ZORVANE_FAULT_CREATE_TARGET=<call>  just before a real renameat2, linkat or renameat, a file
 *                                       holding "race\n" is created at its new name: another
 *                                       program taking the name in a race
 *   ZORVANE_FAULT_WITNESS=1             with CREATE_TARGET: when the file could be created, an
 *                                       empty "<new name>.race" is created too, so that a test
 *                                       sees the other program got the name even if it was
 *                                       then replaced
 *   ZORVANE_FAULT_UNLINK_SOURCE=<call>  just before a real call, its old name is removed: the file
 *                                       vanishing in a race
 *   ZORVANE_FAULT_FOLDER_AT_SOURCE=<call>
 *                                       just before a real call, the file at its old name is
 *                                       removed and a folder holding "inside" made there
 *   ZORVANE_FAULT_RESAVE_SOURCE=<call>  right after a real call that succeeded, a new version
 *                                       holding "new version\n" is renamed over its old name, as
 *                                       an editor saves
 *   ZORVANE_FAULT_DROP_CACHES_ON_CLOSE=1
 *                                       after every close(), the kernel forgets its cached inodes
 *                                       (as under memory pressure; needs root)
 *   ZORVANE_FAULT_KILL_AT=<k>           the process kills itself with SIGKILL just before the k-th
 *                                       call of renameat2, linkat and renameat together (counted
 *                                       from 1, faulted calls included): a crash mid-run
 *   ZORVANE_FAULT_KILL_AT_UNLINK=<k>    the same just before the k-th call of unlinkat: a crash
 *                                       between a hard link and the removal of the old name
 *
 * <error> is an errno name in lower case (einval, enosys, eperm, eopnotsupp, emlink, eacces,
 * eexist, enoent, ebusy, eio, erofs, enospc) or a number. <call> is 1 or "all" for each of the
 * three calls, or the name of one of them ("renameat2", "linkat", "renameat").
 * A faulted call does not run the CREATE_TARGET and UNLINK_SOURCE actions.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static const struct {
  const char* name;
  int value;
} kErrors[] = {
    {"einval", EINVAL}, {"enosys", ENOSYS}, {"eperm", EPERM},   {"eopnotsupp", EOPNOTSUPP},
    {"emlink", EMLINK}, {"eacces", EACCES}, {"eexist", EEXIST}, {"enoent", ENOENT},
    {"ebusy", EBUSY},   {"eio", EIO},       {"erofs", EROFS},   {"enospc", ENOSPC},
};

/* The error named by the variable, or 0 when it is unset or not understood. */
static int ErrorFromEnv(const char* variable) {
  const char* text = getenv(variable);
  if (text == NULL || *text == '\0') return 0;
  for (size_t i = 0; i < sizeof kErrors / sizeof kErrors[0]; ++i) {
    if (strcmp(text, kErrors[i].name) == 0) return kErrors[i].value;
  }
  return atoi(text);
}

static int AppliesTo(const char* variable, const char* call) {
  const char* text = getenv(variable);
  if (text == NULL) return 0;
  return strcmp(text, "1") == 0 || strcmp(text, "all") == 0 || strcmp(text, call) == 0;
}

static void* Next(const char* symbol) {
  void* real = dlsym(RTLD_NEXT, symbol);
  if (real == NULL) {
    fprintf(stderr, "fault_shim: no %s\n", symbol);
    abort();
  }
  return real;
}

static int RealRenameat(int olddirfd, const char* oldpath, int newdirfd, const char* newpath) {
  static int (*real)(int, const char*, int, const char*);
  if (real == NULL) real = (int (*)(int, const char*, int, const char*))Next("renameat");
  return real(olddirfd, oldpath, newdirfd, newpath);
}

static int RealUnlinkat(int dirfd, const char* path, int flags) {
  static int (*real)(int, const char*, int);
  if (real == NULL) real = (int (*)(int, const char*, int))Next("unlinkat");
  return real(dirfd, path, flags);
}

/* After a real call that succeeded: an editor saves a new version over the old name. */
static void AfterCall(const char* call, int olddirfd, const char* oldpath) {
  if (!AppliesTo("ZORVANE_FAULT_RESAVE_SOURCE", call)) return;
  char temporary[4096];
  snprintf(temporary, sizeof temporary, "%s.saving", oldpath);
  int fd = openat(olddirfd, temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd == -1) return;
  if (write(fd, "new version\n", 12) != 12) perror("fault_shim: write");
  close(fd);
  RealRenameat(olddirfd, temporary, olddirfd, oldpath);
}

/* Runs the faults common to the three rename calls. Returns the error to fail with, or 0 when the
 * real call is to be made. */
static int BeforeCall(const char* call, const char* errorVariable, int olddirfd,
                      const char* oldpath, int newdirfd, const char* newpath) {
  static int calls;
  const char* killAt = getenv("ZORVANE_FAULT_KILL_AT");
  ++calls;
  if (killAt != NULL && calls == atoi(killAt)) kill(getpid(), SIGKILL);
  int error = ErrorFromEnv(errorVariable);
  if (error != 0) return error;
  if (AppliesTo("ZORVANE_FAULT_UNLINK_SOURCE", call)) RealUnlinkat(olddirfd, oldpath, 0);
  if (AppliesTo("ZORVANE_FAULT_FOLDER_AT_SOURCE", call)) {
    char inside[4096];
    RealUnlinkat(olddirfd, oldpath, 0);
    mkdirat(olddirfd, oldpath, 0755);
    snprintf(inside, sizeof inside, "%s/inside", oldpath);
    int fd = openat(olddirfd, inside, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd != -1) close(fd);
  }
  if (AppliesTo("ZORVANE_FAULT_CREATE_TARGET", call)) {
    int fd = openat(newdirfd, newpath, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd != -1) {
      if (write(fd, "race\n", 5) != 5) perror("fault_shim: write");
      close(fd);
      if (getenv("ZORVANE_FAULT_WITNESS") != NULL) {
        /* A second file says the other program did get the name, whatever became of it. */
        char witness[4096];
        snprintf(witness, sizeof witness, "%s.race", newpath);
        int w = openat(newdirfd, witness, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (w != -1) close(w);
      }
    }
  }
  return 0;
}

int renameat2(int olddirfd, const char* oldpath, int newdirfd, const char* newpath,
              unsigned int flags) {
  static int (*real)(int, const char*, int, const char*, unsigned int);
  if (real == NULL)
    real = (int (*)(int, const char*, int, const char*, unsigned int))Next("renameat2");
  int error =
      BeforeCall("renameat2", "ZORVANE_FAULT_RENAMEAT2", olddirfd, oldpath, newdirfd, newpath);
  if (error != 0) {
    errno = error;
    return -1;
  }
  return real(olddirfd, oldpath, newdirfd, newpath, flags);
}

int linkat(int olddirfd, const char* oldpath, int newdirfd, const char* newpath, int flags) {
  static int (*real)(int, const char*, int, const char*, int);
  if (real == NULL) real = (int (*)(int, const char*, int, const char*, int))Next("linkat");
  int error = BeforeCall("linkat", "ZORVANE_FAULT_LINKAT", olddirfd, oldpath, newdirfd, newpath);
  if (error != 0) {
    errno = error;
    return -1;
  }
  int result = real(olddirfd, oldpath, newdirfd, newpath, flags);
  if (result == 0) AfterCall("linkat", olddirfd, oldpath);
  return result;
}

int renameat(int olddirfd, const char* oldpath, int newdirfd, const char* newpath) {
  int error =
      BeforeCall("renameat", "ZORVANE_FAULT_RENAMEAT", olddirfd, oldpath, newdirfd, newpath);
  if (error != 0) {
    errno = error;
    return -1;
  }
  return RealRenameat(olddirfd, oldpath, newdirfd, newpath);
}

int close(int fd) {
  static int (*real)(int);
  if (real == NULL) real = (int (*)(int))Next("close");
  int result = real(fd);
  if (getenv("ZORVANE_FAULT_DROP_CACHES_ON_CLOSE") != NULL) {
    int saved = errno;
    int drop = open("/proc/sys/vm/drop_caches", O_WRONLY | O_CLOEXEC);
    if (drop != -1) {
      if (write(drop, "2", 1) != 1) perror("fault_shim: drop_caches");
      real(drop);
    }
    errno = saved;
  }
  return result;
}

int unlinkat(int dirfd, const char* path, int flags) {
  static int failed, calls;
  const char* killAt = getenv("ZORVANE_FAULT_KILL_AT_UNLINK");
  ++calls;
  if (killAt != NULL && calls == atoi(killAt)) kill(getpid(), SIGKILL);
  int error = ErrorFromEnv("ZORVANE_FAULT_UNLINKAT");
  if (error != 0 && !failed) {
    failed = 1;
    errno = error;
    return -1;
  }
  return RealUnlinkat(dirfd, path, flags);
}
