// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Novos nomes": what the rename run would do now with every checked entry, before anything is
// renamed. A modal window that comes and goes, made anew each time.
//
//   name               member              what it is
//   form_novos_nomes   (the window)        PreviewWindow
//   resumo             summary_            "%1 arquivo(s) serão renomeados; %2 com problema."
//   tabela_nomes       table_              one row per checked entry (model: model_)
//   so_problemas       problemsOnlyBox_    "Mostrar só os problemas"
//   bt_fechar          closeButton_        "Fechar"
#include <QDialog>
#include <optional>
#include <string>
#include <vector>

#include "core/path_list.h"
#include "core/photo_date.h"
#include "core/rename_preview.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTableView;

namespace zorvane {

class PreviewModel;

class PreviewWindow : public QDialog {
  Q_OBJECT
 public:
  /// A window over `preview` (from PreviewRenameRun over `sources`, which must outlive it),
  /// centred on `parent` in the parent's font.
  /// `dates`, when not empty, are the dates the list is ordered by (entry i: dates[i]), shown in
  /// a column of their own; they must outlive the window.
  PreviewWindow(QWidget* parent, const PathList& sources, RenamePreview preview,
                const std::vector<std::optional<PhotoDate>>& dates = {});

  /// Shows a new preview window modally over `mainWindow` and destroys it once closed.
  static void showPreview(QWidget* mainWindow, const PathList& sources, RenamePreview preview,
                          const std::vector<std::optional<PhotoDate>>& dates = {});

 private:
  void createControls();
  int dateColumnWidth() const;  // room for the longest date the date order shows

  PreviewModel* model_ = nullptr;
  QLabel* summary_ = nullptr;
  QTableView* table_ = nullptr;
  QCheckBox* problemsOnlyBox_ = nullptr;
  QPushButton* closeButton_ = nullptr;
};

}  // namespace zorvane
