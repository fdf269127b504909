// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/rename_run_plan.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include "core/target_name.h"
#include "fake_rename_disk.h"

namespace zorvane {
namespace {

using Outcome = RenameRunPlan::Outcome;
using Listing = std::map<std::string, std::string>;

// The folder prefix is three characters long, and Folder and the first test below cut it off again
// with substr(3). Changing the prefix means changing both.
std::string P(const std::string& name) { return "/f/" + name; }

// Name -> content of everything in the fake's folder /f/.
Listing Folder(const FakeRenameDisk& disk) {
  Listing listing;
  for (const auto& [path, content] : disk.files()) listing[path.substr(3)] = content;
  return listing;
}

// Each file holds its own name, so that a listing shows where every file went.
std::vector<std::string> AddFiles(FakeRenameDisk& disk, const std::vector<std::string>& names) {
  // The paths come back in the order of the names, so index i means the same entry in the names,
  // the sources, the targets and plan.outcome(i).
  std::vector<std::string> paths;
  for (const std::string& name : names) {
    disk.add(P(name), name);
    paths.push_back(P(name));
  }
  return paths;
}

// As the window drives it: each checked entry (a non-empty target) in list order, then the
// postponed files one at a time.
void RunAll(RenameRunPlan& plan, const std::vector<std::string>& targets) {
  // An empty target is skipped but still uses up its index, so the entries after it keep their
  // place in the list.
  for (std::size_t i = 0; i < targets.size(); ++i) {
    if (!targets[i].empty()) plan.renameEntry(i, targets[i]);
  }
  // The work happens in the condition: a call takes one step, such as setting the first file of a
  // ring aside, and returns false once nothing is left to do. The body stays empty.
  while (plan.renameNextPostponed()) {
  }
}

struct Expected {
  Outcome outcome;
  // The index of the entry whose old name this one takes: for the ring a to b, b to c, c to a the
  // values are 1, 2 and 0. Zero also stands where no other entry is involved, so it has to be read
  // together with the outcome. A failed entry is expected to have 0 here even if it had been
  // waiting for another.
  std::size_t other = 0;
  int error = 0;
};

void ExpectOutcomes(const RenameRunPlan& plan, const std::vector<Expected>& expected) {
  // The length of the expected list sets how many entries are compared, so a table row that is too
  // short leaves the rest of its entries unchecked.
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const RenameRunPlan::EntryOutcome got = plan.outcome(i);
    EXPECT_EQ(got.outcome, expected[i].outcome) << "entry " << i;
    EXPECT_EQ(got.other, expected[i].other) << "entry " << i;
    EXPECT_EQ(got.error, expected[i].error) << "entry " << i;
  }
}

// The failures as (entry, error), in order.
std::vector<std::pair<std::size_t, int>> Failures(const RenameRunPlan& plan) {
  // The order is that of the failures, not of the list: when b cannot move and a was waiting for
  // it, the result is entry 1, then entry 0. The leftAt of a failure is dropped here, so tests
  // that care about it look at plan.failures() themselves.
  std::vector<std::pair<std::size_t, int>> failures;
  for (const RenameRunPlan::Failure& f : plan.failures()) failures.emplace_back(f.entry, f.error);
  return failures;
}

// The temporary name is the whole old name, the marker with its number, and the last extension
// once more, so the file keeps its type while it is set aside. Of "a.tar.gz" just ".gz" is
// repeated, and a name without an extension ends at the number.
TEST(TemporaryName, Forms) {
  EXPECT_EQ(TemporaryName("ferias01.JPG", 1), "ferias01.JPG.zorvane-1.JPG");
  EXPECT_EQ(TemporaryName("LEIAME", 12), "LEIAME.zorvane-12");
  EXPECT_EQ(TemporaryName(".bashrc", 1), "_.bashrc.zorvane-1.bashrc");  // stays visible
  EXPECT_EQ(TemporaryName("a.tar.gz", 2), "a.tar.gz.zorvane-2.gz");
}

TEST(TemporaryName, LongNamesAreShortenedToFit) {
  const std::string longName = std::string(251, 'x') + ".jpg";  // 255 bytes
  const std::string shortened = TemporaryName(longName, 7);
  EXPECT_EQ(shortened.size(), 255u);
  // The marker ".zorvane-7" takes 10 bytes and ".jpg" takes 4, which leaves 255 - 14 = 241 bytes
  // for the start of the old name. The cut falls among the x's, so the old ".jpg" in the middle is
  // gone and the one at the end remains.
  EXPECT_EQ(shortened, std::string(241, 'x') + ".zorvane-7.jpg");

  // 'é' is two bytes: 245 bytes would end inside one, so the cut comes a byte earlier.
  std::string accents;
  for (int i = 0; i < 125; ++i) accents += "\xC3\xA9";
  // The accents alone are 250 bytes and would fit, but not with the 10 bytes of the marker. Cut at
  // 244 the result is 254 bytes, one short of the limit, and is still valid UTF-8.
  EXPECT_EQ(TemporaryName(accents, 1), accents.substr(0, 244) + ".zorvane-1");

  // An extension that alone would not fit is dropped rather than the marker.
  const std::string hugeExtension = "a." + std::string(252, 'e');
  // The extension is 253 bytes with its dot, and 263 with the marker. The checks below fix the
  // limit, the start and the end of the result but leave its exact length open.
  const std::string noExtension = TemporaryName(hugeExtension, 1);
  EXPECT_LE(noExtension.size(), 255u);
  EXPECT_TRUE(noExtension.ends_with(".zorvane-1")) << noExtension;
  EXPECT_TRUE(noExtension.starts_with("a.eee")) << noExtension;
}

// The thirteen photos: a new DSC_0001.JPG sorts first and takes ferias01.JPG, which every file
// of the old series holds for the next.
TEST(RenameRunPlan, NewFileAheadOfANumberedSeries) {
  FakeRenameDisk disk;
  std::vector<std::string> names = {"DSC_0001.JPG"};
  // Numbered out of 12, the old series has two digits, just as the new one numbered out of 13.
  // That is why the names meet: ferias01.JPG must become ferias02.JPG, which is still in use. With
  // a different width nothing would collide.
  for (int k = 1; k <= 12; ++k) names.push_back(TargetName("ferias.JPG", "ferias", k, 12));
  const std::vector<std::string> sources = AddFiles(disk, names);
  std::vector<FileIdentity> identities;
  // The identities have to be read before the run, because afterwards most of these paths hold a
  // different file.
  for (const std::string& path : sources) identities.push_back(disk.identity(path));

  RenameRunPlan plan(disk, sources, [](std::size_t) { return true; });
  std::vector<std::string> targets;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    targets.push_back(TargetName(sources[i], "ferias", static_cast<std::int64_t>(i) + 1, 13));
  }
  RunAll(plan, targets);

