// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/file_identity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>

namespace zorvane {

int IdentifyAt(int dirFd, const char* name, FileIdentity& id) {
  // One call gives the type, the identity and the birth time where the file system keeps one.
  struct statx st;
  if (statx(dirFd, name, AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_INO | STATX_BTIME, &st) != 0) {
    return errno;
  }
  id = FileIdentity();
  id.device = makedev(st.stx_dev_major, st.stx_dev_minor);
  id.inode = st.stx_ino;
  id.hasBirth = (st.stx_mask & STATX_BTIME) != 0;
  if (id.hasBirth) {
    id.birthSeconds = st.stx_btime.tv_sec;
    id.birthNanoseconds = st.stx_btime.tv_nsec;
  }
  id.regularFile = S_ISREG(st.stx_mode);
  id.folder = S_ISDIR(st.stx_mode);
  return 0;
}

}  // namespace zorvane
