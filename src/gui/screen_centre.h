#pragma once

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

// Puts a shown window, with its frame, in the middle of the screen, whether
// or not the main window is shown.
inline void CentreOnScreen(QWidget* window) {
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    window->move(screen->availableGeometry().center() - window->frameGeometry().center() + window->pos());
}
