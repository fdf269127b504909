// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/frm_sobre.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "platform/jpeg_image.h"
#include "ui/maker.h"
#include "ui/place.h"
#include "ui/resources.h"
#include "ui/widgets/click_label.h"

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

AboutBox::AboutBox(QWidget* parent, Services services)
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

void AboutBox::createControls() {
  // The frame comes first so that the logo is drawn over it.
  frame_ = place(new QFrame(this), "line", 24, 12, 252, 128);
  frame_->setFrameStyle(QFrame::Box | QFrame::Sunken);

  logo_ = place(new QLabel(this), "logo", 24, 14, 250, 124);
  const QPixmap picture = LoadJpegResource(QStringLiteral(":/zorvane/logo_sobre.jpg"));
  if (!picture.isNull()) logo_->resize(picture.deviceIndependentSize().toSize());
  logo_->setPixmap(picture);

  nameLabel_ = place(new QLabel(QStringLiteral("Zorvane"), this), "Label3", 64, 146, 175, 20);
  QFont title = nameLabel_->font();
  title.setBold(true);
  title.setPixelSize(16);
  nameLabel_->setFont(title);

  versionLabel_ = place(new QLabel(QStringLiteral("Versão: 2.1\nData: 25/01/06\nCriado por: ") +
                                       QString::fromUtf8(kMakerName),
                                   this),
                        "Label1", 24, 181, 143, 39);
  versionLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  growToText(versionLabel_);

  siteLabel_ = place(new QLabel(QStringLiteral("Site:"), this), "Label2", 24, 229, 21, 13);
  growToText(siteLabel_);

  link_ = place(new ClickLabel(QString::fromUtf8(kMakerUrl), this), "link", 24, 243, 125, 13);
  growToText(link_);
  connect(link_, &ClickLabel::clicked, this, &AboutBox::openLink);

  okButton_ = place(new QPushButton(QStringLiteral("&OK"), this), "BitBtn1", 199, 271, 78, 29);
  okButton_->setDefault(true);
  okButton_->setCursor(Qt::PointingHandCursor);
  connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
  okButton_->setFocus();
}

void AboutBox::openLink() {
  // Whether the browser could be started is not reported: the box simply stays open.
  services_.urls->open(QUrl(link_->text()));
}

void AboutBox::showAbout(QWidget* mainWindow, Services services) {
  AboutBox box(mainWindow, services);
  box.exec();
}

}  // namespace zorvane
