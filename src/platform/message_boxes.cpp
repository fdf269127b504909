// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/message_boxes.h"

#include <QMessageBox>
#include <QPushButton>

namespace zorvane {

// Builds each message box on the stack and blocks in exec() until the user closes it.
void QtMessageBoxes::warning(QWidget* owner, const QString& text, const QString& details) {
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Zorvane"), text, QMessageBox::Ok, owner);
  if (!details.isEmpty()) box.setDetailedText(details);
  box.exec();
}

bool QtMessageBoxes::question(QWidget* owner, const QString& text) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("Zorvane"), text, QMessageBox::NoButton,
                  owner);
  QPushButton* yes = box.addButton(QStringLiteral("Sim"), QMessageBox::YesRole);
  box.addButton(QStringLiteral("Não"), QMessageBox::NoRole);
  box.setDefaultButton(yes);
  box.exec();
  // Compares pointers because exec() returns an opaque value for custom buttons; Escape counts as
  // the only NoRole button, so it gives false.
  return box.clickedButton() == yes;
}

}  // namespace zorvane
