// SPDX-License-Identifier: GPL-3.0-or-later
// The file list: counting the user's checks, the hint, "Selecionar Tudo", and checking or
// unchecking many entries at once.
#include <QCheckBox>
#include <QItemSelectionModel>
#include <algorithm>
#include <optional>

#include "core/path_parts.h"
#include "ui/file_list_model.h"
#include "ui/frm_rename.h"
#include "ui/widgets/check_list_box.h"
#include "ui/widgets/progress_window.h"
#include "ui/window_run.h"

namespace zorvane {

void MainWindow::countCheckChange(int row) {
  // The toggled entry is the current one: the click in its check box or the space bar made it so.
  if (fileModel_->IsChecked(static_cast<std::size_t>(row))) {
    ++checkedCount_;
  } else {
    --checkedCount_;
  }
}

void MainWindow::showHint() {
  const QModelIndex current = fileList_->currentIndex();
  if (!current.isValid()) return;
  const std::string_view path = foundFiles_[static_cast<std::size_t>(current.row())];
  // Qt's tooltip breaks lines on '\n'; a lone carriage return would not show as a break.
  fileList_->setToolTip(
      QString::fromUtf8(texts::kHint)
          .arg(QString::fromUtf8(FileNamePart(path)), QString::fromUtf8(FolderPart(path))));
}

void MainWindow::selectAll() {
  // Clicked during a rename or its undo (at the run's hand-over), the pass belongs to that run:
  // the run keeps its state, and with it its stop button and the commands it holds back. (No
  // event is handled during the pass, so nothing else needs holding back.)
  std::optional<WindowRun> run;
  if (runState_ == RunState::Idle) run.emplace(*this, RunState::SelectingAll);
  selectAllProgress_->show();
  const bool check = selectAllBox_->isChecked();
  const std::size_t n = static_cast<std::size_t>(fileModel_->rowCount());
  for (std::size_t i = 0; i < n; ++i) {
    if (fileModel_->IsChecked(i) != check) checkedCount_ += check ? 1 : -1;
    fileModel_->SetCheckedQuietly(i, check);
    selectAllProgress_->setPosition(static_cast<int>(i * 100 / n));
  }
  // One notice for the whole pass: a notice per row would lay the list out again per row.
  fileModel_->RowsChanged();
  selectAllProgress_->close();
  if (run) run->handOverNow();  // a run in progress hands events over at its own points
}

std::vector<MainWindow::RowRange> MainWindow::selectedRanges() const {
  std::vector<RowRange> ranges;
  for (const QItemSelectionRange& range : fileList_->selectionModel()->selection()) {
    ranges.push_back(
        {static_cast<std::size_t>(range.top()), static_cast<std::size_t>(range.bottom())});
  }
  if (ranges.empty() && fileList_->currentIndex().isValid()) {
    const auto row = static_cast<std::size_t>(fileList_->currentIndex().row());
    ranges.push_back({row, row});
  }
  // Ctrl-clicks leave the ranges in the order they were made; a row is named once (its path is
  // copied once, inverted once).
  std::sort(ranges.begin(), ranges.end(),
            [](const RowRange& a, const RowRange& b) { return a.first < b.first; });
  std::vector<RowRange> merged;
  for (const RowRange& range : ranges) {
    if (!merged.empty() && range.first <= merged.back().last + 1) {
      merged.back().last = std::max(merged.back().last, range.last);
    } else {
      merged.push_back(range);
    }
  }
  return merged;
}

void MainWindow::changeChecks(const std::vector<RowRange>& ranges, CheckChange change) {
  // Below this many entries the pass is over before a progress window could be seen.
  constexpr std::size_t kProgressFrom = 10000;
  std::size_t total = 0;
  for (const RowRange& range : ranges) total += range.last - range.first + 1;
  if (total == 0) return;
  // During another run (the rename's hand-over) the pass is done in place, like a single check.
  std::optional<WindowRun> run;
  if (runState_ == RunState::Idle && total >= kProgressFrom) {
    run.emplace(*this, RunState::SelectingAll);
    selectAllProgress_->show();
  }
  std::size_t done = 0;
  for (const RowRange& range : ranges) {
    for (std::size_t row = range.first; row <= range.last; ++row, ++done) {
      const bool was = fileModel_->IsChecked(row);
      const bool now = change == CheckChange::Invert ? !was : change == CheckChange::Check;
      if (now != was) {
        checkedCount_ += now ? 1 : -1;
        fileModel_->SetCheckedQuietly(row, now);
      }
      if (run) selectAllProgress_->setPosition(static_cast<int>(done * 100 / total));
    }
  }
  // One notice for the whole pass, as for "Selecionar Tudo".
  fileModel_->RowsChanged();
  if (run) {
    selectAllProgress_->close();
    run->handOverNow();
  }
}

void MainWindow::toggleSelected() {
  const std::vector<RowRange> ranges = selectedRanges();
  if (ranges.empty()) return;
  // Every selected entry takes the opposite of the current entry's state.
  const QModelIndex current = fileList_->currentIndex();
  const bool check = !current.isValid() || !fileModel_->IsChecked(current.row());
  changeChecks(ranges, check ? CheckChange::Check : CheckChange::Uncheck);
}

void MainWindow::checkSelected() {
  if (runState_ == RunState::Idle) changeChecks(selectedRanges(), CheckChange::Check);
}

void MainWindow::uncheckSelected() {
  if (runState_ == RunState::Idle) changeChecks(selectedRanges(), CheckChange::Uncheck);
}

void MainWindow::invertChecks() {
  const auto rows = static_cast<std::size_t>(fileModel_->rowCount());
  if (runState_ == RunState::Idle && rows > 0) changeChecks({{0, rows - 1}}, CheckChange::Invert);
}

}  // namespace zorvane
