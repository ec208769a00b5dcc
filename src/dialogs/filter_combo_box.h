#pragma once

#include <QComboBox>

class FileListBox;

// Offers file masks by description; choosing one sets the linked file list's
// mask. The filter is "description|mask|description|mask...".
class FilterComboBox : public QComboBox {
 public:
  explicit FilterComboBox(QWidget* parent = nullptr);

  void SetFilter(const QString& filter);
  QString Mask() const { return currentData().toString(); }
  void SetFileList(FileListBox* files);

 private:
  FileListBox* files_ = nullptr;
};