  Listing expected;
  for (std::size_t i = 0; i < names.size(); ++i) {
    expected[targets[i].substr(3)] = names[i];
    EXPECT_TRUE(disk.identity(targets[i]).sameFileAs(identities[i])) << targets[i];
  }
  EXPECT_EQ(Folder(disk), expected);
  EXPECT_TRUE(plan.failures().empty());
  std::vector<Expected> outcomes;
  // Entry 0 wants ferias01.JPG, held by entry 1, and so on up to entry 11, which wants
  // ferias12.JPG from entry 12. The last entry wants ferias13.JPG, which is free, and so goes
  // through at its own turn.
  for (std::size_t i = 0; i < 12; ++i) outcomes.push_back({Outcome::AfterEntry, i + 1});
  outcomes.push_back({Outcome::Renamed});
  ExpectOutcomes(plan, outcomes);
  // Twelve refusals, thirteen renames, and not one look at the disk beyond them.
  EXPECT_EQ(disk.renames, 25);
  // The undo record below still holds the identity of the files, so it must come with the rename
  // itself and not from a separate look. The test's own calls to disk.identity() are not counted
  // here.
  EXPECT_EQ(disk.identifies, 0);

  // The record follows the renames as they happened: the end of the series first.
  const UndoRecord& record = plan.undoRecord();
  ASSERT_EQ(record.size(), 13u);
  // This order lets the record be walked from the back: ferias01.JPG returns to DSC_0001.JPG
  // first, which frees ferias01.JPG for the file after it. From the front, ferias12.JPG would
  // still be taken.
  EXPECT_EQ(record[0].oldName, "ferias12.JPG");
  EXPECT_EQ(record[0].newName, "ferias13.JPG");
  EXPECT_EQ(record[12].oldName, "DSC_0001.JPG");
  EXPECT_EQ(record[12].newName, "ferias01.JPG");
  EXPECT_EQ(record[12].folder, "/f/");
  EXPECT_TRUE(record[12].identity.sameFileAs(identities[0]));
}

