// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window: the folder, extension and prefix fields, the search, the checkable file list
// and the rename run. All of the program's state lives here while it runs.
//
// Every control and component carries its design name as its Qt object name, so that the
// design, the running program and the accessibility tree meet. The members are named for their
// role:
//
//   design name     member                 what it is
//   form_rename     (the window)           MainWindow
//   SCROOL          logoScroll_            the scroll box around the logo
//   LOGO            logo_                  the logo picture
//   bt_sobre        aboutLink_             "Sobre?", opens the about box
//   barra_estado    statusBar_             the window's status bar
//   g01             settingsGroup_         "Configurações"
//   bt_abrir        browseButton_          opens the folder dialog
//   ext_image       extensionIcon_         the extension's small icon
//   diretorio       folderEdit_            "Diretório Buscar"
//   extensao        extensionEdit_         "Extensão:"
//   prefixo         prefixEdit_            "Prefixo dos arquivos"
//   check_subdir    subfoldersBox_         "Incluir SubDiretórios"
//   g02             searchGroup_           "Busca de Arquivos"
//   msg             statusLine_            the status line
//   br_iniciar      searchButton_          "&Buscar"
//   bt_parar        stopButton_            "&Parar!"
//   Progresso       progressBar_           the progress bar
//   g03             filesGroup_            "Selecione os arquivos"
//   bt_renomear     renameButton_          "&Iniciar"
//   lista_arquivos  fileList_              the checkable file list (model: fileModel_)
//   sel_tudo        selectAllBox_          "Selecionar Tudo"
//   acoes           actions_               holds the two commands
//   act_iniciar     searchAction_          the search command ("&Buscar")
//   act_renomear    renameAction_          the rename command ("&Iniciar")
//   SearchFiles     fileSearch_            the folder walk
//   rename_files    renamer_               renames one file, never replacing
//   sel_dir         folderDialog_          the folder dialog
//   progress_bar    selectAllProgress_     the progress window of "Selecionar Tudo"
//   FoundFiles      foundFiles_            the paths the last search found
//   StopRequested   stopRequested_         set by "&Parar!" (and a close during a run)
//   CheckedCount    checkedCount_          the number of checked entries, counted
//   act_desfazer    undoAction_            "Desfazer a última renomeação" (Ctrl+Z)
//                   lastRun_               what the last rename run renamed, for the undo
//   act_ordenar_nome  orderByNameAction_   "Ordenar pelo nome" (the walk's order)
//   act_ordenar_data  orderByDateAction_   "Ordenar pela data da foto"
//
// Reached through the file list's context menu, keys and drops, without a place of their own:
//
//   name                        member                   what it is
//   menu_lista                  listMenu_                the file list's context menu
//   act_previsualizar           previewAction_           "Pré-visualizar novos nomes..." (F2)
//   act_marcar_selecionados     checkSelectedAction_     "Marcar os selecionados"
//   act_desmarcar_selecionados  uncheckSelectedAction_   "Desmarcar os selecionados"
//   act_inverter_marcacao       invertChecksAction_      "Inverter marcação" (Ctrl+I)
//   act_abrir_pasta             openFolderAction_        "Abrir a pasta do arquivo"
//   act_copiar_caminho          copyPathAction_          "Copiar caminho"
//   atalho_parar                stopShortcut_            Esc: what "&Parar!" does
//   atalho_diretorio            folderShortcut_          Ctrl+L: to "Diretório Buscar"
//   form_novos_nomes            (PreviewWindow)          the preview, made anew each time
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/file_search.h"
#include "core/path_list.h"
#include "core/photo_date.h"
#include "core/undo_record.h"
#include "platform/event_pump.h"
#include "platform/no_replace_rename.h"
#include "platform/services.h"
#include "ui/run_state.h"

class QAction;
class QApplication;
class QCheckBox;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QScrollArea;
class QShortcut;
class QStatusBar;

