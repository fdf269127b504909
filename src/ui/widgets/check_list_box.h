#pragma once
// The checkable file list: a list view with uniform rows (so a million rows lay out at once)
// whose hint is one text for the whole list, shown wherever the pointer rests on it.
#include <QHelpEvent>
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
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  }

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
};

}  // namespace zorvane