// The plan tries the rename straight away and deals with a taken name when the disk refuses it. A
// check before each rename would double the cost of a large folder and show up in these counts.
TEST(RenameRunPlan, NamesThatDoNotCollideCostOneRenameEach) {
  FakeRenameDisk disk;
  std::vector<std::string> names, targets;
  for (int k = 0; k < 1000; ++k) names.push_back("IMG_" + std::to_string(k) + ".jpg");
  const std::vector<std::string> sources = AddFiles(disk, names);
  for (int k = 0; k < 1000; ++k) targets.push_back(TargetName(sources[k], "f", k + 1, 1000));
  RenameRunPlan plan(disk, sources, [](std::size_t) { return true; });
  RunAll(plan, targets);
  EXPECT_EQ(disk.renames, 1000);
  EXPECT_EQ(disk.identifies, 0);
  EXPECT_EQ(plan.undoRecord().size(), 1000u);
  EXPECT_EQ(Folder(disk).count("f0001.jpg"), 1u);
}

struct CollisionCase {
  const char* name;
  // Makes the fake disk treat names that differ in case as one, so that "p1.jpg" is refused while
  // "P1.JPG" exists.
  bool ignoresCase;
  std::vector<std::string> files;      // the list, in order; each file holds its name
  std::vector<std::string> outsiders;  // other files in the folder
  std::vector<std::string> targets;    // new names; "" for an unchecked entry
  Listing after;                       // name -> content once the run is over
  std::vector<Expected> outcomes;
  std::vector<std::pair<std::size_t, int>> failures;
};

