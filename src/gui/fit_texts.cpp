#include "gui/fit_texts.h"

#include <QFrame>
#include <QLabel>
#include <algorithm>

namespace {

QRect InForm(QWidget& form, QWidget& widget) {
  return &widget == &form ? form.rect() : QRect(widget.mapTo(&form, QPoint(0, 0)), widget.size());
}

// The frame a label sits on: its parent, or a frame of the form drawn under it.
QWidget& FrameOf(QWidget& form, QLabel& label) {
  if (label.parentWidget() != &form) return *label.parentWidget();
  for (QFrame* frame : form.findChildren<QFrame*>(Qt::FindDirectChildrenOnly))
    if (!qobject_cast<QLabel*>(frame) && frame->geometry().contains(label.pos())) return *frame;
  return form;
}

// Moves the children of `parent` that start at `edge` or beyond by `offset`.
void MoveFrom(QWidget& parent, int edge, QPoint offset, const QWidget* except) {
  for (QWidget* child : parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    const int start = offset.x() != 0 ? child->x() : child->y();
    if (child != except && start >= edge) child->move(child->pos() + offset);
  }
}

// Grows `frame`, a direct child of the form or the form itself, and the
// form by `growth`; what stands right of or below the frame moves along.
void Grow(QWidget& form, QWidget& frame, QSize growth) {
  if (&frame != &form) {
    const QRect old = frame.geometry();
    frame.resize(frame.size() + growth);
    MoveFrom(form, growth.width() ? old.right() + 1 : old.bottom() + 1, QPoint(growth.width(), growth.height()),
             &frame);
  }
  form.resize(form.size() + growth);
}

void FitLabel(QWidget& form, QLabel& label) {
  QWidget& frame = FrameOf(form, label);
  const QRect place = InForm(form, label);
  const QRect frameRect = InForm(form, frame);
  const int inset = place.left() - frameRect.left();
  const int room = frameRect.right() + 1 - inset - place.left();
  const int need = label.fontMetrics().horizontalAdvance(label.text()) + 2 * label.margin() + 1;
  if (!label.wordWrap() || need <= room) {
    if (need > room) Grow(form, frame, QSize(need - room, 0));
    label.resize(need, label.height());
    return;
  }
  label.resize(std::max(room, label.width()), label.height());
  const int extra = label.heightForWidth(label.width()) - label.height();
  if (extra <= 0) return;
  const int below = label.geometry().bottom() + 1;
  label.resize(label.width(), label.height() + extra);
  MoveFrom(*label.parentWidget(), below, QPoint(0, extra), &label);
  Grow(form, *label.parentWidget(), QSize(0, extra));
}

}  // namespace

void FitTexts(QWidget& form) {
  for (QLabel* label : form.findChildren<QLabel*>())
    if (!label->text().isEmpty()) FitLabel(form, *label);
}
