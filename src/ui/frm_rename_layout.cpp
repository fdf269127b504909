// The main window's controls, each at its fixed place (pixels, relative to its parent).
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <algorithm>

#include "platform/click_label.h"
#include "platform/jpeg_image.h"
#include "platform/jv_speed_button.h"
#include "ui/check_list_box.h"
#include "ui/file_list_model.h"
#include "ui/frm_rename.h"
#include "ui/maker.h"
#include "ui/place.h"

namespace zorvane {
namespace {

constexpr int kClientWidth = 681;
constexpr int kClientHeight = 434;
constexpr int kStatusBarHeight = 19;
const QColor kBlue(0, 0, 255);

void setTextColor(QWidget* widget, const QColor& color) {
  QPalette pal = widget->palette();
  pal.setColor(QPalette::WindowText, color);
  widget->setPalette(pal);
}

// An edit with its caption just above it, as the label of a labelled edit sits.
QLineEdit* labeledEdit(QWidget* parent, const char* name, int left, int top, int width,
                       const QString& caption) {
  auto* edit = place(new QLineEdit(parent), name, left, top, width, 21);
  auto* label = new QLabel(caption, parent);
  label->setObjectName(QString::fromLatin1(name) + QStringLiteral("_label"));
  label->adjustSize();
  label->move(left, top - 16);
  label->setBuddy(edit);
  return edit;
}

// Rows of the file list are 13 pixels high, as tall as one line of the window's font.
class RowHeightDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(13);
    return size;
  }
};

QIcon glyph(const char* name) {
  return QIcon(QStringLiteral(":/zorvane/") + QString::fromLatin1(name));
}

}  // namespace

void Tform_rename::createControls() {
  setWindowTitle(QString::fromUtf8(texts::kTitle));
  setWindowIcon(QIcon(QStringLiteral(":/zorvane/zorvane.png")));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  resize(kClientWidth, kClientHeight);

  SCROOL = place(new QScrollArea(this), "SCROOL", 10, 13, 353, 174);
  SCROOL->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  SCROOL->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* logoArea = new QWidget;
  logoArea->setObjectName("SCROOL_area");
  logoArea->resize(SCROOL->viewport()->size());
  SCROOL->setWidget(logoArea);
  SCROOL->setWidgetResizable(true);
  const QPixmap logo = LoadJpegResource(QStringLiteral(":/zorvane/logo.jpg"));
  LOGO = place(new QLabel(logoArea), "LOGO", -1, -5, logo.isNull() ? 358 : logo.width(),
               logo.isNull() ? 178 : logo.height());
  LOGO->setPixmap(logo);
  bt_sobre =
      place(new ClickLabel(QStringLiteral("Sobre?"), logoArea), "bt_sobre", 305, 149, 34, 13);
  bt_sobre->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Right-aligned: where our font is wider than the one the place was drawn for, the label
  // grows to the left so that its right edge stays put and nothing is cut.
  const int sobreWidth =
      std::max(34, bt_sobre->fontMetrics().horizontalAdvance(bt_sobre->text()) + 1);
  bt_sobre->setGeometry(305 + 34 - sobreWidth, 149, sobreWidth, 13);
  bt_sobre->setAttribute(Qt::WA_TranslucentBackground);
  connect(bt_sobre, &ClickLabel::clicked, this, &Tform_rename::bt_sobreClick);

  createSettingsGroup();
  createSearchGroup();

  Progresso = place(new QProgressBar(this), "Progresso", 12, 394, 351, 13);
  Progresso->setRange(0, 100);
  Progresso->setValue(0);
  Progresso->setTextVisible(false);

  createFilesGroup();
  createStatusBar();
  createCommands();

  setTabOrder(diretorio, extensao);
  setTabOrder(extensao, prefixo);
  setTabOrder(prefixo, check_subdir);
  setTabOrder(check_subdir, lista_arquivos);
  setTabOrder(lista_arquivos, sel_tudo);
}

void Tform_rename::createSettingsGroup() {
  g01 = place(new QGroupBox(QStringLiteral("Configurações"), this), "g01", 11, 192, 352, 120);
  setTextColor(g01, Qt::black);
  bt_abrir = place(new TJvSpeedButton(g01), "bt_abrir", 321, 36, 23, 22);
  bt_abrir->setToolButtonStyle(Qt::ToolButtonIconOnly);
  bt_abrir->setIcon(glyph("glyph_abrir.png"));
  ext_image = place(new QLabel(g01), "ext_image", 9, 86, 16, 16);
  ext_image->setAlignment(Qt::AlignCenter);
  ext_image->setAttribute(Qt::WA_TranslucentBackground);
  diretorio = labeledEdit(g01, "diretorio", 8, 36, 308, QStringLiteral("Diretório Buscar"));
  extensao = labeledEdit(g01, "extensao", 32, 84, 33, QStringLiteral("Extensão:"));
  extensao->setMaxLength(4);
  prefixo = labeledEdit(g01, "prefixo", 104, 84, 81, QStringLiteral("Prefixo dos arquivos"));
  check_subdir = place(new QCheckBox(QStringLiteral("Incluir SubDiretórios"), g01), "check_subdir",
                       216, 86, 129, 17);

  connect(bt_abrir, &QToolButton::clicked, this, &Tform_rename::bt_abrirClick);
  connect(extensao, &QLineEdit::textChanged, this, &Tform_rename::extensaoChange);
}