TEST(RenameRunPlan, NamesTakenWithinTheRun) {
  // A ring is opened by moving one file to a temporary name. In the swap, a goes to a.zorvane-1, b
  // goes to a, and a.zorvane-1 goes to b. If an outsider already has that temporary name, the swap
  // must manage with another and leave the outsider as it is. Where c also wants a, the swap still
  // completes, and c fails because a is then held by the former b.
  const CollisionCase cases[] = {
      {"chain",
       false,
       {"a", "b", "c"},
       {},
       {"b", "c", "d"},
       {{"b", "a"}, {"c", "b"}, {"d", "c"}},
       {{Outcome::AfterEntry, 1}, {Outcome::AfterEntry, 2}, {Outcome::Renamed}},
       {}},
      {"swap",
       false,
       {"a", "b"},
       {},
       {"b", "a"},
       {{"a", "b"}, {"b", "a"}},
       {{Outcome::InCycle, 1}, {Outcome::InCycle, 0}},
       {}},
      {"ring of three",
       false,
       {"a", "b", "c"},
       {},
       {"b", "c", "a"},
       {{"a", "c"}, {"b", "a"}, {"c", "b"}},
       {{Outcome::InCycle, 1}, {Outcome::InCycle, 2}, {Outcome::InCycle, 0}},
       {}},
      {"two swaps and a free name",
       false,
       {"a", "b", "c", "d", "e"},
       {},
       {"b", "a", "d", "c", "f"},
       {{"a", "b"}, {"b", "a"}, {"c", "d"}, {"d", "c"}, {"f", "e"}},
       {{Outcome::InCycle, 1},
        {Outcome::InCycle, 0},
        {Outcome::InCycle, 3},
        {Outcome::InCycle, 2},
        {Outcome::Renamed}},
       {}},
      {"temporary name taken",
       false,
       {"a.jpg", "b.jpg"},
       {"a.jpg.zorvane-1.jpg"},
       {"b.jpg", "a.jpg"},
       {{"a.jpg", "b.jpg"}, {"b.jpg", "a.jpg"}, {"a.jpg.zorvane-1.jpg", "a.jpg.zorvane-1.jpg"}},
       {{Outcome::InCycle, 1}, {Outcome::InCycle, 0}},
       {}},
      {"chain blocked by an outside file",
       false,
       {"a", "b", "c"},
       {"x"},
       {"b", "x", "d"},
       {{"a", "a"}, {"b", "b"}, {"d", "c"}, {"x", "x"}},
       {{Outcome::Failed, 0, EEXIST}, {Outcome::Failed, 0, EEXIST}, {Outcome::Renamed}},
       {{1, EEXIST}, {0, EEXIST}}},
      {"held by an unchecked entry",
       false,
       {"a", "b"},
       {},
       {"b", ""},
       {{"a", "a"}, {"b", "b"}},
       {{Outcome::Failed, 0, EEXIST}, {Outcome::NotDone}},
       {{0, EEXIST}}},
      {"two entries for one name, one of them in a swap",
       false,
       {"a", "b", "c"},
       {},
       {"b", "a", "a"},
       {{"a", "b"}, {"b", "a"}, {"c", "c"}},
       {{Outcome::InCycle, 1}, {Outcome::InCycle, 0}, {Outcome::Failed, 0, EEXIST}},
       {{2, EEXIST}}},
      {"prefix changed after a file was postponed: it keeps its number",
       false,
       {"x", "a1"},
       {},
       {"a1", "b2"},
       {{"a1", "x"}, {"b2", "a1"}},
       {{Outcome::AfterEntry, 1}, {Outcome::Renamed}},
       {}},
      {"already named so", false, {"a"}, {}, {"a"}, {{"a", "a"}}, {{Outcome::Renamed}}, {}},
      {"case only, case-insensitive",
       true,
       {"FERIAS1.JPG", "FERIAS2.JPG"},
       {},
       {"ferias1.JPG", "ferias2.JPG"},
       {{"ferias1.JPG", "FERIAS1.JPG"}, {"ferias2.JPG", "FERIAS2.JPG"}},
       {{Outcome::CaseOnly}, {Outcome::CaseOnly}},
       {}},
      {"new file ahead of a series in other case, case-insensitive",
       true,
       {"DSC.JPG", "FERIAS1.JPG", "FERIAS2.JPG"},
       {},
       {"ferias1.JPG", "ferias2.JPG", "ferias3.JPG"},
       {{"ferias1.JPG", "DSC.JPG"}, {"ferias2.JPG", "FERIAS1.JPG"}, {"ferias3.JPG", "FERIAS2.JPG"}},
       {{Outcome::AfterEntry, 1}, {Outcome::AfterEntry, 2}, {Outcome::Renamed}},
       {}},
      {"swap in other case, case-insensitive",
       true,
       {"A.jpg", "B.jpg"},
       {},
       {"b.jpg", "a.jpg"},
       {{"a.jpg", "B.jpg"}, {"b.jpg", "A.jpg"}},
       {{Outcome::InCycle, 1}, {Outcome::InCycle, 0}},
       {}},
      {"outside file in other case, case-insensitive",
       true,
       {"a.jpg"},
       {"P1.JPG"},
       {"p1.jpg"},
       {{"a.jpg", "a.jpg"}, {"P1.JPG", "P1.JPG"}},
       {{Outcome::Failed, 0, EEXIST}},
       {{0, EEXIST}}},
  };
  for (const CollisionCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeRenameDisk disk(c.ignoresCase);
    const std::vector<std::string> sources = AddFiles(disk, c.files);
    // The outsiders are on the disk but not in the sources, so no entry of the plan will free
    // their names and waiting for them would be pointless.
    for (const std::string& name : c.outsiders) disk.add(P(name), name);
    std::vector<std::string> targets;
    // An unchecked entry must stay an empty string here. With the folder put in front it would
    // become "/f/", and both RunAll and the checked test below would take it for a real target.
    for (const std::string& name : c.targets) targets.push_back(name.empty() ? "" : P(name));
    RenameRunPlan plan(disk, sources, [&](std::size_t j) { return !targets[j].empty(); });
    RunAll(plan, targets);
    EXPECT_EQ(Folder(disk), c.after);
    ExpectOutcomes(plan, c.outcomes);
    EXPECT_EQ(Failures(plan), c.failures);
    EXPECT_EQ(plan.postponedLeft(), 0u);
    std::size_t moved = 0;
    for (std::size_t i = 0; i < c.files.size(); ++i) {
      const Outcome o = plan.outcome(i).outcome;
      // Counts the files whose name really changed. An entry that already has its new name ends as
      // Renamed without a record, while a change of case counts, since the comparison is exact.
      moved += o != Outcome::Failed && o != Outcome::NotDone && c.files[i] != c.targets[i];
    }
    // A file that went through a temporary name has two renames but one record, so a swap gives 2
    // and not 3.
    EXPECT_EQ(plan.undoRecord().size(), moved);
  }
}

