#pragma once
#include "platform/services.h"

namespace zorvane {

/// Message boxes through QMessageBox.
class QtMessageBoxes final : public MessageBoxes {
 public:
  void Warning(QWidget* owner, const QString& text, const QString& details = {}) override;
};

}  // namespace zorvane
