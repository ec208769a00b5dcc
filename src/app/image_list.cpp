#include "app/image_list.h"

ImageList::ImageList(std::initializer_list<std::pair<int, QString>> resources) {
  for (const auto& [index, resource] : resources) pictures_.insert(index, QIcon(resource));
}