TEST(RenameRunPlan, HardLinkUnderTheNewNameIsLeftAlone) {
  FakeRenameDisk disk;
  const std::vector<std::string> sources = AddFiles(disk, {"a"});
  // Both names now lead to one file with one identity, which is also how two spellings of a name
  // look on a disk that ignores case. The names have to decide: a and h differ in more than case,
  // so h counts as taken.
  disk.link(P("a"), P("h"));
  RenameRunPlan plan(disk, sources, [](std::size_t) { return true; });
  RunAll(plan, {P("h")});
  EXPECT_EQ(Folder(disk), (Listing{{"a", "a"}, {"h", "a"}}));
  EXPECT_EQ(Failures(plan), (std::vector<std::pair<std::size_t, int>>{{0, EEXIST}}));
  EXPECT_EQ(disk.renames, 1);  // no detour through a temporary name for a name so different
}

// The checked state is read when it matters: a file waits only for an entry still checked.
TEST(RenameRunPlan, EntryUncheckedDuringTheRun) {
  FakeRenameDisk disk;
  const std::vector<std::string> sources = AddFiles(disk, {"a", "b", "c", "d"});
  std::vector<bool> checked = {true, true, true, false};
  // The plan gets a function and not a copy of the states, so the change made to checked further
  // down reaches it in the middle of the run.
  RenameRunPlan plan(disk, sources, [&](std::size_t j) { return checked[j]; });
  EXPECT_EQ(plan.renameEntry(0, P("b")), Outcome::Postponed);
  checked[1] = false;  // unchecked before the run reaches it: b keeps its name
  EXPECT_EQ(plan.renameEntry(2, P("d")), Outcome::Failed);  // d is not checked: fails at once
  while (plan.renameNextPostponed()) {
  }
  EXPECT_EQ(Folder(disk), (Listing{{"a", "a"}, {"b", "b"}, {"c", "c"}, {"d", "d"}}));
  // The failure of c comes first because it happened during the pass over the list. The one of a
  // is found when its turn among the postponed files comes and b, no longer checked, still holds
  // the name.
  EXPECT_EQ(Failures(plan), (std::vector<std::pair<std::size_t, int>>{{2, EEXIST}, {0, EEXIST}}));
}

