#include "platform/message_boxes.h"

#include <QMessageBox>

namespace zorvane {

void QtMessageBoxes::Warning(QWidget* owner, const QString& text, const QString& details) {
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Zorvane"), text, QMessageBox::Ok, owner);
  if (!details.isEmpty()) box.setDetailedText(details);
  box.exec();
}

}  // namespace zorvane
