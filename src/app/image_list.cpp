#include "app/image_list.h"

#include <QDir>

// Every size of a picture is a resource of its own, NAME-WIDTHxHEIGHT.png;
// the icon picks the size that fits where it is shown.
QIcon ImageList::LoadPicture(const QString& name) {
  QIcon icon;
  const QDir folder(":/pictures");
  for (const QString& file : folder.entryList({name + "-*x*.png"}, QDir::Files))
    icon.addFile(folder.filePath(file));
  return icon;
}

ImageList::ImageList(std::initializer_list<std::pair<int, QString>> pictures) {
  for (const auto& [index, name] : pictures) pictures_.insert(index, LoadPicture(name));
}
