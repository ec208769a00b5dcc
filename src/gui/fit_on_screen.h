#pragma once

#include <QWidget>

// A dialog drawn at a fixed size can be bigger than a small screen at a high
// scale. Shrinks `window`, about to show, to the screen's available area,
// its frame counted, when it would not fit there: its contents then scroll
// inside it, and the person may make it bigger again, up to its whole size.
// A window that fits is left as it is.
void FitOnScreen(QWidget& window);
