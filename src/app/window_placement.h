#pragma once

#include <QObject>
#include <QString>
#include <QWidget>

// Remembers where a window stood, in a section of an INI file of its own:
// each time the window is shown it moves to the stored position (brought
// fully onto the nearest screen when it lies off every screen), and it
// stores its position when a close request reaches it and, if not stored since
// it was last shown, when the placement is destroyed and when the desktop
// session that ends asks the program to save its data. Nothing is stored
// before the window has been shown once. A failed write goes to the general
// error report. It is meant to be a member of the window, so that it is
// destroyed while the window is still whole.
class WindowPlacement : public QObject {
 public:
  WindowPlacement(QWidget* window, QString file, QString section);
  ~WindowPlacement() override;

  // The standard per-user file for the program's window placement.
  static QString DefaultFile();

  const QString& File() const { return file_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Restore();
  void Store();
  // Unless stored since the window was last shown, as at the program's end.
  void StoreIfDue();
  QRect OnNearestScreen(QRect inside) const;

  QWidget* window_;
  QString file_;
  QString section_;
  bool storedSinceShown_ = true;
};
