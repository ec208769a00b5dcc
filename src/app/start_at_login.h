#pragma once

#include <QAction>
#include <QMenu>

// The "Start at login" switch of a menu: a checkable item that shows, each
// time the menu opens, whether the user's login starts this program (so an
// entry removed by hand shows as off), and adds or removes the login entry
// when chosen. A failure goes to the general error report and the item shows
// what is then true.
class StartAtLoginSwitch : public QAction {
 public:
  // Belongs to `menu`, which shows it where it is added.
  explicit StartAtLoginSwitch(QMenu* menu);

 private:
  void ShowTruth();
  void Switch(bool on);
};
