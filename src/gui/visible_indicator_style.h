#pragma once

#include <QProxyStyle>

// The desktop's own style, except that a check box (also the one a checkable
// menu item shows) keeps a visible frame on a dark palette. Fusion, the
// style that Qt uses where a desktop has none of its own (GTK desktops among
// them), frames the box in a darkened window colour: on a dark palette that
// is the background's own colour, and an unticked box is not drawn at all.
// On a light palette the style draws as it always does.
class VisibleIndicatorStyle : public QProxyStyle {
 public:
  // Wraps the style of the given key, as QStyleFactory names it.
  explicit VisibleIndicatorStyle(const QString& styleKey);

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
};

// Makes the application's style, as the desktop chose it, one that keeps its
// check boxes visible. Call once the QApplication exists.
void KeepIndicatorsVisible();