void Tform_rename::createSearchGroup() {
  g02 = place(new QGroupBox(QStringLiteral("Busca de Arquivos"), this), "g02", 11, 315, 352, 74);
  msg = place(new QLabel(QString::fromUtf8(texts::kIdle), g02), "msg", 8, 18, 337, 13);
  msg->setAlignment(Qt::AlignCenter);
  setTextColor(msg, kBlue);
  br_iniciar = place(new TJvSpeedButton(g02), "br_iniciar", 91, 37, 78, 29);
  br_iniciar->setText(QStringLiteral("&Buscar"));
  br_iniciar->setIcon(glyph("glyph_buscar.png"));
  bt_parar = place(new TJvSpeedButton(g02), "bt_parar", 176, 37, 78, 29);
  bt_parar->setText(QStringLiteral("&Parar!"));
  bt_parar->setIcon(glyph("glyph_parar.png"));
  bt_parar->setEnabled(false);

  connect(br_iniciar, &QToolButton::clicked, this, &Tform_rename::br_iniciarClick);
  connect(bt_parar, &QToolButton::clicked, this, &Tform_rename::bt_pararClick);
}

void Tform_rename::createFilesGroup() {
  g03 =
      place(new QGroupBox(QStringLiteral("Selecione os arquivos"), this), "g03", 373, 8, 298, 399);
  bt_renomear = place(new TJvSpeedButton(g03), "bt_renomear", 211, 360, 78, 29);
  bt_renomear->setText(QStringLiteral("&Iniciar"));
  bt_renomear->setIcon(glyph("glyph_renomear.png"));
  lista_arquivos = place(new CheckListBox(g03), "lista_arquivos", 10, 20, 277, 333);
  lista_arquivos->setItemDelegate(new RowHeightDelegate(lista_arquivos));
  files_ = new FileListModel(FoundFiles, lista_arquivos);
  files_->setObjectName("lista_arquivos_model");
  lista_arquivos->setModel(files_);
  sel_tudo =
      place(new QCheckBox(QStringLiteral("Selecionar Tudo"), g03), "sel_tudo", 10, 368, 151, 17);
  sel_tudo->setEnabled(false);

  files_->onUserToggle = [this](int row) {
    // A click in a check box leaves the view's current entry alone; the toggled entry becomes
    // the current one, as it does with the space bar.
    lista_arquivos->setCurrentIndex(files_->index(row));
    lista_arquivosClickCheck(row);
  };
  connect(lista_arquivos->selectionModel(), &QItemSelectionModel::currentChanged, this,
          &Tform_rename::lista_arquivosClick);
  connect(sel_tudo, &QCheckBox::clicked, this, &Tform_rename::sel_tudoClick);
  connect(bt_renomear, &QToolButton::clicked, this, [this] {
    act_renomearUpdate();  // the command's rule runs right before it executes
    if (act_renomear->isEnabled()) bt_renomearClick();
  });
}

void Tform_rename::createStatusBar() {
  barra_estado = place(new QStatusBar(this), "barra_estado", 0, kClientHeight - kStatusBarHeight,
                       kClientWidth, kStatusBarHeight);
  auto panel = [this](const QString& text, const char* name) {
    auto* label = new QLabel(text, barra_estado);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignCenter);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return label;
  };
  QLabel* first = panel(QString::fromUtf8(texts::kTitle), "barra_estado_painel1");
  first->setFixedWidth(200);
  barra_estado->addWidget(first, 0);
  barra_estado->addWidget(panel(QStringLiteral("%1 - %2").arg(QString::fromUtf8(kMakerName),
                                                              QString::fromUtf8(kMakerUrl)),
                                "barra_estado_painel2"),
                          1);
}

void Tform_rename::createCommands() {
  acoes = new QObject(this);
  acoes->setObjectName("acoes");
  act_iniciar = new QAction(QStringLiteral("&Buscar"), acoes);
  act_iniciar->setObjectName("act_iniciar");
  act_renomear = new QAction(QStringLiteral("&Iniciar"), acoes);
  act_renomear->setObjectName("act_renomear");
  // The buttons follow their command's availability.
  connect(act_iniciar, &QAction::changed, this,
          [this] { br_iniciar->setEnabled(act_iniciar->isEnabled()); });
  connect(act_renomear, &QAction::changed, this,
          [this] { bt_renomear->setEnabled(act_renomear->isEnabled()); });
  connect(act_iniciar, &QAction::triggered, this, &Tform_rename::act_iniciarExecute);
}

void Tform_rename::resizeEvent(QResizeEvent* event) {
  // The controls keep their places; only the status bar follows the bottom edge.
  barra_estado->setGeometry(0, height() - kStatusBarHeight, width(), kStatusBarHeight);
  QWidget::resizeEvent(event);
}

}  // namespace zorvane
