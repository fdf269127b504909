// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/file_list_model.h"

namespace zorvane {

// Serves the list view from two parallel arrays: the caller's paths, held by reference, and one
// check byte per row. The row count comes from the check bytes alone, so paths appended later stay
// unseen until Fill, and the paths must never become shorter than the checks while rows are shown.
FileListModel::FileListModel(const PathList& paths, QObject* parent)
    : QAbstractListModel(parent), paths_(paths) {}

void FileListModel::Fill(std::size_t rows) {
  beginResetModel();
  checked_.assign(rows, 0);
  endResetModel();
}

void FileListModel::Clear() { Fill(0); }

void FileListModel::Reorder(const std::vector<std::size_t>& order) {
  std::vector<unsigned char> checked(checked_.size());
  // `order` must be a permutation of the rows, since neither index is checked: checks 1,0,0 with
  // order 2,0,1 become 0,1,0.
  for (std::size_t k = 0; k < order.size(); ++k) checked[k] = checked_[order[k]];
  beginResetModel();
  checked_ = std::move(checked);
  endResetModel();
}

void FileListModel::RowsChanged() {
  // An empty list has no last row to name, so nothing is emitted.
  if (const int rows = rowCount(); rows > 0) {
    emit dataChanged(index(0), index(rows - 1), {Qt::CheckStateRole});
  }
}

QModelIndex FileListModel::index(int row, int column, const QModelIndex& parent) const {
  if (row < 0 || static_cast<std::size_t>(row) >= checked_.size() || column != 0 ||
      parent.isValid()) {
    return {};
  }
  return createIndex(row, 0);
}

int FileListModel::rowCount(const QModelIndex& parent) const {
  // The list is flat: only the invalid root index has rows.
  return parent.isValid() ? 0 : static_cast<int>(checked_.size());
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const auto row = static_cast<std::size_t>(index.row());
  switch (role) {
    case Qt::DisplayRole:
      // Display only: bytes that are not UTF-8 show as U+FFFD, the path itself stays as found.
      return QString::fromUtf8(paths_[row]);
    case Qt::CheckStateRole:
      return checked_[row] ? Qt::Checked : Qt::Unchecked;
    default:
      return {};
  }
}

bool FileListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::CheckStateRole || !index.isValid() || index.row() >= rowCount()) return false;
  // Only the view calls this, on the user's click in the check box or space bar.
  const auto row = static_cast<std::size_t>(index.row());
  const bool checked = value.toInt() == Qt::Checked;
  // Setting the state a row already has succeeds without a repaint or a notification.
  if (IsChecked(row) == checked) return true;
  checked_[row] = checked ? 1 : 0;
  emit dataChanged(index, index, {Qt::CheckStateRole});
  // Called after the flag is stored, so the callback reads the new state through IsChecked.
  if (onUserToggle) onUserToggle(index.row());
  return true;
}

Qt::ItemFlags FileListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable |
         Qt::ItemNeverHasChildren;
}

}  // namespace zorvane
