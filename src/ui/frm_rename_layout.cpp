// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's controls, each at its fixed place (pixels, relative to its parent).
#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QScrollArea>
#include <QShortcut>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <algorithm>

#include "platform/jpeg_image.h"
#include "ui/file_list_model.h"
#include "ui/frm_rename.h"
#include "ui/maker.h"
#include "ui/place.h"
#include "ui/widgets/check_list_box.h"
#include "ui/widgets/click_label.h"
#include "ui/widgets/speed_button.h"
#include "ui/widgets/status_line.h"
#include "ui/widgets/text_colour.h"

namespace zorvane {
namespace {

// The client area the places below are laid out in. The status bar starts at 434 - 19 = 415, 8
// pixels under the progress bar and the files group, which both end at 407. A change of width or
// height does not move the other controls, as their places are plain numbers.
constexpr int kClientWidth = 681;
constexpr int kClientHeight = 434;
constexpr int kStatusBarHeight = 19;
const QColor kBlue(0, 0, 255);

// An edit with its caption just above it, as the label of a labelled edit sits.
QLineEdit* labeledEdit(QWidget* parent, const char* name, int left, int top, int width,
                       const QString& caption) {
  // `left` and `top` count from the corner of `parent`, so inside a group box they are relative to
  // the box and not to the window.
  auto* edit = place(new QLineEdit(parent), name, left, top, width, 21);
  // A drop anywhere on the window names the folder (see dropEvent); dropped text goes nowhere.
  edit->setAcceptDrops(false);
  // The caption is a sibling of the edit, not its child, so hiding or moving the edit later would
  // leave the caption behind. Its bottom edge is not computed: it simply starts 16 pixels above
  // the edit, so an edit at top 36 has its caption at 20.
  auto* label = new QLabel(caption, parent);
  label->setObjectName(QString::fromLatin1(name) + QStringLiteral("_label"));
  label->adjustSize();
  label->move(left, top - 16);
  // The buddy ties the caption to the edit for assistive technology, which reads it as the edit's
  // name; no accessible name is set on the edits themselves.
  label->setBuddy(edit);
  return edit;
}

// Rows of the file list are 13 pixels high, as tall as one line of the window's font.
class RowHeightDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Overrides the height alone and keeps the base class's width, so long names still report the
  // room they need. At 13 pixels a row, the 333-pixel list shows about 25 entries.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(13);
    return size;
  }
};

// `name` is the file name inside the program's resources: "glyph_abrir.png" is read from
// ":/zorvane/glyph_abrir.png".
QIcon glyph(const char* name) {
  return QIcon(QStringLiteral(":/zorvane/") + QString::fromLatin1(name));
}

}  // namespace

