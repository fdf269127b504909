// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rows of the file list: one per found path, each with a checked flag. The paths are not
// copied: the model reads the window's list of found paths, and shows each decoded for display.
#include <QAbstractListModel>
#include <functional>
#include <vector>

#include "core/path_list.h"

namespace zorvane {

class FileListModel : public QAbstractListModel {
  Q_OBJECT
 public:
  FileListModel(const PathList& paths, QObject* parent);

  /// Shows the first `rows` paths, all unchecked. Paths must hold at least that many entries.
  void Fill(std::size_t rows);
  /// Shows nothing.
  void Clear();

  bool IsChecked(std::size_t row) const { return checked_[row] != 0; }
  /// A change made by the program: no user-toggle notification, no repaint. Call
  /// RowsChanged() once after a batch of these.
  void SetCheckedQuietly(std::size_t row, bool checked) { checked_[row] = checked ? 1 : 0; }
  /// Puts the rows in a new order with their checks: row k shows what row order[k] showed. The
  /// caller reorders the paths the same way.
  void Reorder(const std::vector<std::size_t>& order);
  /// Tells the view that every row may have changed.
  void RowsChanged();

  /// Called after the user toggled a row's check box (mouse or space bar), never for the
  /// program's own changes.
  std::function<void(int row)> onUserToggle;

  // The list view asks for the index of every row each time it lays the list out: answered
  // here without the base class's calls to rowCount() and columnCount().
  QModelIndex index(int row, int column = 0, const QModelIndex& parent = {}) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  const PathList& paths_;
  std::vector<unsigned char> checked_;  // one per row
};

}  // namespace zorvane
