#pragma once

#include <QDialog>
#include <QWidget>

// How the program's boxes and dialogs are shown: as windows of the main
// window, shown or hidden, and modal to it rather than to the whole
// application. The tray icon is a window of its own, so a box modal to the
// application would leave it dead; and only as the main window's own windows
// do they stay above it, since it stays on top of every other window.
namespace Application {

// The main window, or none before it exists and after it is gone; with none,
// boxes are modal to the whole application.
void SetModalOwner(QWidget* owner);

// Shows `dialog` modally as a window of its parent or, without one, of the
// main window; raised and given the keyboard focus. It stays on top while
// the main window stays on top and is on the screen, and always when it has
// no window. Returns its result.
int ExecModal(QDialog& dialog);

// Puts the open boxes and dialogs back above `owner`, the newest on top
// with the focus, once `owner`, being shown again, is on the screen.
void RaiseModalWindowsOnceShown(QWidget& owner);

}  // namespace Application