namespace zorvane {

class CheckListBox;
class ClickLabel;
class FileListModel;
class FolderDialog;
class ProgressWindow;
class SpeedButton;
class WindowRun;

/// The texts the window shows, in one place.
namespace texts {
inline const char kTitle[] = "Zorvane 2.1";
inline const char kIdle[] = "Clique aqui para iniciar o processo de busca";
inline const char kStarting[] = "Iniciando Processo ...";
inline const char kRefusedExtension[] =
    "Para sua segurança, arquivos de extensão *.exe, *.dll, *.bat, *.sys, *.ocx e *.com não "
    "serão aceitos";
inline const char kFound[] = "Foram encontrados %1 arquivos.";
inline const char kNothingFound[] = "Nenhum arquivo foi encontrado !";
inline const char kSearchCancelled[] = "Processo de Busca Cancelado";
inline const char kSearchIncomplete[] =
    "A busca parou antes do fim: não foi possível ler %1 (%2). Os arquivos que ela ainda não "
    "tinha lido não estão na lista.";
inline const char kRenameStopped[] = "O processo foi interrompido !";
inline const char kRenameDone[] = "O processo foi concluído com sucesso !";
inline const char kRenameFailed[] = "O processo terminou, mas %1 arquivo(s) não foram renomeados !";
inline const char kSlashInPrefix[] =
    "O prefixo não pode conter o caractere \"/\": os arquivos seriam movidos para outra pasta.";
inline const char kNulInPrefix[] =
    "O prefixo não pode conter caracteres nulos: os nomes dos arquivos seriam cortados.";
inline const char kRenaming[] = "Renomeando %1 para %2";
inline const char kOrderByName[] = "Ordenar pelo nome";
inline const char kOrderByDate[] = "Ordenar pela data da foto";
inline const char kReadingDates[] = "Lendo datas: %1";
inline const char kNoDateReader[] =
    "Não foi possível carregar o leitor das datas das fotos; a lista continua na ordem em que "
    "estava.";
inline const char kUndoAction[] = "Desfazer a última renomeação";
inline const char kUndoQuestion[] = "Desfazer a renomeação de %1 arquivo(s)?";
inline const char kUndoing[] = "Desfazendo %1 para %2";
inline const char kUndone[] = "A renomeação foi desfeita.";
inline const char kUndoIncomplete[] =
    "A renomeação foi desfeita, mas %1 arquivo(s) não voltaram ao nome anterior !";
inline const char kHint[] = "Arquivo: %1\nDiretório: %2";
inline const char kWait[] = "Aguarde ...";
inline const char kPreviewAction[] = "Pré-visualizar novos nomes...";
inline const char kCheckSelected[] = "Marcar os selecionados";
inline const char kUncheckSelected[] = "Desmarcar os selecionados";
inline const char kInvertChecks[] = "Inverter marcação";
inline const char kOpenFolder[] = "Abrir a pasta do arquivo";
inline const char kCopyPath[] = "Copiar caminho";
}  // namespace texts

class MainWindow : public QWidget {
  Q_OBJECT
 public:
  explicit MainWindow(Services services = Services::Desktop(), QWidget* parent = nullptr);
  ~MainWindow() override;

  /// Application-wide settings made once before the window is created: names, font.
  static void configureApplication(QApplication& app);

  // Read-only views of the private state, for whoever drives the window from outside.
  const PathList& foundFiles() const { return foundFiles_; }
  bool stopRequested() const { return stopRequested_; }
  std::int32_t checkedCount() const { return checkedCount_; }
  RunState runState() const { return runState_; }

  /// How often the runs hand pending events to Qt and repaint the status line, in
  /// milliseconds; 0 does both at every point where a run may. Tests use 0 to act between two
  /// files at will.
  void setEventInterval(int pumpMs, int statusMs) {
    pumpMs_ = pumpMs;
    statusMs_ = statusMs;
  }

