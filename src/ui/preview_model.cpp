// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/preview_model.h"

#include <QApplication>
#include <QStyle>
#include <cerrno>

#include "core/path_parts.h"
#include "ui/rename_report.h"

namespace zorvane {
namespace {

// Turns a finished preview into table cells on demand. The constructor takes over the preview and
// indexes the entries that will not be renamed; a view row then reaches its entry through entryAt,
// which goes through that index while the filter is on. From the entry, data() reaches the path
// list and the dates by the entry's own list position, not by its row. The filter and the dates
// change only inside a model reset, since they alter which rows or columns exist.
QString Decoded(std::string_view bytes) {
  // Display only: bytes that are not UTF-8 show as U+FFFD.
  return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QString FolderShown(std::string_view path) {
  std::string folder = FolderPart(path);
  // Drops the closing slash but keeps a lone "/", so a file in the root folder does not get an
  // empty cell.
  if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return Decoded(folder);
}

// As a person in Brazil writes it; a modification time says so, as it is not when the photo was
// taken.
QString DateShown(const std::optional<PhotoDate>& date) {
  if (!date) return {};
  const LocalTime& t = date->time;
  // Zero-padded to fixed widths: day 5, month 3 of 2021 gives "05/03/2021".
  const QString shown = QStringLiteral("%1/%2/%3 %4:%5:%6")
                            .arg(t.day, 2, 10, QLatin1Char('0'))
                            .arg(t.month, 2, 10, QLatin1Char('0'))
                            .arg(t.year, 4, 10, QLatin1Char('0'))
                            .arg(t.hour, 2, 10, QLatin1Char('0'))
                            .arg(t.minute, 2, 10, QLatin1Char('0'))
                            .arg(t.second, 2, 10, QLatin1Char('0'));
  return date->fromMetadata() ? shown : shown + QStringLiteral(" (data do arquivo)");
}

}  // namespace

PreviewModel::PreviewModel(const PathList& sources, RenamePreview preview, QObject* parent)
    : QAbstractTableModel(parent),
      sources_(sources),
      preview_(std::move(preview)),
      warning_(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning)) {
  const std::vector<PreviewEntry>& entries = preview_.entries;
  // Walking forward keeps the indexes ascending, so the filtered rows stay in list order.
  for (std::size_t k = 0; k < entries.size(); ++k) {
    if (!IsRenamed(entries[k].outcome.outcome)) problems_.push_back(static_cast<std::uint32_t>(k));
  }
  bold_.setBold(true);
}

void PreviewModel::setProblemsOnly(bool problemsOnly) {
  // A reset makes attached views drop their selection, so an unchanged setting must not cause one.
  if (problemsOnly == problemsOnly_) return;
  beginResetModel();
  problemsOnly_ = problemsOnly;
  endResetModel();
}

// The row must be below rowCount(); data() checks that first. With problems at entries 2 and 7,
// row 1 is entry 7 while filtered and entry 1 otherwise.
const PreviewEntry& PreviewModel::entryAt(int row) const {
  const auto r = static_cast<std::size_t>(row);
  return preview_.entries[problemsOnly_ ? problems_[r] : r];
}

QString PreviewModel::situation(const PreviewEntry& entry) const {
  using Outcome = RenameRunPlan::Outcome;
  const RenameRunPlan::EntryOutcome& o = entry.outcome;
  switch (o.outcome) {
    // An entry whose target equals its present path also arrives as Renamed; only comparing the
    // two paths tells it apart.
    case Outcome::Renamed:
      return sources_[entry.entry] == preview_.target(sources_, entry)
                 ? QStringLiteral("já tem o novo nome")
                 : QString();
    case Outcome::CaseOnly:
      return QStringLiteral("só muda maiúsculas/minúsculas");
    // `other` is a position in the path list, as entry.entry is, not a row or an index into the
    // preview's entries.
    case Outcome::AfterEntry:
      return QStringLiteral("será renomeado depois de %1")
          .arg(Decoded(FileNamePart(sources_[o.other])));
    case Outcome::InCycle:
      return QStringLiteral("troca de nomes com %1").arg(Decoded(FileNamePart(sources_[o.other])));
    case Outcome::Failed:
      return RenameErrorText(o.error);
    case Outcome::Postponed:
    case Outcome::NotDone:
      // The postponed files are all moved or given up before the preview reads the plan; a file
      // still waiting would keep its name, as one whose new name stays taken.
      return RenameErrorText(EEXIST);
  }
  // Reached only by an outcome that no case names; its cell stays empty.
  return {};
}

int PreviewModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return static_cast<int>(problemsOnly_ ? problems_.size() : preview_.entries.size());
}

void PreviewModel::setDates(const std::vector<std::optional<PhotoDate>>* dates) {
  beginResetModel();
  // An empty vector counts as no dates, so hasDates() need only test the pointer. The vector is
  // not copied.
  dates_ = dates && !dates->empty() ? dates : nullptr;
  endResetModel();
}

int PreviewModel::columnCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  // Date is the last enumerator (4), so the count is 5 with dates and 4 without. A column added
  // after it would break this.
  return hasDates() ? Date + 1 : Date;
}

QVariant PreviewModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const PreviewEntry& entry = entryAt(index.row());
  const bool problem = !IsRenamed(entry.outcome.outcome);
  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
      switch (index.column()) {
        case CurrentName:
          return Decoded(FileNamePart(sources_[entry.entry]));
        case NewName:
          return Decoded(FileNamePart(preview_.target(sources_, entry)));
        case Folder:
          return FolderShown(sources_[entry.entry]);
        case Situation:
          return situation(entry);
        case Date:
          // Relies on dates_ being set, which holds for indexes made by index(): it refuses
          // columns past columnCount(). The vector must reach every list position.
          return DateShown((*dates_)[entry.entry]);
      }
      return {};
    case Qt::DecorationRole:
      // Marked by an icon and bold text, never by colour alone.
      if (problem && index.column() == CurrentName) return warning_;
      return {};
    case Qt::FontRole:
      if (problem) return bold_;
      return {};
    default:
      return {};
  }
}

QVariant PreviewModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  switch (section) {
    case CurrentName:
      return QStringLiteral("Nome atual");
    case NewName:
      return QStringLiteral("Novo nome");
    case Folder:
      return QStringLiteral("Pasta");
    case Situation:
      return QStringLiteral("Situação");
    case Date:
      return QStringLiteral("Data");
  }
  return {};
}

}  // namespace zorvane