struct FaultCase {
  const char* name;
  std::vector<std::string> files;
  std::vector<std::string> targets;
  // Called before a rename with its old and new path. Zero lets the rename go on, and an errno
  // value makes it fail with that error. It is given the disk so that it can change or inspect the
  // folder at that moment.
  std::function<int(FakeRenameDisk&, const std::string&, const std::string&)> fault;
  Listing after;
  std::vector<std::pair<std::size_t, int>> failures;
  std::size_t renamed;  // files in the undo record
};

TEST(RenameRunPlan, FaultsDuringThePostponedPhase) {
  const FaultCase cases[] = {
      {"a file of a chain vanishes: the one behind takes its name",
       {"a", "b", "c"},
       {"b", "c", "d"},
       [](FakeRenameDisk& disk, const std::string& from, const std::string&) {
         // By the time c moves to d, both a and b are waiting. Removing b here makes its later
         // rename to c fail with ENOENT, but its name is then free, so a can still become b and
         // two files are recorded.
         if (from == P("c")) disk.remove(P("b"));
         return 0;
       },
       {{"b", "a"}, {"d", "c"}},
       {{1, ENOENT}},
       2},
      {"a step of a ring fails: the ring is taken back",
       {"a", "b", "c"},
       {"b", "c", "a"},
       [](FakeRenameDisk& disk, const std::string& from, const std::string&) {
         FileIdentity aside;  // only once the ring is open
         // During the pass over the list b must get the ordinary EEXIST, or it would fail there
         // and no ring would form. Once a is aside, c moves to a, b is refused, and c and a have
         // to go back to their old names.
         return from == P("b") && disk.identify(P("a.zorvane-1"), aside) == 0 ? EPERM : 0;
       },
       {{"a", "a"}, {"b", "b"}, {"c", "c"}},
       {{1, EPERM}, {2, EEXIST}, {0, EEXIST}},
       0},
      {"the last step of a ring is refused: the ring is taken back",
       {"a", "b"},
       {"b", "a"},
       [](FakeRenameDisk&, const std::string& from, const std::string& to) {
         // Matches nothing but the step from the temporary name to b. The way back, a to b and
         // then the temporary name to a, stays open.
         return from.find(".zorvane-") != std::string::npos && to == P("b") ? EACCES : 0;
       },
       {{"a", "a"}, {"b", "b"}},
       {{1, EEXIST}, {0, EACCES}},
       0},
      {"a ring's first file cannot be set aside: the ring fails",
       {"a", "b"},
       {"b", "a"},
       [](FakeRenameDisk&, const std::string& from, const std::string& to) {
         return from == P("a") && to.find(".zorvane-") != std::string::npos ? EACCES : 0;
       },
       {{"a", "a"}, {"b", "b"}},
       {{0, EACCES}, {1, EEXIST}},
       0},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeRenameDisk disk;
    const std::vector<std::string> sources = AddFiles(disk, c.files);
    // Set after AddFiles and before the run, so the fault sees the attempts of the list pass too,
    // not just those of the postponed phase. That is why the faults above test for the exact step.
    disk.beforeRename = [&](const std::string& from, const std::string& to) {
      return c.fault(disk, from, to);
    };
    std::vector<std::string> targets;
    for (const std::string& name : c.targets) targets.push_back(P(name));
    RenameRunPlan plan(disk, sources, [](std::size_t) { return true; });
    RunAll(plan, targets);
    EXPECT_EQ(Folder(disk), c.after);
    EXPECT_EQ(Failures(plan), c.failures);
    // Renames that were taken back must not stay in the record: a failed ring leaves 0 entries,
    // although some of its files had moved for a while.
    EXPECT_EQ(plan.undoRecord().size(), c.renamed);
    // An empty leftAt means that the file is under its old name, or gone, and not stranded under a
    // temporary one.
    for (const RenameRunPlan::Failure& f : plan.failures()) EXPECT_EQ(f.leftAt, "");
  }
}

