// SPDX-License-Identifier: GPL-3.0-or-later
// The whole road on random trees: search, check, rename through the real window, and nothing is
// lost. Every case builds a tree of colliding names, types random fields, checks random rows,
// sometimes stops the search or the rename part way, and compares the tree afterwards with what
// the run must leave: every file under its old name or its new one, with its content, nothing
// created or removed anywhere.
//
// CTest runs a small number of cases. For a long run:
//   ZORVANE_PROPERTY_CASES=5000 QT_QPA_PLATFORM=offscreen tests/reliability_property_test
// ZORVANE_PROPERTY_FIRST=N starts at case number N; a failing case prints its case number and
// replay key, and ZORVANE_PROPERTY_REPLAY=<replay key> runs that case alone.
#include <QTest>
#include <algorithm>
#include <cinttypes>
#include <cstdlib>
#include <memory>
#include <set>
#include <sstream>

#include "support/random_tree.h"
#include "support/rename_plan.h"
#include "support/window_fixture.h"
#include "support/window_steps.h"

using namespace zorvane;
using namespace zorvane::test;

namespace {

constexpr std::uint64_t kDefaultCases = 40;

struct Tally {
  std::uint64_t cases = 0, entries = 0, found = 0, checked = 0, renamed = 0, refused = 0;
  std::uint64_t stoppedSearches = 0, stoppedRenames = 0, edits = 0;
};

std::uint64_t EnvNumber(const char* name, std::uint64_t fallback) {
  const char* text = std::getenv(name);
  return text == nullptr || *text == '\0' ? fallback : std::strtoull(text, nullptr, 0);
}

std::string Hex64(std::uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%016" PRIx64, value);
  return text;
}

// The rules stated one by one, apart from PlanRename's own tree: contents kept as a whole, every
// entry the run did not get to (unchecked, or after a stop) untouched, every file it got to under
// its old name or its new one, nothing else new. `targets` are the new names, per list entry.
std::string CheckInvariants(const Snapshot& before, const Snapshot& after, const std::string& root,
                            const std::vector<std::string>& found,
                            const std::vector<std::string>& targets) {
  std::string problems;
  std::multiset<std::string> was, is;
  for (const auto& [path, node] : before) was.insert(node);
  for (const auto& [path, node] : after) is.insert(node);
  if (was != is) problems += "the contents are not the same as a whole\n";

  std::set<std::string> moving, newNames;
  for (std::size_t i = 0; i < found.size(); ++i) {
    if (targets[i].empty()) continue;
    const std::string old = found[i].substr(root.size() + 1);
    const std::string renamed = targets[i].substr(root.size() + 1);
    moving.insert(old);
    newNames.insert(renamed);
    const auto content = before.find(old);
    if (content == before.end()) continue;
    const bool atOld = after.contains(old) && after.at(old) == content->second;
    const bool atNew = after.contains(renamed) && after.at(renamed) == content->second;
    if (!atOld && !atNew) {
      problems += Printable(old) + " is neither there nor at " + Printable(renamed) + "\n";
    }
  }
  for (const auto& [path, node] : before) {
    if (moving.contains(path) || newNames.contains(path)) continue;
    if (!after.contains(path) || after.at(path) != node) {
      problems += "untouched " + Printable(path) + " changed\n";
    }
  }
  for (const auto& [path, node] : after) {
    if (!before.contains(path) && !newNames.contains(path)) {
      problems += "made out of nowhere: " + Printable(path) + "\n";
    }
  }
  return problems;
}

std::string DescribeCase(const RandomCase& c, const Snapshot& before,
                         const std::vector<std::string>& found, const std::vector<bool>& checked,
                         int stopAfter, bool stopSearch, const PlanEdit& edit) {
  std::ostringstream out;
  out << "extension \"" << c.extension << "\", prefix \"" << c.prefix << "\", subfolders "
      << c.subfolders << (stopSearch ? ", search stopped once" : "");
  if (stopAfter > 0) out << ", rename stopped after " << stopAfter << " checked file(s)";
  if (edit.toggleRow >= 0 || edit.prefix) {
    out << ", during the run after " << edit.afterProcessed << " checked file(s): ";
    if (edit.toggleRow >= 0) out << "row " << edit.toggleRow << " toggled ";
    if (edit.prefix) out << "prefix typed \"" << *edit.prefix << "\"";
  }
  out << "\ntree before:\n";
  for (const auto& [path, node] : before)
    out << "  " << Printable(path) << ": " << Printable(node) << "\n";
  out << "list (x = checked):\n";
  for (std::size_t i = 0; i < found.size(); ++i) {
    out << "  " << (i < checked.size() && checked[i] ? "x " : "  ") << Printable(found[i]) << "\n";
  }
  return out.str();
}

// Runs one case; returns what went wrong, or "" when everything held.
std::string RunCase(std::uint64_t key, Tally& tally) {
  Rng rng(key);
  ScratchFolder tree;
  const RandomCase c = BuildRandomCase(rng, tree);
  const Snapshot before = tree.snapshot();
  const std::string& root = tree.root();
  ++tally.cases;
  tally.entries += c.files;

  WindowFixture f;
  MainWindow& window = f.window();
  f.fill(QString::fromStdString(root), QString::fromStdString(c.extension), {}, c.subfolders);
  TypeText(f.child("prefixo"), QString::fromStdString(c.prefix));  // not all of it is ASCII
  WaitIdle();

  std::vector<std::string> found;
  std::vector<bool> checked;
  const bool stopSearch = rng.Chance(15);
  int stopAfter = 0;
  PlanEdit edit;
  auto fail = [&](const std::string& what) {
    return what + "\n" + DescribeCase(c, before, found, checked, stopAfter, stopSearch, edit);
  };

  if (stopSearch) {
    // Stopped at its first hand-over of events: nothing listed, nothing touched; then at once
    // a second search.
    f.search([&] { f.button("bt_parar")->click(); });
    ++tally.stoppedSearches;
    if (f.messages.texts != QStringList{"Processo de Busca Cancelado"})
      return fail("stopped search said: " + f.messages.texts.join(" | ").toStdString());
    if (!f.listed().isEmpty()) return fail("a stopped search listed files");
    WaitIdle();
    f.messages.texts.clear();
  }

  f.search();
  found = f.found();
  {
    std::vector<std::string> expected = ExpectedFound(before, root, c.extension, c.subfolders);
    std::vector<std::string> got = found;
    std::sort(expected.begin(), expected.end());
    std::sort(got.begin(), got.end());
    if (got != expected) {
      std::string missing, extra;
      std::vector<std::string> diff;
      std::set_difference(expected.begin(), expected.end(), got.begin(), got.end(),
                          std::back_inserter(diff));
      for (const std::string& p : diff) missing += " " + Printable(p);
      diff.clear();
      std::set_difference(got.begin(), got.end(), expected.begin(), expected.end(),
                          std::back_inserter(diff));
      for (const std::string& p : diff) extra += " " + Printable(p);
      return fail("the search did not list what matches; missing:" + missing + "; extra:" + extra);
    }
  }
  tally.found += found.size();
  const QString foundMessage =
      found.empty() ? QStringLiteral("Nenhum arquivo foi encontrado !")
                    : QStringLiteral("Foram encontrados %1 arquivos.").arg(found.size());
  if (f.messages.texts != QStringList{foundMessage})
    return fail("search said: " + f.messages.texts.join(" | ").toStdString());
  if (found.empty()) {
    return tree.snapshot() == before ? "" : fail("a search changed the tree");
  }

  // The user's checks: all through "Selecionar Tudo" then some taken away, or some one by one
  // (a few toggled twice).
  checked.assign(found.size(), false);
  if (rng.Chance(30)) {
    QTest::mouseClick(f.child<QCheckBox>("sel_tudo"), Qt::LeftButton);
    checked.assign(found.size(), true);
  }
  for (std::size_t i = 0; i < found.size(); ++i) {
    const unsigned toggles = rng.Chance(40) ? (rng.Chance(15) ? 2 : 1) : 0;
    for (unsigned t = 0; t < toggles; ++t) {
      f.toggle(static_cast<int>(i));
      checked[i] = !checked[i];
    }
  }
  const auto count = static_cast<std::size_t>(std::count(checked.begin(), checked.end(), true));
  if (CheckedRows(window) != checked) return fail("the list does not show the checks made");
  if (window.checkedCount() != static_cast<std::int32_t>(count))
    return fail("checked count " + std::to_string(window.checkedCount()) + ", rows checked " +
                std::to_string(count));
  tally.checked += count;
  if (count == 0) return tree.snapshot() == before ? "" : fail("checking changed the tree");

  PlanLimits limits;
  std::unique_ptr<AfterRenaming> stopper, editor;
  if (count >= 2 && rng.Chance(20)) {
    stopAfter = static_cast<int>(1 + rng.Below(count - 1));
    limits.checkedEntries = static_cast<std::size_t>(stopAfter);
    stopper = StopAfterRenaming(window, stopAfter);
    ++tally.stoppedRenames;
  }
  if (rng.Chance(20)) {
    // The settings and the list stay enabled during a run: the user checks or unchecks a row,
    // or types another prefix, and the files not yet renamed follow.
    edit.afterProcessed = 1 + rng.Below(count);
    if (rng.Chance(60)) edit.toggleRow = static_cast<int>(rng.Below(found.size()));
    if (edit.toggleRow < 0 || rng.Chance(40)) edit.prefix = RandomPrefix(rng);
    editor =
        std::make_unique<AfterRenaming>(window, static_cast<int>(edit.afterProcessed), [&f, edit] {
          if (edit.toggleRow >= 0) f.toggle(edit.toggleRow);
          if (edit.prefix) TypeText(f.child("prefixo"), QString::fromStdString(*edit.prefix));
        });
    ++tally.edits;
  }
  WaitIdle();
  f.messages.texts.clear();
  f.rename();

  const RenamePlan plan = PlanRename(before, root, found, checked, c.prefix, limits, edit);
  tally.renamed += plan.renamed;
  tally.refused += plan.failed;
  const Snapshot after = tree.snapshot();
  std::string problems = CheckInvariants(before, after, root, found, plan.targets);
  if (after != plan.after) {
    problems += "the tree is not as the run must leave it (- expected, + found):\n" +
                DescribeDifference(plan.after, after);
  }
  const QString ended =
      plan.stopped ? QStringLiteral("O processo foi interrompido !")
      : plan.failed == 0
          ? QStringLiteral("O processo foi concluído com sucesso !")
          : QStringLiteral("O processo terminou, mas %1 arquivo(s) não foram renomeados !")
                .arg(plan.failed);
  if (f.messages.texts != QStringList{ended}) {
    problems += "the run said \"" + f.messages.texts.join(" | ").toStdString() + "\", expected \"" +
                ended.toStdString() + "\"\n";
  }
  if (window.runState() != RunState::Idle) problems += "the window is not idle after the run\n";
  return problems.empty() ? "" : fail(problems);
}

}  // namespace

