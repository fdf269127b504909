// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A FUSE file system mounted for one test: bindfs over a folder (no RENAME_NOREPLACE, hard links
// work) or fusefat over a small FAT image (no flag, no hard links, case-insensitive). Unmounted
// when it goes away. Where FUSE cannot be used here (no /dev/fuse, not root, tool missing),
// `skipReason()` says why and nothing is mounted.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace zorvane::test {

class FuseMount {
 public:
  enum class Kind { Bindfs, Fat };

  explicit FuseMount(Kind kind) {
    if (access("/dev/fuse", R_OK | W_OK) != 0) {
      skip_ = "/dev/fuse cannot be opened here";
      return;
    }
    const char* tool = kind == Kind::Bindfs ? "bindfs" : "fusefat";
    if (std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) != 0) {
      skip_ = std::string(tool) + " is not installed (scripts/setup.sh installs it)";
      return;
    }
    std::string base = (std::filesystem::temp_directory_path() / "zorvane-fuse-XXXXXX").string();
    if (mkdtemp(base.data()) == nullptr) {
      skip_ = "no temporary folder";
      return;
    }
    base_ = base + "/";
    mountPoint_ = base_ + "mnt/";
    mkdir(mountPoint_.c_str(), 0755);
    std::string command;
    if (kind == Kind::Bindfs) {
      mkdir((base_ + "under").c_str(), 0755);
      command = "bindfs '" + base_ + "under' '" + mountPoint_ + "'";
    } else {
      command = "truncate -s 4M '" + base_ + "fat.img' && mkfs.fat '" + base_ +
                "fat.img' >/dev/null && fusefat -o rw+ '" + base_ + "fat.img' '" + mountPoint_ +
                "' >/dev/null 2>&1";
    }
    if (std::system(command.c_str()) != 0) {
      skip_ = std::string(tool) + " could not mount here";
      mountPoint_.clear();
    }
  }
  ~FuseMount() {
    if (!mountPoint_.empty()) {
      std::system(
          ("fusermount -u '" + mountPoint_ + "' 2>/dev/null || umount -l '" + mountPoint_ + "'")
              .c_str());
    }
    if (!base_.empty()) std::system(("rm -rf '" + base_ + "'").c_str());
  }
  FuseMount(const FuseMount&) = delete;
  FuseMount& operator=(const FuseMount&) = delete;

  /// Empty when mounted; otherwise why not.
  const std::string& skipReason() const { return skip_; }
  /// The mounted folder, ending with '/'.
  const std::string& path() const { return mountPoint_; }

 private:
  std::string skip_;
  std::string base_;
  std::string mountPoint_;
};

}  // namespace zorvane::test
