#include "dialogs/indented_lines.h"

#include <QFontMetrics>

// Two blanks of the list's font a step, as far as the names once stood
// when the indent was written into them.
int IndentedLines::Indent(const QStyleOptionViewItem& option, const QModelIndex& index) {
  return index.data(kDepthRole).toInt() * 2 * option.fontMetrics.horizontalAdvance(' ');
}

void IndentedLines::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem indented(option);
  indented.rect.setLeft(option.rect.left() + Indent(option, index));
  QStyledItemDelegate::paint(painter, indented, index);
}

QSize IndentedLines::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  return QStyledItemDelegate::sizeHint(option, index) + QSize(Indent(option, index), 0);
}
