// SPDX-License-Identifier: GPL-3.0-or-later
// The list's order: the walk's (by name), or the moment each photo was taken.
#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <numeric>

#include "core/path_parts.h"
#include "core/photo_order.h"
#include "platform/photo_dates.h"
#include "ui/file_list_model.h"
#include "ui/frm_rename.h"
#include "ui/window_run.h"

namespace zorvane {

void MainWindow::reorderList(const std::vector<std::size_t>& order) {
  std::vector<std::uint32_t> positions(order.size());
  for (std::size_t k = 0; k < order.size(); ++k) {
    positions[k] =
        walkPosition_.empty() ? static_cast<std::uint32_t>(order[k]) : walkPosition_[order[k]];
  }
  foundFiles_.reorder(order);
  walkPosition_ = std::move(positions);
  if (!photoDates_.empty()) {
    std::vector<std::optional<PhotoDate>> dates(order.size());
    for (std::size_t k = 0; k < order.size(); ++k) dates[k] = photoDates_[order[k]];
    photoDates_ = std::move(dates);
  }
  // The checks go with their entries; the count stays as it is.
  fileModel_->Reorder(order);
}

void MainWindow::orderByName() {
  orderByNameAction_->setChecked(true);
  photoDates_.clear();
  if (walkPosition_.empty()) return;  // already in the walk's order
  std::vector<std::size_t> order(walkPosition_.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[walkPosition_[k]] = k;
  reorderList(order);
  walkPosition_.clear();
}

void MainWindow::orderByPhotoDate() {
  // When the list keeps its order, so do the menu's marks.
  const auto keepOrder = [this] {
    (photoDates_.empty() ? orderByNameAction_ : orderByDateAction_)->setChecked(true);
  };
  PhotoDates reader(photoDateModule_.isEmpty() ? PhotoDates::DefaultModulePath()
                                               : photoDateModule_);
  if (!reader.readsMetadata()) {
    // Without the metadata every file would be dated by its modification time, which is not
    // what was asked for.
    keepOrder();
    showMessage(QString::fromUtf8(texts::kNoDateReader), reader.loadError());
    return;
  }
  // The files are read in the walk's order, so that equal moments keep the order of the names;
  // the list itself changes only once every date is known.
  const std::size_t n = foundFiles_.size();
  std::vector<std::size_t> byWalk(n);  // the entry at each place of the walk's order
  for (std::size_t k = 0; k < n; ++k) byWalk[walkPosition_.empty() ? k : walkPosition_[k]] = k;
  std::size_t current = 0;
  WindowRun run(*this, RunState::Searching, [&] {
    return QString::fromUtf8(texts::kReadingDates)
        .arg(QString::fromUtf8(FileNamePart(foundFiles_[current])));
  });
  std::vector<std::optional<PhotoDate>> dates(n);  // in the walk's order
  for (std::size_t k = 0; k < n; ++k) {
    run.handOver();
    if (run.stopped()) {
      keepOrder();  // stopped: the list keeps the order it had
      return;
    }
    progressBar_->setValue(static_cast<int>(k * 100 / n));
    current = byWalk[k];
    run.statusChanged();
    dates[k] = reader.read(std::string(foundFiles_[current]));
  }
  std::vector<std::size_t> order = OrderByDate(dates);
  std::vector<std::optional<PhotoDate>> datesByEntry(n);
  for (std::size_t k = 0; k < n; ++k) datesByEntry[byWalk[k]] = dates[k];
  for (std::size_t& place : order) place = byWalk[place];
  photoDates_ = std::move(datesByEntry);
  reorderList(order);
  orderByDateAction_->setChecked(true);
}

}  // namespace zorvane
