#include "ui/frm_sobre.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "platform/click_label.h"
#include "platform/jpeg_image.h"
#include "ui/maker.h"
#include "ui/place.h"
#include "ui/resources.h"

namespace zorvane {
namespace {

constexpr int kClientWidth = 302;
constexpr int kClientHeight = 322;

// A label whose text needs more than its designed width grows to the right, so that a longer
// maker's name or address is not cut off; it never shrinks and never moves.
void growToText(QLabel* label) {
  const QSize needed = label->sizeHint();
  label->resize(std::max(label->width(), needed.width()), label->height());
}

}  // namespace

Tform_sobre::Tform_sobre(QWidget* parent, Services services)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      services_(services) {
  InitResources();
  setObjectName("form_sobre");
  setWindowTitle(QStringLiteral("Sobre"));
  // A dialog is a window of its own and does not inherit its parent's font unless told to.
  if (parent) setFont(parent->font());
  setFixedSize(kClientWidth, kClientHeight);
  createControls();
}

void Tform_sobre::createControls() {
  // The frame comes first so that the logo is drawn over it.
  line = place(new QFrame(this), "line", 24, 12, 252, 128);
  line->setFrameStyle(QFrame::Box | QFrame::Sunken);

  logo = place(new QLabel(this), "logo", 24, 14, 250, 124);
  const QPixmap picture = LoadJpegResource(QStringLiteral(":/zorvane/logo_sobre.jpg"));
  if (!picture.isNull()) logo->resize(picture.deviceIndependentSize().toSize());
  logo->setPixmap(picture);

  Label3 = place(new QLabel(QStringLiteral("Zorvane"), this), "Label3", 64, 146, 175, 20);
  QFont title = Label3->font();
  title.setBold(true);
  title.setPixelSize(16);
  Label3->setFont(title);

  Label1 = place(new QLabel(QStringLiteral("Versão: 2.1\nData: 25/01/06\nCriado por: ") +
                                QString::fromUtf8(kMakerName),
                            this),
                 "Label1", 24, 181, 143, 39);
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  growToText(Label1);

  Label2 = place(new QLabel(QStringLiteral("Site:"), this), "Label2", 24, 229, 21, 13);
  growToText(Label2);

  link = place(new ClickLabel(QString::fromUtf8(kMakerUrl), this), "link", 24, 243, 125, 13);
  growToText(link);
  connect(link, &ClickLabel::clicked, this, &Tform_sobre::linkClick);

  BitBtn1 = place(new QPushButton(QStringLiteral("&OK"), this), "BitBtn1", 199, 271, 78, 29);
  BitBtn1->setDefault(true);
  BitBtn1->setCursor(Qt::PointingHandCursor);
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
  BitBtn1->setFocus();
}

void Tform_sobre::linkClick() {
  // Whether the browser could be started is not reported: the box simply stays open.
  services_.urls->Open(QUrl(link->text()));
}

void Tform_sobre::ShowAbout(QWidget* mainWindow, Services services) {
  Tform_sobre form_sobre(mainWindow, services);
  form_sobre.exec();
}

}  // namespace zorvane
