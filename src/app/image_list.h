#pragma once

#include <QIcon>
#include <QMap>
#include <QString>

// Pictures picked by index, as menus, buttons and the tray icon refer to
// them. Indexes without a picture give a null icon.
class ImageList {
 public:
  // Each picture is named as its rendered files are (":/pictures/NAME-*").
  ImageList(std::initializer_list<std::pair<int, QString>> pictures);

  QIcon Picture(int index) const { return pictures_.value(index); }
  bool HasPicture(int index) const { return pictures_.contains(index); }

 private:
  static QIcon LoadPicture(const QString& name);

  QMap<int, QIcon> pictures_;
};
