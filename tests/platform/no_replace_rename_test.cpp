// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/no_replace_rename.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/rename_errors.h"
#include "support/fuse_mount.h"
#include "support/scratch_folder.h"
#include "support/turkish_locale.h"

extern char** environ;

namespace zorvane {
namespace {

using test::Snapshot;

// A fresh scratch folder; `dir` is its path with a trailing '/', `fd` a handle on it.
class NoReplaceRenameTest : public ::testing::Test {
 protected:
  void Write(const std::string& name, const std::string& content) {
    ASSERT_FALSE(tree.exists(name)) << name;
    tree.file(name, content);
  }
  void MakeFolder(const std::string& name) { ASSERT_EQ(mkdirat(fd, name.c_str(), 0755), 0); }
  Snapshot List() const { return tree.snapshot(); }

  test::ScratchFolder tree;
  const std::string dir = tree.root() + "/";
  const int fd = tree.fd();
  NoReplaceRename renamer;
};

TEST_F(NoReplaceRenameTest, RenamesToAFreeNameKeepingTheContent) {
  Write("IMG_0231.JPG", "picture");
  EXPECT_EQ(renamer.rename(dir + "IMG_0231.JPG", dir + "ferias07.JPG"), 0);
  EXPECT_EQ(List(), (Snapshot{{"ferias07.JPG", "f:picture"}}));
}

// Nothing moves, but a file that vanished or became a folder is not called renamed.
TEST_F(NoReplaceRenameTest, SameNameSucceedsOnlyWhileAFileIsThere) {
  Write("a.jpg", "A");
  MakeFolder("f.jpg");
  EXPECT_EQ(renamer.rename(dir + "a.jpg", dir + "a.jpg"), 0);
  EXPECT_EQ(renamer.rename(dir + "gone.jpg", dir + "gone.jpg"), ENOENT);
  EXPECT_EQ(renamer.rename(dir + "f.jpg", dir + "f.jpg"), EISDIR);
  EXPECT_EQ(List(), (Snapshot{{"a.jpg", "f:A"}, {"f.jpg", "d"}}));
}

TEST_F(NoReplaceRenameTest, GivesTheIdentityOfTheRenamedFile) {
  Write("a.jpg", "A");
  struct stat before;
  ASSERT_EQ(fstatat(fd, "a.jpg", &before, 0), 0);
  FileIdentity renamed, identified;
  ASSERT_EQ(renamer.rename(dir + "a.jpg", dir + "b.jpg", renamed), 0);
  EXPECT_EQ(renamed.inode, before.st_ino);
  EXPECT_EQ(renamed.device, before.st_dev);
  EXPECT_TRUE(renamed.regularFile);
  ASSERT_EQ(renamer.identify(dir + "b.jpg", identified), 0);
  EXPECT_TRUE(identified.sameFileAs(renamed));
  EXPECT_EQ(renamer.identify(dir + "a.jpg", identified), ENOENT);
}

TEST_F(NoReplaceRenameTest, TakenNameIsRefusedAndBothAreKept) {
  Write("a.jpg", "A");
  Write("b.jpg", "B");
  ASSERT_EQ(symlinkat("nowhere", fd, "dangling.jpg"), 0);
  MakeFolder("folder.jpg");
  const Snapshot before = List();
  for (const char* taken : {"b.jpg", "dangling.jpg", "folder.jpg"}) {
    EXPECT_EQ(renamer.rename(dir + "a.jpg", dir + taken), EEXIST) << taken;
  }
  EXPECT_EQ(List(), before);
}

TEST_F(NoReplaceRenameTest, TargetOutsideTheFolderOrBadNameIsRefused) {
  MakeFolder("a");
  MakeFolder("a/sub");
  MakeFolder("b");
  Write("a/x.jpg", "X");
  const Snapshot before = List();
  const std::string source = dir + "a/x.jpg";
  const struct {
    std::string target;
    int error;
  } cases[] = {
      {dir + "b/y.jpg", EXDEV},       // another folder
      {dir + "a/sub/y.jpg", EXDEV},   // an existing subfolder: renameat2 would move it there
      {dir + "a/../a/y.jpg", EXDEV},  // the same folder spelt differently is refused all the same
      {dir + "a//y.jpg", EXDEV},      // likewise
      {"y.jpg", EXDEV},               // no folder at all
      {dir + "y.jpg", EXDEV},         // the parent
      {dir + "a/", EINVAL},           // empty name
      {dir + "a/.", EINVAL},
      {dir + "a/..", EINVAL},
      {dir + std::string("a/y\0.jpg", 8), EINVAL},  // would be cut short at the NUL
  };
  for (const auto& c : cases) {
    EXPECT_EQ(renamer.rename(source, c.target), c.error) << c.target;
  }
  EXPECT_EQ(renamer.rename(dir + "a/", dir + "a/y.jpg"), EINVAL);
  EXPECT_EQ(List(), before);
}

TEST_F(NoReplaceRenameTest, MissingSourceOrFolderReportsTheSystemError) {
  Write("file", "F");
  const struct {
    std::string source;
    int error;
  } cases[] = {
      {dir + "vanished.jpg", ENOENT},
      {dir + "no-folder/a.jpg", ENOENT},
      {dir + "file/a.jpg", ENOTDIR},
  };
  for (const auto& c : cases) {
    const std::string target = c.source.substr(0, c.source.rfind('/') + 1) + "new.jpg";
    EXPECT_EQ(renamer.rename(c.source, target), c.error) << c.source;
  }
  EXPECT_EQ(List(), (Snapshot{{"file", "f:F"}}));
}

TEST_F(NoReplaceRenameTest, NamesAreBytesNotText) {
  const std::string latin1 = "f\xe9rias.jpg";       // not valid UTF-8
  const std::string broken = "f\xff\xfe\x80s.jpg";  // nor this
  Write(latin1, "A");
  EXPECT_EQ(renamer.rename(dir + latin1, dir + broken), 0);
  EXPECT_EQ(List(), (Snapshot{{broken, "f:A"}}));
}

TEST_F(NoReplaceRenameTest, NameLengthLimit) {
  Write("a.jpg", "A");
  EXPECT_EQ(renamer.rename(dir + "a.jpg", dir + std::string(256, 'n')), ENAMETOOLONG);
  EXPECT_EQ(List(), (Snapshot{{"a.jpg", "f:A"}}));
  EXPECT_EQ(renamer.rename(dir + "a.jpg", dir + std::string(255, 'n')), 0);
  EXPECT_EQ(List(), (Snapshot{{std::string(255, 'n'), "f:A"}}));
}

TEST_F(NoReplaceRenameTest, RenamesBeyondPathMax) {
  const std::string component(200, 'd');
  std::string relative;
  while ((dir + relative).size() <= 5000) relative += component + "/";
  const std::string deep = dir + relative;
  Write(relative + "a.jpg", "A");
  Write(relative + "b.jpg", "B");
  EXPECT_EQ(renamer.rename(deep + "a.jpg", deep + "foto1.jpg"), 0);
  EXPECT_EQ(renamer.rename(deep + "b.jpg", deep + "foto1.jpg"), EEXIST);
  EXPECT_EQ(tree.snapshot(relative), (Snapshot{{"foto1.jpg", "f:A"}, {"b.jpg", "f:B"}}));
}

TEST_F(NoReplaceRenameTest, RunAcrossFoldersKeepsEachFileInItsFolder) {
  MakeFolder("f");
  MakeFolder("f/sub");
  for (const char* folder : {"f/", "f/sub/"}) {
    Write(std::string(folder) + "a.jpg", std::string(folder) + "A");
    Write(std::string(folder) + "b.jpg", std::string(folder) + "B");
  }
  const std::string f = dir + "f/", sub = dir + "f/sub/";
  EXPECT_EQ(renamer.rename(f + "a.jpg", f + "foto1.jpg"), 0);
  EXPECT_EQ(renamer.rename(sub + "a.jpg", sub + "foto2.jpg"), 0);
  EXPECT_EQ(renamer.rename(sub + "b.jpg", sub + "foto3.jpg"), 0);
  EXPECT_EQ(renamer.rename(f + "b.jpg", f + "foto4.jpg"), 0);
  EXPECT_EQ(List(), (Snapshot{{"f", "d"},
                              {"f/foto1.jpg", "f:f/A"},
                              {"f/foto4.jpg", "f:f/B"},
                              {"f/sub", "d"},
                              {"f/sub/foto2.jpg", "f:f/sub/A"},
                              {"f/sub/foto3.jpg", "f:f/sub/B"}}));
}

// The search walked one folder; the rename must not follow its path to another: a folder moved
// away and another made at its path, or a symbolic link to a folder outside the tree.
TEST_F(NoReplaceRenameTest, FolderReplacedSinceTheSearchIsRefused) {
  MakeFolder("outside");
  Write("outside/b.jpg", "outside B");
  for (const bool byLink : {false, true}) {
    SCOPED_TRACE(byLink ? "symbolic link" : "another folder");
    MakeFolder("f");
    Write("f/a.jpg", "A");
    Write("f/b.jpg", "B");
    struct stat st;
    ASSERT_EQ(fstatat(fd, "f", &st, 0), 0);
    renamer.expectFolder(dir + "f/", {st.st_dev, st.st_ino});
    EXPECT_EQ(renamer.rename(dir + "f/a.jpg", dir + "f/foto1.jpg"), 0);
    ASSERT_EQ(renameat(fd, "f", fd, "moved"), 0);
    if (byLink) {
      ASSERT_EQ(symlinkat("outside", fd, "f"), 0);
    } else {
      MakeFolder("f");
      Write("f/b.jpg", "new B");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(150));  // past the handle's reuse
    EXPECT_EQ(renamer.rename(dir + "f/b.jpg", dir + "f/foto2.jpg"), kFolderChangedSinceSearch);
    const Snapshot after = List();
    EXPECT_EQ(after.count("moved/foto1.jpg"), 1u);
    EXPECT_EQ(after.at("moved/b.jpg"), "f:B");
    EXPECT_EQ(after.at("outside/b.jpg"), "f:outside B");
    EXPECT_EQ(after.count("f/foto2.jpg") + after.count("outside/foto2.jpg"), 0u);
    ASSERT_TRUE(tree.remove("f"));
    ASSERT_TRUE(tree.remove("moved"));
    renamer.forgetExpectedFolders();
  }
}

TEST_F(NoReplaceRenameTest, BareNamesAreInTheCurrentFolder) {
  Write("a.jpg", "A");
  const std::filesystem::path saved = std::filesystem::current_path();
  ASSERT_EQ(fchdir(fd), 0);
  const int result = renamer.rename("a.jpg", "b.jpg");
  std::filesystem::current_path(saved);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(List(), (Snapshot{{"b.jpg", "f:A"}}));
}

// The probe program runs the component under the fault shim (see tests/support/fault_shim.c).
struct ProbeRun {
  std::string output;  // one result per rename
  int signal = 0;      // the signal that ended the probe, if any
};

ProbeRun RunProbe(const std::vector<std::string>& faults, const std::vector<std::string>& paths) {
  std::vector<std::string> env = {std::string("LD_PRELOAD=") + ZORVANE_FAULT_SHIM,
                                  // an ASan build would refuse a library loaded before its runtime
                                  "ASAN_OPTIONS=verify_asan_link_order=0"};
  for (char** e = environ; *e; ++e) {
    if (std::strncmp(*e, "LD_PRELOAD=", 11) != 0 && std::strncmp(*e, "ZORVANE_FAULT_", 14) != 0 &&
        std::strncmp(*e, "ASAN_OPTIONS=", 13) != 0) {
      env.push_back(*e);
    }
  }
  env.insert(env.end(), faults.begin(), faults.end());
  std::vector<std::string> args = {ZORVANE_RENAME_PROBE};
  args.insert(args.end(), paths.begin(), paths.end());
  auto pointers = [](std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (auto& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
  };
  std::vector<char*> envp = pointers(env), argv = pointers(args);

  ProbeRun run;
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  pid_t pid;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  if (spawned == 0) {
    char buffer[4096];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
      run.output.append(buffer, n);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  } else {
    run.output = "spawn failed: " + std::string(std::strerror(spawned));
  }
  close(pipeFds[0]);
  return run;
}

// Each case renames a.jpg ("A") to b.jpg, with b.jpg ("B") present when `taken`.
struct FaultCase {
  const char* name;
  std::vector<std::string> faults;
  bool taken;
  int error;
  Snapshot after;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class NoReplaceRenameFaultTest : public NoReplaceRenameTest,
                                 public ::testing::WithParamInterface<FaultCase> {};

TEST_P(NoReplaceRenameFaultTest, RenamesOrKeepsBothFiles) {
  const FaultCase& c = GetParam();
  Write("a.jpg", "A");
  if (c.taken) Write("b.jpg", "B");
  const ProbeRun run = RunProbe(c.faults, {dir + "a.jpg", dir + "b.jpg"});
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.output, std::to_string(c.error) + "\n");
  EXPECT_EQ(List(), c.after);
}

const Snapshot kRenamed = {{"b.jpg", "f:A"}};
const Snapshot kUntouched = {{"a.jpg", "f:A"}};
const Snapshot kBothKept = {{"a.jpg", "f:A"}, {"b.jpg", "f:B"}};
const Snapshot kRaceWinnerKept = {{"a.jpg", "f:A"}, {"b.jpg", "f:race\n"}};
const std::string kNoFlag = "ZORVANE_FAULT_RENAMEAT2=einval";

INSTANTIATE_TEST_SUITE_P(
    UnderFaultShim, NoReplaceRenameFaultTest,
    ::testing::Values(
        FaultCase{"NoFaults", {}, false, 0, kRenamed},
        FaultCase{"FlagRefusedLinkAndUnlink", {kNoFlag}, false, 0, kRenamed},
        FaultCase{
            "FlagUnknownLinkAndUnlink", {"ZORVANE_FAULT_RENAMEAT2=enosys"}, false, 0, kRenamed},
        FaultCase{"FlagRefusedNameTaken", {kNoFlag}, true, EEXIST, kBothKept},
        FaultCase{"FlagRefusedNameTakenBeforeLink",
                  {kNoFlag, "ZORVANE_FAULT_CREATE_TARGET=linkat"},
                  false,
                  EEXIST,
                  kRaceWinnerKept},
        FaultCase{"FlagRefusedOldNameCannotGo",
                  {kNoFlag, "ZORVANE_FAULT_UNLINKAT=ebusy"},
                  false,
                  EBUSY,
                  kUntouched},
        FaultCase{"FlagAndLinkRefusedCheckAndRename",
                  {kNoFlag, "ZORVANE_FAULT_LINKAT=eperm"},
                  false,
                  0,
                  kRenamed},
        FaultCase{"FlagAndLinkUnsupportedCheckAndRename",
                  {kNoFlag, "ZORVANE_FAULT_LINKAT=eopnotsupp"},
                  false,
                  0,
                  kRenamed},
        FaultCase{"FlagAndLinkRefusedNameTaken",
                  {kNoFlag, "ZORVANE_FAULT_LINKAT=eperm"},
                  true,
                  EEXIST,
                  kBothKept},
        // Without hard links the new name is reserved first: another program's exclusive
        // create is refused, and a failed rename takes the empty reservation away again.
        FaultCase{"FlagAndLinkRefusedNameReservedAgainstOthers",
                  {kNoFlag, "ZORVANE_FAULT_LINKAT=eperm", "ZORVANE_FAULT_CREATE_TARGET=renameat",
                   "ZORVANE_FAULT_WITNESS=1"},
                  false,
                  0,
                  kRenamed},
        FaultCase{"FlagAndLinkRefusedSourceVanishesNoReservationLeft",
                  {kNoFlag, "ZORVANE_FAULT_LINKAT=eperm", "ZORVANE_FAULT_UNLINK_SOURCE=renameat"},
                  false,
                  ENOENT,
                  {}},
        FaultCase{"LinkDeniedIsNoReasonForAPlainRename",
                  {kNoFlag, "ZORVANE_FAULT_LINKAT=eacces"},
                  false,
                  EACCES,
                  kUntouched},
        FaultCase{"NameTakenJustBeforeRename",
                  {"ZORVANE_FAULT_CREATE_TARGET=renameat2"},
                  false,
                  EEXIST,
                  kRaceWinnerKept},
        // An editor saves a new version over the old name between the hard link and the removal
        // of the old name: the new version stays at the old name, the link to the version it
        // replaced goes, and the file counts as not renamed.
        FaultCase{"FlagRefusedNewVersionSavedDuringTheRename",
                  {kNoFlag, "ZORVANE_FAULT_RESAVE_SOURCE=linkat"},
                  false,
                  kFileChangedDuringRename,
                  {{"a.jpg", "f:new version\n"}}},
        // A folder put at the listed name after the search is moved back at once.
        FaultCase{"FolderPutAtTheNameJustBeforeTheRename",
                  {"ZORVANE_FAULT_FOLDER_AT_SOURCE=renameat2"},
                  false,
                  EISDIR,
                  {{"a.jpg", "d"}, {"a.jpg/inside", "f:"}}},
        FaultCase{"SourceVanishesJustBeforeRename",
                  {"ZORVANE_FAULT_UNLINK_SOURCE=1"},
                  false,
                  ENOENT,
                  {}}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

TEST_F(NoReplaceRenameTest, FlagAndLinkRefusedDanglingLinkCountsAsTaken) {
  Write("a.jpg", "A");
  ASSERT_EQ(symlinkat("nowhere", fd, "b.jpg"), 0);
  const ProbeRun run =
      RunProbe({kNoFlag, "ZORVANE_FAULT_LINKAT=eperm"}, {dir + "a.jpg", dir + "b.jpg"});
  EXPECT_EQ(run.output, std::to_string(EEXIST) + "\n");
  EXPECT_EQ(List(), (Snapshot{{"a.jpg", "f:A"}, {"b.jpg", "l:nowhere"}}));
}

// Only files are renamed: a folder found at a listed file's name stays as it is.
TEST_F(NoReplaceRenameTest, AFolderAtTheNameIsNotRenamed) {
  ASSERT_EQ(mkdirat(fd, "a.jpg", 0755), 0);
  NoReplaceRename op;
  EXPECT_EQ(op.rename(dir + "a.jpg", dir + "b.jpg"), EISDIR);
  struct stat st;
  EXPECT_EQ(fstatat(fd, "a.jpg", &st, 0), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_NE(fstatat(fd, "b.jpg", &st, 0), 0);
}

// On FAT through FUSE (no RENAME_NOREPLACE, no hard links) the new name is reserved with an empty
// placeholder. The driver hands out a new inode number once the kernel forgets the file, as it
// does under memory pressure: the shim makes it forget after every close().
TEST_F(NoReplaceRenameTest, PlaceholderOnFatHoldsWhenTheKernelForgetsInodes) {
  test::FuseMount fat(test::FuseMount::Kind::Fat);
  if (!fat.skipReason().empty()) GTEST_SKIP() << fat.skipReason();
  if (access("/proc/sys/vm/drop_caches", W_OK) != 0) GTEST_SKIP() << "needs root";
  test::ScratchFolder onFat(fat.path());
  const std::string folder = onFat.root() + "/";
  onFat.file("IMG_1.JPG", "A");
  onFat.file("IMG_2.JPG", "B");
  const ProbeRun run = RunProbe(
      {"ZORVANE_FAULT_DROP_CACHES_ON_CLOSE=1"},
      {folder + "IMG_1.JPG", folder + "ferias1.JPG", folder + "IMG_2.JPG", folder + "IMG_1.JPG"});
  EXPECT_EQ(run.output, "0\n0\n");
  EXPECT_EQ(onFat.snapshot(), (Snapshot{{"ferias1.JPG", "f:A"}, {"IMG_1.JPG", "f:B"}}));
}

// FUSE FAT drivers give every name looked up an inode number of its own: two names of one file
// that differ in ASCII letter case are told by the folder's listing, under any locale's rules.
class NoReplaceRenameTurkishTest : public test::TurkishLocaleTest {};

TEST_F(NoReplaceRenameTurkishTest, NamesInAnotherCaseOnFatAreOneFile) {
  test::FuseMount fat(test::FuseMount::Kind::Fat);
  if (!fat.skipReason().empty()) GTEST_SKIP() << fat.skipReason();
  test::ScratchFolder onFat(fat.path());
  const std::string folder = onFat.root() + "/";
  onFat.file("IMG_1.JPG", "A");
  onFat.file("OTHER.JPG", "B");
  NoReplaceRename renamer;
  EXPECT_TRUE(renamer.sameFile(folder + "IMG_1.JPG", folder + "img_1.JPG"));
  EXPECT_TRUE(renamer.sameFile(folder + "IMG_1.JPG", folder + "Img_1.jpg"));
  EXPECT_FALSE(renamer.sameFile(folder + "IMG_1.JPG", folder + "OTHER.JPG"));
}

// The shim's crash switch, which later crash tests rely on: what was done before stays done.
TEST_F(NoReplaceRenameTest, ShimKillsTheProbeBeforeTheChosenCall) {
  Write("a.jpg", "A");
  Write("b.jpg", "B");
  const ProbeRun run = RunProbe({"ZORVANE_FAULT_KILL_AT=2"}, {dir + "a.jpg", dir + "foto1.jpg",
                                                              dir + "b.jpg", dir + "foto2.jpg"});
  EXPECT_EQ(run.signal, SIGKILL);
  EXPECT_EQ(run.output, "0\n");
  EXPECT_EQ(List(), (Snapshot{{"foto1.jpg", "f:A"}, {"b.jpg", "f:B"}}));
}

}  // namespace
}  // namespace zorvane
