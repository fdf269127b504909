// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/preview_window.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include "ui/preview_model.h"

namespace zorvane {
namespace {

constexpr int kWidth = 760;
constexpr int kHeight = 420;
// Without the photos' dates "Situação" is last and takes the rest of the table, about this.
constexpr int kSituationWidth = 290;
// A date as the date order shows it, at its longest.
constexpr char kLongestDate[] = "00/00/0000 00:00:00 (data do arquivo)";

}  // namespace

PreviewWindow::PreviewWindow(QWidget* parent, const PathList& sources, RenamePreview preview,
                             const std::vector<std::optional<PhotoDate>>& dates)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName("form_novos_nomes");
  setWindowTitle(QStringLiteral("Novos nomes - Zorvane"));
  // A dialog is a window of its own and does not inherit its parent's font unless told to.
  if (parent) setFont(parent->font());
  model_ = new PreviewModel(sources, std::move(preview), this);
  model_->setObjectName("tabela_nomes_model");
  model_->setDates(&dates);
  createControls();
  // The dates' column comes on top of the others.
  resize(kWidth + (model_->hasDates() ? dateColumnWidth() : 0), kHeight);
}

int PreviewWindow::dateColumnWidth() const {
  // The list's scroll bar, once there are more rows than fit, comes out of the last column.
  return fontMetrics().horizontalAdvance(QString::fromUtf8(kLongestDate)) + 16 +
         style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

void PreviewWindow::createControls() {
  summary_ = new QLabel(QStringLiteral("%1 arquivo(s) serão renomeados; %2 com problema.")
                            .arg(model_->renamedCount())
                            .arg(model_->problemCount()),
                        this);
  summary_->setObjectName("resumo");

  table_ = new QTableView(this);
  table_->setObjectName("tabela_nomes");
  table_->setAccessibleName(QStringLiteral("Novos nomes"));
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setWordWrap(false);
  table_->setTextElideMode(Qt::ElideMiddle);
  table_->setShowGrid(false);
  // Uniform rows: the header never measures a row, so a hundred thousand of them lay out at once.
  // Set before the model comes: on a header that has its rows already, a new size is announced
  // row by row.
  QHeaderView* rows = table_->verticalHeader();
  rows->setSectionResizeMode(QHeaderView::Fixed);
  rows->setMinimumSectionSize(1);
  rows->setDefaultSectionSize(fontMetrics().height() + 6);
  rows->hide();
  table_->setModel(model_);
  QHeaderView* columns = table_->horizontalHeader();
  columns->setSectionResizeMode(QHeaderView::Interactive);
  columns->setStretchLastSection(true);
  columns->setHighlightSections(false);
  // "Situação" takes the rest: its longest phrases ("será renomeado depois de IMG_0001.JPG")
  // fit whole, where a long folder path is cut in its middle.
  table_->setColumnWidth(PreviewModel::CurrentName, 150);
  table_->setColumnWidth(PreviewModel::NewName, 120);
  table_->setColumnWidth(PreviewModel::Folder, 170);
  // With the photos' dates, "Data" is last and takes the rest; "Situação" keeps its room.
  if (model_->hasDates()) {
    table_->setColumnWidth(PreviewModel::Situation, kSituationWidth);
  }

  problemsOnlyBox_ = new QCheckBox(QStringLiteral("Mostrar só os problemas"), this);
  problemsOnlyBox_->setObjectName("so_problemas");
  connect(problemsOnlyBox_, &QCheckBox::toggled, model_, &PreviewModel::setProblemsOnly);

  closeButton_ = new QPushButton(QStringLiteral("Fechar"), this);
  closeButton_->setObjectName("bt_fechar");
  closeButton_->setDefault(true);
  connect(closeButton_, &QPushButton::clicked, this, &QDialog::accept);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(problemsOnlyBox_);
  bottom->addStretch(1);
  bottom->addWidget(closeButton_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(summary_);
  layout->addWidget(table_, 1);
  layout->addLayout(bottom);
  table_->setFocus();
}

void PreviewWindow::showPreview(QWidget* mainWindow, const PathList& sources, RenamePreview preview,
                                const std::vector<std::optional<PhotoDate>>& dates) {
  PreviewWindow window(mainWindow, sources, std::move(preview), dates);
  window.exec();
}

}  // namespace zorvane