// Builds the window from the top down, in an order the later steps rely on. The groups come first
// because createCommands links their buttons; createListMenu then reuses the undo and order
// actions made there, and createKeys needs both the edits and the search command. The tab order
// comes last, when every control it names exists. Moving a call up would hand a null pointer to
// the step that needs its result.
void MainWindow::createControls() {
  setWindowTitle(QString::fromUtf8(texts::kTitle));
  setWindowIcon(QIcon(QStringLiteral(":/zorvane/zorvane.png")));
  // CustomizeWindowHint drops the default decorations, so just those listed here remain. There is
  // no maximize button, which suits controls that do not grow with the window.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  // resizeEvent uses statusBar_, which is still null here. That holds because Qt keeps back the
  // resize event of a window not yet shown, and by then createStatusBar has run.
  resize(kClientWidth, kClientHeight);

  logoScroll_ = place(new QScrollArea(this), "SCROOL", 10, 13, 353, 174);
  logoScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  logoScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Made without a parent because setWidget hands it to the scroll area, which then owns it. As it
  // is resizable, it takes the viewport's size, so whatever of the logo reaches past that is cut
  // off rather than scrolled to.
  auto* logoArea = new QWidget;
  logoArea->setObjectName("SCROOL_area");
  logoArea->resize(logoScroll_->viewport()->size());
  logoScroll_->setWidget(logoArea);
  logoScroll_->setWidgetResizable(true);
  const QPixmap logo = LoadJpegResource(QStringLiteral(":/zorvane/logo.jpg"));
  // When the picture does not load, the label takes 358 by 178 pixels instead of the zero size of
  // a null pixmap.
  logo_ = place(new QLabel(logoArea), "LOGO", -1, -5, logo.isNull() ? 358 : logo.width(),
                logo.isNull() ? 178 : logo.height());
  logo_->setPixmap(logo);
  logo_->setAccessibleName(QStringLiteral("Zorvane"));
  // Created after logo_ in the same parent, which stacks it above the picture; made earlier, it
  // would be covered.
  aboutLink_ =
      place(new ClickLabel(QStringLiteral("Sobre?"), logoArea), "bt_sobre", 305, 149, 34, 13);
  aboutLink_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Right-aligned: where our font is wider than the one the place was drawn for, the label
  // grows to the left so that its right edge stays put and nothing is cut.
  const int sobreWidth =
      std::max(34, aboutLink_->fontMetrics().horizontalAdvance(aboutLink_->text()) + 1);
  // The right edge is fixed at 305 + 34 = 339. If the text and its spare pixel need 40 pixels, the
  // label starts at 299; if they need 30, the minimum of 34 keeps it at 305.
  aboutLink_->setGeometry(305 + 34 - sobreWidth, 149, sobreWidth, 13);
  aboutLink_->setAttribute(Qt::WA_TranslucentBackground);
  connect(aboutLink_, &ClickLabel::clicked, this, &MainWindow::showAbout);

  createSettingsGroup();
  createSearchGroup();

  progressBar_ = place(new QProgressBar(this), "Progresso", 12, 394, 351, 13);
  progressBar_->setRange(0, 100);
  progressBar_->setValue(0);
  progressBar_->setTextVisible(false);
  progressBar_->setAccessibleName(QStringLiteral("Progresso"));

  createFilesGroup();
  createStatusBar();
  createCommands();
  createListMenu();
  createKeys();
  setAcceptDrops(true);

  // Each pair starts with the control the previous pair ended with, as setTabOrder only puts its
  // second widget after its first. A control added to the chain has to be inserted between two
  // pairs in the same way.
  setTabOrder(folderEdit_, extensionEdit_);
  setTabOrder(extensionEdit_, prefixEdit_);
  setTabOrder(prefixEdit_, subfoldersBox_);
  setTabOrder(subfoldersBox_, fileList_);
  setTabOrder(fileList_, selectAllBox_);
}

void MainWindow::createSettingsGroup() {
  settingsGroup_ =
      place(new QGroupBox(QStringLiteral("Configurações"), this), "g01", 11, 192, 352, 120);
  SetTextColour(settingsGroup_, Qt::black);
  browseButton_ = place(new SpeedButton(settingsGroup_), "bt_abrir", 321, 36, 23, 22);
  browseButton_->setToolButtonStyle(Qt::ToolButtonIconOnly);
  browseButton_->setIcon(glyph("glyph_abrir.png"));
  // The button shows an icon without text, so this name and the tooltip are what tells a user its
  // purpose.
  browseButton_->setAccessibleName(QStringLiteral("Escolher pasta"));
  browseButton_->setToolTip(QStringLiteral("Escolher pasta"));
  extensionIcon_ = place(new QLabel(settingsGroup_), "ext_image", 9, 86, 16, 16);
  extensionIcon_->setAlignment(Qt::AlignCenter);
  extensionIcon_->setAttribute(Qt::WA_TranslucentBackground);
  folderEdit_ =
      labeledEdit(settingsGroup_, "diretorio", 8, 36, 308, QStringLiteral("Diretório Buscar"));
  extensionEdit_ = labeledEdit(settingsGroup_, "extensao", 32, 84, 33, QStringLiteral("Extensão:"));
  // dropEvent relies on the same limit: it fills in an extension of 1 to 4 characters only, as
  // setText would cut a longer one, turning "xhtml" into "xhtm". Change both together.
  extensionEdit_->setMaxLength(4);
  prefixEdit_ =
      labeledEdit(settingsGroup_, "prefixo", 104, 84, 81, QStringLiteral("Prefixo dos arquivos"));
  subfoldersBox_ = place(new QCheckBox(QStringLiteral("Incluir SubDiretórios"), settingsGroup_),
                         "check_subdir", 216, 86, 129, 17);

  connect(browseButton_, &QToolButton::clicked, this, &MainWindow::chooseFolder);
  // textChanged also fires for setText, not just for typing. That is why dropEvent sets the field
  // first and stores the dropped bytes afterwards: the other way round, this connection would
  // erase them at once.
  connect(folderEdit_, &QLineEdit::textChanged, this, &MainWindow::forgetDroppedFolder);
  connect(extensionEdit_, &QLineEdit::textChanged, this, &MainWindow::showExtensionIcon);
}