  /// Where the photo-date module is loaded from when the list is first ordered by date; by
  /// default beside the program (PhotoDates::DefaultModulePath).
  void setPhotoDateModule(const QString& path) { photoDateModule_ = path; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  friend class WindowRun;

  // Layout (frm_rename_layout.cpp).
  void createControls();
  void createSettingsGroup();
  void createSearchGroup();
  void createFilesGroup();
  void createStatusBar();
  void createCommands();
  void createListMenu();
  void createKeys();
  void linkButton(SpeedButton* button, QAction* action, void (MainWindow::*rule)());
  /// Runs `action` when its rule, run first, makes it available: a click on its button, Enter.
  void runCommand(QAction* action, void (MainWindow::*rule)());

  // Start-up, commands and states (frm_rename.cpp).
  void initialiseState();
  void updateSearchAction();
  void updateRenameAction();
  void updateUndoAction();
  /// The context menu's items (and their keys): none during a run.
  void updateListActions();
  void updateActionsWhenIdle();
  /// The only place that enables and disables controls for a run.
  void setRunState(RunState state);
  void showMessage(const QString& text, const QString& details = {});
  QPixmap extensionIconFor(const QString& fileName);
  /// Stops the run under way at its next hand-over of events: "&Parar!", Esc, and a close.
  void requestStop();
  /// Shows the refusal of a prefix that holds a "/" or a NUL and returns true; false for a prefix
  /// the rename run takes.
  bool refuseUnsafePrefix(const std::string& prefix);

  // Folder and extension (frm_rename.cpp).
  void chooseFolder();
  void showExtensionIcon();
  void showAbout();

  // Search (frm_rename_search.cpp).
  void search();
  /// The path the search walks: what "Diretório Buscar" says, or the bytes of a dropped folder
  /// whose name is not UTF-8 until the field changes.
  std::string searchFolder() const;

  // Drop (frm_rename_drop.cpp, with the drag and drop events).
  /// The field no longer holds what a drop put there: no dropped bytes stand for it.
  void forgetDroppedFolder();

  // File list and selection (frm_rename_selection.cpp).
  enum class CheckChange { Check, Uncheck, Invert };
  struct RowRange {
    std::size_t first;
    std::size_t last;  // included
  };
  void countCheckChange(int row);
  void showHint();
  void selectAll();
  /// The selected entries in list order, each once, or the current entry alone when none is
  /// selected.
  std::vector<RowRange> selectedRanges() const;
  /// Changes the checked state of every entry of `ranges` in one pass, counting each change,
  /// with one repaint; a long pass while idle shows the progress window as "Selecionar Tudo"
  /// does.
  void changeChecks(const std::vector<RowRange>& ranges, CheckChange change);
  void toggleSelected();
  void checkSelected();
  void uncheckSelected();
  void invertChecks();

  // The list's menu and what it reaches (frm_rename_list_menu.cpp).
  void showListMenu(const QPoint& globalPos);
  void previewRename();
  void openCurrentFolder();
  void copySelectedPaths();

  // The list's order (frm_rename_order.cpp).
  void orderByName();
  void orderByPhotoDate();
  /// Puts the list (paths, checks, dates) in `order`: entry k becomes what entry order[k] was.
  void reorderList(const std::vector<std::size_t>& order);

  // Rename and its undo (frm_rename_rename.cpp, frm_rename_undo.cpp).
  void rename();
  void undoLastRename();

  // Private state.
  PathList foundFiles_;
  bool stopRequested_ = false;
  std::int32_t checkedCount_ = 0;
  // The files the last rename run renamed, to take back; the program keeps nothing between runs
  // of its own, so the record lives here only.
  UndoRecord lastRun_;
  // Where each entry stood in the walk's order, once the list was put in another order (empty
  // while it is in the walk's order), and the date each entry was ordered by (empty unless the
  // list is in date order).
  std::vector<std::uint32_t> walkPosition_;
  std::vector<std::optional<PhotoDate>> photoDates_;
  QString photoDateModule_;  // empty: the default
  // The path of the folder last dropped when it is not UTF-8, as bytes (empty otherwise): the
  // field shows it with replacement characters, which lead nowhere. Forgotten when the field's
  // text changes or the dialog chooses a folder.
  std::string droppedFolderPath_;

  Services services_;
  RunState runState_ = RunState::Idle;
  bool closeRequested_ = false;
  // Handing events to Qt costs a few microseconds even when none wait, which once per listed
  // entry outweighs the walk (docs/performance.md). Once every few milliseconds keeps the window
  // answering well within a frame. The status line is painted at most at the screen's rate.
  int pumpMs_ = 5;
  int statusMs_ = 16;

  // Controls.
  QScrollArea* logoScroll_ = nullptr;
  QLabel* logo_ = nullptr;
  ClickLabel* aboutLink_ = nullptr;
  QStatusBar* statusBar_ = nullptr;
  QGroupBox* settingsGroup_ = nullptr;
  SpeedButton* browseButton_ = nullptr;
  QLabel* extensionIcon_ = nullptr;
  QLineEdit* folderEdit_ = nullptr;
  QLineEdit* extensionEdit_ = nullptr;
  QLineEdit* prefixEdit_ = nullptr;
  QCheckBox* subfoldersBox_ = nullptr;
  QGroupBox* searchGroup_ = nullptr;
  QLabel* statusLine_ = nullptr;
  SpeedButton* searchButton_ = nullptr;
  SpeedButton* stopButton_ = nullptr;
  QProgressBar* progressBar_ = nullptr;
  QGroupBox* filesGroup_ = nullptr;
  SpeedButton* renameButton_ = nullptr;
  CheckListBox* fileList_ = nullptr;
  QCheckBox* selectAllBox_ = nullptr;

  // Components.
  FileListModel* fileModel_ = nullptr;
  QObject* actions_ = nullptr;
  QAction* searchAction_ = nullptr;
  QAction* renameAction_ = nullptr;
  QAction* undoAction_ = nullptr;
  QAction* orderByNameAction_ = nullptr;
  QAction* orderByDateAction_ = nullptr;
  QMenu* listMenu_ = nullptr;
  QAction* previewAction_ = nullptr;
  QAction* checkSelectedAction_ = nullptr;
  QAction* uncheckSelectedAction_ = nullptr;
  QAction* invertChecksAction_ = nullptr;
  QAction* openFolderAction_ = nullptr;
  QAction* copyPathAction_ = nullptr;
  QShortcut* stopShortcut_ = nullptr;
  QShortcut* folderShortcut_ = nullptr;
  FileSearch fileSearch_;
  NoReplaceRename renamer_;
  std::unique_ptr<FolderDialog> folderDialog_;
  ProgressWindow* selectAllProgress_ = nullptr;
};

}  // namespace zorvane
