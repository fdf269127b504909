// SPDX-License-Identifier: GPL-3.0-or-later
// The preview's feeding of the plan: every checked entry in list order, numbered and named as the
// run names it, with each rename told to the disk before its turn.
#include "core/rename_preview.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/simulated_disk.h"
#include "core/target_name.h"
#include "fake_rename_disk.h"
#include "support/scratch_folder.h"

namespace zorvane {
namespace {

using Pair = std::pair<std::string, std::string>;

// Records the renames it is told of ahead and those it is asked for, in one log.
class HintedDisk : public FakeRenameDisk {
 public:
  std::vector<Pair> told, asked;
  std::vector<std::size_t> toldBeforeAsked;  // for each rename asked for, how many were told

  void willRename(std::string_view from, std::string_view to) override {
    told.emplace_back(from, to);
  }
  int rename(const std::string& from, const std::string& to, FileIdentity& renamed) override {
    asked.emplace_back(from, to);
    toldBeforeAsked.push_back(told.size());
    return FakeRenameDisk::rename(from, to, renamed);
  }
};

// More checked entries than are named ahead, every third one unchecked: each checked entry is
// numbered in list order and renamed to its name, and told to the disk before its turn.
TEST(RenamePreview, NamesTheCheckedEntriesInOrderAndTellsTheDiskAhead) {
  HintedDisk disk;
  std::vector<std::string> sources;
  for (int i = 0; i < 50; ++i) {
    sources.push_back("/f/IMG_" + std::to_string(i) + ".jpg");
    disk.add(sources.back(), "");
  }
  const auto checked = [](std::size_t i) { return i % 3 != 1; };
  std::vector<Pair> expected;
  std::int64_t number = 0;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    if (checked(i)) expected.emplace_back(sources[i], TargetName(sources[i], "p", ++number, 33));
  }
  ASSERT_EQ(number, 33);

  const RenamePreview preview = PreviewRenameRun(disk, sources, checked, "p", 33);

  ASSERT_EQ(preview.entries.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    const PreviewEntry& e = preview.entries[k];
    EXPECT_EQ(sources[e.entry], expected[k].first);
    EXPECT_EQ(e.number, static_cast<std::int64_t>(k + 1));
    EXPECT_EQ(preview.target(sources, e), expected[k].second);
    EXPECT_TRUE(IsRenamed(e.outcome.outcome)) << k;
  }
  EXPECT_EQ(disk.asked, expected);
  EXPECT_EQ(disk.told, expected);
  for (std::size_t k = 0; k < disk.asked.size(); ++k) EXPECT_GT(disk.toldBeforeAsked[k], k);
}

// The preview's disk over one folder of many names, told of every rename ahead: the same answers
// as without, a new name taken by a file outside the list refused at its entry.
TEST(RenamePreview, ADiskToldAheadAnswersTheSame) {
  test::ScratchFolder tree;
  std::vector<std::string> sources;
  for (int i = 0; i < 300; ++i) {
    const std::string name = "IMG_" + std::to_string(i) + ".jpg";
    tree.file(name, "");
    sources.push_back(tree.path(name));
  }
  tree.file("r150.jpg", "");  // the new name of the 150th
  const auto all = [](std::size_t) { return true; };

  SimulatedDisk disk;
  const RenamePreview preview = PreviewRenameRun(disk, sources, all, "r", 300);

  ASSERT_EQ(preview.entries.size(), 300u);
  for (const PreviewEntry& e : preview.entries) {
    if (e.number == 150) {
      EXPECT_EQ(e.outcome.outcome, RenameRunPlan::Outcome::Failed);
      EXPECT_EQ(e.outcome.error, EEXIST);
    } else {
      EXPECT_EQ(e.outcome.outcome, RenameRunPlan::Outcome::Renamed) << e.number;
    }
  }
}

}  // namespace
}  // namespace zorvane