void MainWindow::createSearchGroup() {
  searchGroup_ =
      place(new QGroupBox(QStringLiteral("Busca de Arquivos"), this), "g02", 11, 315, 352, 74);
  statusLine_ =
      place(new StatusLine(QString::fromUtf8(texts::kIdle), searchGroup_), "msg", 8, 18, 337, 13);
  statusLine_->setAlignment(Qt::AlignCenter);
  SetTextColour(statusLine_, kBlue);
  searchButton_ = place(new SpeedButton(searchGroup_), "br_iniciar", 91, 37, 78, 29);
  searchButton_->setText(QStringLiteral("&Buscar"));
  searchButton_->setIcon(glyph("glyph_buscar.png"));
  stopButton_ = place(new SpeedButton(searchGroup_), "bt_parar", 176, 37, 78, 29);
  stopButton_->setText(QStringLiteral("&Parar!"));
  stopButton_->setIcon(glyph("glyph_parar.png"));
  // No run is under way at start-up, so there is nothing to stop.
  stopButton_->setEnabled(false);

  // Connected directly rather than through linkButton: stopping has to work during a run, when
  // runCommand returns without doing anything.
  connect(stopButton_, &QToolButton::clicked, this, &MainWindow::requestStop);
}

void MainWindow::createFilesGroup() {
  filesGroup_ =
      place(new QGroupBox(QStringLiteral("Selecione os arquivos"), this), "g03", 373, 8, 298, 399);
  renameButton_ = place(new SpeedButton(filesGroup_), "bt_renomear", 211, 360, 78, 29);
  renameButton_->setText(QStringLiteral("&Iniciar"));
  renameButton_->setIcon(glyph("glyph_renomear.png"));
  fileList_ = place(new CheckListBox(filesGroup_), "lista_arquivos", 10, 20, 277, 333);
  // The view does not take ownership of its delegate, so the list is also given as its parent and
  // deletes it.
  fileList_->setItemDelegate(new RowHeightDelegate(fileList_));
  fileList_->setAccessibleName(QStringLiteral("Arquivos encontrados"));
  fileModel_ = new FileListModel(foundFiles_, fileList_);
  fileModel_->setObjectName("lista_arquivos_model");
  fileList_->setModel(fileModel_);
  selectAllBox_ = place(new QCheckBox(QStringLiteral("Selecionar Tudo"), filesGroup_), "sel_tudo",
                        10, 368, 151, 17);
  selectAllBox_->setEnabled(false);

  // Called by the model with the row whose check the user changed. Making the row current also
  // updates the hint through currentChanged; countCheckChange then brings checkedCount_ in line
  // with that one change.
  fileModel_->onUserToggle = [this](int row) {
    // A click in a check box leaves the view's current entry alone; the toggled entry becomes
    // the current one, as it does with the space bar.
    fileList_->setCurrentIndex(fileModel_->index(row));
    countCheckChange(row);
  };
  // Must follow setModel, which gives the view a new selection model; a connection made before it
  // would listen to the old one.
  connect(fileList_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          &MainWindow::showHint);
  connect(fileList_, &CheckListBox::checkKeyPressed, this, &MainWindow::toggleSelected);
  connect(fileList_, &CheckListBox::menuRequested, this, &MainWindow::showListMenu);
  // `clicked` and not `toggled`: setting the box from code with setChecked then does not start a
  // pass over the whole list.
  connect(selectAllBox_, &QCheckBox::clicked, this, &MainWindow::selectAll);
}