TEST(RenameRunPlan, DiskRefusingEverythingLeavesTheTemporaryNameReported) {
  FakeRenameDisk disk;
  const std::vector<std::string> sources = AddFiles(disk, {"a", "b"});
  RenameRunPlan plan(disk, sources, [](std::size_t) { return true; });
  plan.renameEntry(0, P("b"));
  plan.renameEntry(1, P("a"));
  ASSERT_TRUE(plan.renameNextPostponed());  // a set aside
  // The refusal starts after a was set aside. Set any earlier, it would keep a in place, and there
  // would be no temporary name to report.
  disk.beforeRename = [](const std::string&, const std::string&) { return EACCES; };
  while (plan.renameNextPostponed()) {
  }
  EXPECT_EQ(Folder(disk), (Listing{{"a.zorvane-1", "a"}, {"b", "b"}}));
  ASSERT_EQ(plan.failures().size(), 2u);
  EXPECT_EQ(plan.failures()[1].entry, 0u);
  // Neither the step forward nor the way back is possible now, so the failure has to carry the
  // full path where the file was left.
  EXPECT_EQ(plan.failures()[1].leftAt, P("a.zorvane-1"));
}

// A ring of four and a swap; the stop comes right after the ring's first file was set aside.
TEST(RenameRunPlan, StopDuringThePostponedPhase) {
  const struct {
    const char* name;
    const char* failingSource;  // a step that fails while settling; "" for none
    Listing after;
    std::vector<std::pair<std::size_t, int>> failures;
    std::size_t left;  // postponed files that keep their old names, not failed
  } cases[] = {
      {"the ring is finished",
       "",
       {{"a", "d"}, {"b", "a"}, {"c", "b"}, {"d", "c"}, {"x", "x"}, {"y", "y"}},
       {},
       2},
      {"a step fails: the ring is taken back",
       "b",
       {{"a", "a"}, {"b", "b"}, {"c", "c"}, {"d", "d"}, {"x", "x"}, {"y", "y"}},
       {{1, EPERM}, {2, EEXIST}, {3, EEXIST}, {0, EEXIST}},
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeRenameDisk disk;
    const std::vector<std::string> sources = AddFiles(disk, {"a", "b", "c", "d", "x", "y"});
    RenameRunPlan plan(disk, sources, [](std::size_t) { return true; });
    for (const auto& [i, target] : std::vector<std::pair<std::size_t, const char*>>{
             {0, "b"}, {1, "c"}, {2, "d"}, {3, "a"}, {4, "y"}, {5, "x"}}) {
      EXPECT_EQ(plan.renameEntry(i, P(target)), Outcome::Postponed);
    }
    ASSERT_TRUE(plan.renameNextPostponed());
    ASSERT_EQ(Folder(disk).count("a.zorvane-1"), 1u);  // the stop comes mid-ring
    const std::string failing = c.failingSource;
    disk.beforeRename = [&](const std::string& from, const std::string&) {
      // With "b" failing, d has moved to a and c to d before b is refused. The way back moves c, d
      // and then a, and has no rename from b, so this fault does not block it.
      return !failing.empty() && from == P(failing) ? EPERM : 0;
    };
    // Settling closes the ring that is open, forward or back, so that no file stays under a
    // temporary name, and starts no further one.
    plan.settle();
    EXPECT_EQ(Folder(disk), c.after);
    EXPECT_EQ(Failures(plan), c.failures);
    // The swap was never started: both wait, neither failed.
    EXPECT_EQ(plan.outcome(4).outcome, Outcome::Postponed);
    EXPECT_EQ(plan.outcome(5).outcome, Outcome::Postponed);
    EXPECT_EQ(plan.postponedLeft(), c.left);
  }
}

}  // namespace
}  // namespace zorvane
