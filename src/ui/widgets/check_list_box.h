// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The checkable file list: a list view with uniform rows (so a million rows lay out at once)
// whose hint is one text for the whole list, shown wherever the pointer rests on it. Several
// entries may be selected (Shift, Ctrl, Ctrl+A); the space bar and the context menu are the
// window's to handle, for every selected entry at once.
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QListView>
#include <QToolTip>

namespace zorvane {

class CheckListBox : public QListView {
  Q_OBJECT
 public:
  explicit CheckListBox(QWidget* parent) : QListView(parent) {
    setUniformItemSizes(true);
    // Laid out in batches between events, so that a long list does not keep the window from
    // handling events after a search (docs/performance.md); the first rows show at once.
    setLayoutMode(QListView::Batched);
    setBatchSize(10000);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  }

 signals:
  /// The space bar was pressed (no Ctrl, no Shift): check or uncheck the selected entries.
  void checkKeyPressed();
  /// The context menu is asked for, by the mouse or the keyboard, at `globalPos`.
  void menuRequested(const QPoint& globalPos);

 protected:
  bool viewportEvent(QEvent* event) override {
    // The item view would ask the model for a per-row tooltip; the list's hint is the list's own.
    if (event->type() == QEvent::ToolTip) {
      auto* help = static_cast<QHelpEvent*>(event);
      if (toolTip().isEmpty()) {
        QToolTip::hideText();
      } else {
        QToolTip::showText(help->globalPos(), toolTip(), this);
      }
      return true;
    }
    return QListView::viewportEvent(event);
  }

  void keyPressEvent(QKeyEvent* event) override {
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Space && modifiers == Qt::NoModifier) {
      emit checkKeyPressed();
      return;
    }
    // The X11 platform turns the Menu key into a context menu event of its own, and the menu
    // then takes the key; a Menu key that reaches the list had no such event. Shift+F10 never
    // has one.
    if (event->key() == Qt::Key_Menu ||
        (event->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier)) {
      emit menuRequested(keyboardMenuPosition());
      return;
    }
    QListView::keyPressEvent(event);
  }

  void contextMenuEvent(QContextMenuEvent* event) override {
    emit menuRequested(event->reason() == QContextMenuEvent::Mouse ? event->globalPos()
                                                                   : keyboardMenuPosition());
  }

 private:
  // Below the current entry when it is in sight, else at the list's top left corner.
  QPoint keyboardMenuPosition() const {
    const QRect row = visualRect(currentIndex());
    const QPoint at = row.isValid() && viewport()->rect().intersects(row)
                          ? QPoint(row.left() + 16, row.bottom())
                          : QPoint(0, 0);
    return viewport()->mapToGlobal(at);
  }
};

}  // namespace zorvane