void MainWindow::createStatusBar() {
  statusBar_ = place(new QStatusBar(this), "barra_estado", 0, kClientHeight - kStatusBarHeight,
                     kClientWidth, kStatusBarHeight);
  // Makes one sunken, centred panel. The first is fixed at 200 pixels with stretch 0; the second
  // has stretch 1 and takes the rest of the bar.
  auto panel = [this](const QString& text, const char* name) {
    auto* label = new QLabel(text, statusBar_);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignCenter);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return label;
  };
  QLabel* first = panel(QString::fromUtf8(texts::kTitle), "barra_estado_painel1");
  first->setFixedWidth(200);
  statusBar_->addWidget(first, 0);
  statusBar_->addWidget(panel(QStringLiteral("%1 - %2").arg(QString::fromUtf8(kMakerName),
                                                            QString::fromUtf8(kMakerUrl)),
                              "barra_estado_painel2"),
                        1);
}

void MainWindow::createCommands() {
  actions_ = new QObject(this);
  actions_->setObjectName("acoes");
  searchAction_ = new QAction(QStringLiteral("&Buscar"), actions_);
  searchAction_->setObjectName("act_iniciar");
  renameAction_ = new QAction(QStringLiteral("&Iniciar"), actions_);
  renameAction_->setObjectName("act_renomear");
  connect(searchAction_, &QAction::triggered, this, &MainWindow::search);
  connect(renameAction_, &QAction::triggered, this, &MainWindow::rename);
  // Ctrl+Z anywhere in the window; a text field with the focus keeps it for its own typing.
  undoAction_ = new QAction(QString::fromUtf8(texts::kUndoAction), actions_);
  undoAction_->setObjectName("act_desfazer");
  undoAction_->setShortcut(QKeySequence::Undo);
  undoAction_->setShortcutContext(Qt::WindowShortcut);
  undoAction_->setEnabled(false);
  // A shortcut works only through a widget that holds its action. The list menu holds this one
  // too, but the window must have it for the key to work while the menu is closed.
  addAction(undoAction_);
  connect(undoAction_, &QAction::triggered, this, &MainWindow::undoLastRename);
  // The list's two orders, one of them checked: the walk's (after every search) or the photos'.
  auto* order = new QActionGroup(actions_);
  orderByNameAction_ = order->addAction(QString::fromUtf8(texts::kOrderByName));
  orderByNameAction_->setObjectName("act_ordenar_nome");
  orderByDateAction_ = order->addAction(QString::fromUtf8(texts::kOrderByDate));
  orderByDateAction_->setObjectName("act_ordenar_data");
  for (QAction* action : {orderByNameAction_, orderByDateAction_}) action->setCheckable(true);
  orderByNameAction_->setChecked(true);
  // `triggered` is not emitted by setChecked, so code can move the check mark to the order the
  // list is in without sorting it again.
  connect(orderByNameAction_, &QAction::triggered, this, &MainWindow::orderByName);
  connect(orderByDateAction_, &QAction::triggered, this, &MainWindow::orderByPhotoDate);
  linkButton(searchButton_, searchAction_, &MainWindow::updateSearchAction);
  linkButton(renameButton_, renameAction_, &MainWindow::updateRenameAction);
}

// `rule` is the update method that enables or disables `action`. The button copies the state only
// when the action next changes, not at the moment of linking.
void MainWindow::linkButton(SpeedButton* button, QAction* action, void (MainWindow::*rule)()) {
  // The button follows its command's availability, and a click runs the command's rule right
  // before the command itself, as the idle update may not have run since the last change.
  connect(action, &QAction::changed, button,
          [button, action] { button->setEnabled(action->isEnabled()); });
  connect(button, &QToolButton::clicked, this, [this, action, rule] { runCommand(action, rule); });
}

// Shared by button clicks and Enter. The rule sets the action's enabled state, which is then
// tested, so a command whose conditions no longer hold is not started. Since a run hands events to
// Qt while it works, the test for Idle also keeps an Enter pressed meanwhile from starting a
// second search inside the first.
void MainWindow::runCommand(QAction* action, void (MainWindow::*rule)()) {
  // The rules are for Idle only: during a run the commands keep the states the run gave them.
  if (runState_ != RunState::Idle) return;
  (this->*rule)();
  if (action->isEnabled()) action->trigger();
}

