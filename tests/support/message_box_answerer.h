#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>
#include <functional>

// What a modal message box showed when a test answered it.
struct SeenBox {
  QString caption;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QList<QMessageBox::StandardButton> buttons;
  QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// Runs `handle` with the next modal message box once it shows, from the box's
// own loop; nothing when no box came within 5 s.
void WhenNextBoxShows(std::function<void(QMessageBox*)> handle);

// Answers the next modal message box as a person would, once it shows: reads
// it into `seen`, then clicks `button`, or presses Return when `button` is
// NoButton. Boxes run loops of their own, so this watches from a timer.
// Returns at once; `seen->caption` stays null if no box came within 5 s.
void AnswerNextBox(SeenBox* seen, QMessageBox::StandardButton button = QMessageBox::NoButton);