class ReliabilityPropertyTest : public QObject {
  Q_OBJECT
 private slots:
  void wholeRoadLosesNothing();
};

void ReliabilityPropertyTest::wholeRoadLosesNothing() {
  std::vector<std::pair<std::string, std::uint64_t>> runs;  // (what, replay key)
  if (const char* replay = std::getenv("ZORVANE_PROPERTY_REPLAY"); replay && *replay) {
    runs.emplace_back("replayed case", std::strtoull(replay, nullptr, 0));
  } else {
    const std::uint64_t first = EnvNumber("ZORVANE_PROPERTY_FIRST", 0);
    const std::uint64_t cases = EnvNumber("ZORVANE_PROPERTY_CASES", kDefaultCases);
    for (std::uint64_t n = first; n < first + cases; ++n) {
      runs.emplace_back("case number " + std::to_string(n), ReplayKeyOfCase(n));
    }
  }
  Tally tally;
  std::size_t failures = 0;
  for (const auto& [what, key] : runs) {
    const std::string problems = RunCase(key, tally);
    if (problems.empty()) continue;
    // Every failing case is told (the first few in full), then the test fails once.
    if (++failures <= 5) {
      qWarning().noquote() << QString::fromStdString(what + " (replay key " + Hex64(key) +
                                                     ", ZORVANE_PROPERTY_REPLAY=" + Hex64(key) +
                                                     ") failed:\n" + problems);
    } else {
      qWarning().noquote() << QString::fromStdString(what + " (replay key " + Hex64(key) +
                                                     ") failed");
    }
  }
  qInfo().noquote() << QStringLiteral(
                           "%1 cases: %2 entries made, %3 listed, %4 checked, %5 renamed, %6 "
                           "renames refused (name taken or too long), %7 searches and %8 renames "
                           "stopped, %9 runs changed by the user part way")
                           .arg(tally.cases)
                           .arg(tally.entries)
                           .arg(tally.found)
                           .arg(tally.checked)
                           .arg(tally.renamed)
                           .arg(tally.refused)
                           .arg(tally.stoppedSearches)
                           .arg(tally.stoppedRenames)
                           .arg(tally.edits);
  QVERIFY2(failures == 0,
           qPrintable(
               QStringLiteral("%1 of %2 cases failed (see above)").arg(failures).arg(runs.size())));
}

QTEST_MAIN(ReliabilityPropertyTest)
#include "reliability_property_test.moc"