void MainWindow::createListMenu() {
  // Window shortcuts, so that F2 and Ctrl+I work wherever the focus is in the window.
  auto command = [this](const char* name, const char* text, void (MainWindow::*handler)(),
                        const QKeySequence& key = {}) {
    auto* action = new QAction(QString::fromUtf8(text), actions_);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    // Commands without a key are reached through the menu alone, so the window need not hold them.
    if (!key.isEmpty()) addAction(action);
    connect(action, &QAction::triggered, this, handler);
    return action;
  };
  previewAction_ = command("act_previsualizar", texts::kPreviewAction, &MainWindow::previewRename,
                           QKeySequence(Qt::Key_F2));
  checkSelectedAction_ =
      command("act_marcar_selecionados", texts::kCheckSelected, &MainWindow::checkSelected);
  uncheckSelectedAction_ =
      command("act_desmarcar_selecionados", texts::kUncheckSelected, &MainWindow::uncheckSelected);
  invertChecksAction_ = command("act_inverter_marcacao", texts::kInvertChecks,
                                &MainWindow::invertChecks, QKeySequence(Qt::CTRL | Qt::Key_I));
  openFolderAction_ =
      command("act_abrir_pasta", texts::kOpenFolder, &MainWindow::openCurrentFolder);
  copyPathAction_ = command("act_copiar_caminho", texts::kCopyPath, &MainWindow::copySelectedPaths);

  // Made once and kept: a menu made anew at each opening is announced by Qt 6.4's accessibility
  // bridge as nameless separators from its second opening on.
  listMenu_ = new QMenu(this);
  listMenu_->setObjectName("menu_lista");
  listMenu_->setAccessibleName(QStringLiteral("Menu da lista de arquivos"));
  // The menu shows the same action objects the keys trigger, so disabling one greys its item and
  // silences its key together.
  listMenu_->addAction(previewAction_);
  listMenu_->addSeparator();
  listMenu_->addAction(checkSelectedAction_);
  listMenu_->addAction(uncheckSelectedAction_);
  listMenu_->addAction(invertChecksAction_);
  listMenu_->addSeparator();
  listMenu_->addAction(orderByNameAction_);
  listMenu_->addAction(orderByDateAction_);
  listMenu_->addSeparator();
  listMenu_->addAction(undoAction_);
  listMenu_->addSeparator();
  listMenu_->addAction(openFolderAction_);
  listMenu_->addAction(copyPathAction_);
}

void MainWindow::createKeys() {
  stopShortcut_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  stopShortcut_->setObjectName("atalho_parar");
  connect(stopShortcut_, &QShortcut::activated, this, [this] {
    // Outside these two states Esc does nothing, so pressing it while idle asks for no stop.
    if (runState_ == RunState::Searching || runState_ == RunState::Renaming) requestStop();
  });
  folderShortcut_ = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), this);
  folderShortcut_->setObjectName("atalho_diretorio");
  connect(folderShortcut_, &QShortcut::activated, this, [this] {
    folderEdit_->setFocus(Qt::ShortcutFocusReason);
    // With the whole path selected, typing replaces it at once.
    folderEdit_->selectAll();
  });
  // Enter in any of the three fields acts as a click on the search button, with the same check
  // beforehand.
  for (QLineEdit* edit : {folderEdit_, extensionEdit_, prefixEdit_}) {
    connect(edit, &QLineEdit::returnPressed, this,
            [this] { runCommand(searchAction_, &MainWindow::updateSearchAction); });
  }
}

// In a window of 700 by 500, for example, the bar goes to y = 481 and is 700 wide.
void MainWindow::resizeEvent(QResizeEvent* event) {
  // The controls keep their places; only the status bar follows the bottom edge.
  statusBar_->setGeometry(0, height() - kStatusBarHeight, width(), kStatusBarHeight);
  QWidget::resizeEvent(event);
}

}  // namespace zorvane
