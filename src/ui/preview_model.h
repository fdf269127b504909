// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rows of the preview window: one per checked entry, in list order, with its current name,
// its new name, its folder and what the run will do with it. Row data is formed only when the
// view asks for it, so a hundred thousand rows cost no more than their plan.
#include <QAbstractTableModel>
#include <QFont>
#include <QIcon>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/path_list.h"
#include "core/photo_date.h"
#include "core/rename_preview.h"

namespace zorvane {

class PreviewModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { CurrentName, NewName, Folder, Situation, Date };

  /// Rows for `preview` (from PreviewRenameRun over `sources`, which must outlive the model).
  PreviewModel(const PathList& sources, RenamePreview preview, QObject* parent = nullptr);

  /// When the list is in the photos' order: the date each entry was ordered by (entry i of the
  /// list is dates[i]), shown in a column "Data". Must outlive the model.
  void setDates(const std::vector<std::optional<PhotoDate>>* dates);
  /// Whether it has the column "Data".
  bool hasDates() const { return dates_ != nullptr; }

  /// The files the run will rename, and those it will not; together every row.
  std::size_t renamedCount() const { return preview_.entries.size() - problems_.size(); }
  std::size_t problemCount() const { return problems_.size(); }

  /// Shows only the rows the run will not rename, or every row again.
  void setProblemsOnly(bool problemsOnly);
  bool problemsOnly() const { return problemsOnly_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  const PreviewEntry& entryAt(int row) const;
  // What the run will do with the entry, in the words the user reads: empty for a plain rename,
  // a short phrase for a rename the run works out, the run's reason for a failure.
  QString situation(const PreviewEntry& entry) const;

  const PathList& sources_;
  const std::vector<std::optional<PhotoDate>>* dates_ = nullptr;
  RenamePreview preview_;
  std::vector<std::uint32_t> problems_;  // indexes into preview_.entries, in list order
  bool problemsOnly_ = false;
  QIcon warning_;
  QFont bold_;
};

}  // namespace zorvane
