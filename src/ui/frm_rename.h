#pragma once
// The main window: the folder, extension and prefix fields, the search, the checkable file list
// and the rename run. All of the program's state lives here while it runs.
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/search_files.h"
#include "platform/event_pump.h"
#include "platform/posix/shell_rename.h"
#include "platform/services.h"
#include "ui/run_state.h"

class QAction;
class QApplication;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QScrollArea;
class QStatusBar;

namespace zorvane {

class CheckListBox;
class ClickLabel;
class FileListModel;
class TJvBrowseForFolderDialog;
class TJvProgressDialog;
class TJvSpeedButton;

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
inline const char kRenameStopped[] = "O processo foi interrompido !";
inline const char kRenameDone[] = "O processo foi concluído com sucesso !";
inline const char kRenameFailed[] = "O processo terminou, mas %1 arquivo(s) não foram renomeados !";
inline const char kSlashInPrefix[] =
    "O prefixo não pode conter o caractere \"/\": os arquivos seriam movidos para outra pasta.";
inline const char kNulInPrefix[] =
    "O prefixo não pode conter caracteres nulos: os nomes dos arquivos seriam cortados.";
inline const char kRenaming[] = "Renomeando %1 para %2";
inline const char kHint[] = "Arquivo: %1\nDiretório: %2";
inline const char kWait[] = "Aguarde ...";
}  // namespace texts

class Tform_rename : public QWidget {
  Q_OBJECT
 public:
  explicit Tform_rename(Services services = Services::Desktop(), QWidget* parent = nullptr);
  ~Tform_rename() override;

  /// Application-wide settings made once before the window is created: names, font.
  static void ConfigureApplication(QApplication& app);

  // Read-only views of the private state, for whoever drives the window from outside.
  const std::vector<std::string>& foundFiles() const { return FoundFiles; }
  bool stopRequested() const { return StopRequested; }
  std::int32_t checkedCount() const { return CheckedCount; }
  RunState runState() const { return runState_; }

  /// How often the runs hand pending events to Qt and repaint the status line, in
  /// milliseconds; 0 does both at every point where a run may. Tests use 0 to act between two
  /// files at will.
  void setEventInterval(int pumpMs, int statusMs) {
    pump_ = Throttle(pumpMs);
    statusPaint_ = Throttle(statusMs);
  }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Layout (frm_rename_layout.cpp).
  void createControls();
  void createSettingsGroup();
  void createSearchGroup();
  void createFilesGroup();
  void createStatusBar();
  void createCommands();

  // Start-up, commands and states (frm_rename.cpp).
  void FormCreate();
  void act_iniciarUpdate();
  void act_renomearUpdate();
  void idleUpdate();
  void SetRunState(RunState state);
  void Message(const QString& text, const QString& details = {});
  QPixmap ExtensionIcon(const QString& fileName);

  // Folder and extension (frm_rename.cpp).
  void bt_abrirClick();
  void extensaoChange();
  void bt_sobreClick();

  // Search (frm_rename_search.cpp).
  void br_iniciarClick();
  void act_iniciarExecute();
  void SearchFilesBeginScanDir(const std::string& folder);
  void SearchFilesFindFile(const std::string& path);
  void SearchFilesProgress();
  void ShowEnteredFolder();
  void bt_pararClick();

  // File list and selection (frm_rename_selection.cpp).
  void lista_arquivosClickCheck(int row);
  void lista_arquivosClick();
  void sel_tudoClick();

  // Rename (frm_rename_rename.cpp).
  void bt_renomearClick();

  // Private state.
  std::vector<std::string> FoundFiles;
  bool StopRequested = false;
  std::int32_t CheckedCount = 0;

  Services services_;
  RunState runState_ = RunState::Idle;
  bool selectAllRunning_ = false;
  bool closeRequested_ = false;
  // Handing events to Qt costs a few microseconds even when none wait; once per listed entry it
  // made the search three times slower than find. Once every few milliseconds keeps the window
  // answering well within a frame. The status line is painted at most at the screen's rate.
  Throttle pump_{5};
  Throttle statusPaint_{16};
  std::string enteredFolder_;  // the folder the walk is in
  std::string shownFolder_;    // the folder the status line names

  // Controls.
  QScrollArea* SCROOL = nullptr;
  QLabel* LOGO = nullptr;
  ClickLabel* bt_sobre = nullptr;
  QStatusBar* barra_estado = nullptr;
  QGroupBox* g01 = nullptr;
  TJvSpeedButton* bt_abrir = nullptr;
  QLabel* ext_image = nullptr;
  QLineEdit* diretorio = nullptr;
  QLineEdit* extensao = nullptr;
  QLineEdit* prefixo = nullptr;
  QCheckBox* check_subdir = nullptr;
  QGroupBox* g02 = nullptr;
  QLabel* msg = nullptr;
  TJvSpeedButton* br_iniciar = nullptr;
  TJvSpeedButton* bt_parar = nullptr;
  QProgressBar* Progresso = nullptr;
  QGroupBox* g03 = nullptr;
  TJvSpeedButton* bt_renomear = nullptr;
  CheckListBox* lista_arquivos = nullptr;
  QCheckBox* sel_tudo = nullptr;

  // Components.
  FileListModel* files_ = nullptr;
  QObject* acoes = nullptr;
  QAction* act_iniciar = nullptr;
  QAction* act_renomear = nullptr;
  TJvSearchFiles SearchFiles;
  TJvSHFileOperation rename_files;
  std::unique_ptr<TJvBrowseForFolderDialog> sel_dir;
  TJvProgressDialog* progress_bar = nullptr;
};

}  // namespace zorvane
