#pragma once

#include <QWidget>

// Lays out the texts of a form drawn for one font and 96 dpi in the font it
// really gets, which may be wider. Each label takes the width of its text,
// within the frame it sits on and inset from the frame's right edge as much
// as from its left. Where a frame is too narrow for a text, the frame and
// the form grow, and what stands right of the frame moves along; where a
// wrapping label needs more lines, what stands below it moves down.
void FitTexts(QWidget& form);
