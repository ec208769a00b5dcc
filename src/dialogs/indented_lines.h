#pragma once

#include <QStyledItemDelegate>

// Draws each line of a list indented by its depth (kDepthRole), so that the
// lines' texts stay the bare names: the list's type-ahead finds a line by
// the first letters of its name, as in every other list.
class IndentedLines : public QStyledItemDelegate {
 public:
  static constexpr int kDepthRole = Qt::UserRole + 1;

  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  static int Indent(const QStyleOptionViewItem& option, const QModelIndex& index);
};
