// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/services.h"

namespace zorvane {

/// Message boxes through QMessageBox.
class QtMessageBoxes final : public MessageBoxes {
 public:
  void warning(QWidget* owner, const QString& text, const QString& details = {}) override;
  bool question(QWidget* owner, const QString& text) override;
};

}  // namespace zorvane
