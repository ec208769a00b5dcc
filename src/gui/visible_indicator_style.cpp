#include "gui/visible_indicator_style.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOption>

namespace {

// A palette whose text is lighter than its background.
bool IsDark(const QPalette& palette) {
  return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

// Halfway between the background and the text: it stands out from the one
// as the other does, and keeps the theme's hue.
QColor FrameColour(const QPalette& palette) {
  const QColor background = palette.color(QPalette::Window);
  const QColor text = palette.color(QPalette::WindowText);
  return QColor((background.red() + text.red()) / 2, (background.green() + text.green()) / 2,
                (background.blue() + text.blue()) / 2);
}

}  // namespace

VisibleIndicatorStyle::VisibleIndicatorStyle(const QString& styleKey) : QProxyStyle(styleKey) {}

void VisibleIndicatorStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                          const QWidget* widget) const {
  QProxyStyle::drawPrimitive(element, option, painter, widget);
  if (element != PE_IndicatorCheckBox || !IsDark(option->palette)) return;
  // Over the style's own outline, the outermost pixels of the box.
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, false);
  painter->setPen(FrameColour(option->palette));
  painter->setBrush(Qt::NoBrush);
  painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
  painter->restore();
}

void KeepIndicatorsVisible() { QApplication::setStyle(new VisibleIndicatorStyle(QApplication::style()->name())); }
