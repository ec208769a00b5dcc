/*
 * Keeps each mask as its entry's item data and hands the current one to the linked file list.
 */
#include "dialogs/filter_combo_box.h"

#include "dialogs/file_list_box.h"

FilterComboBox::FilterComboBox(QWidget* parent) : QComboBox(parent) {
  connect(this, &QComboBox::activated, this, [this] {
    if (files_) files_->SetMask(Mask());
  });
}

void FilterComboBox::SetFilter(const QString& filter) {
  clear();
  const QStringList parts = filter.split('|');
  // A last description without a mask is dropped: "A|*.a|B" gives one entry.
  for (int i = 0; i + 1 < parts.size(); i += 2) addItem(parts[i], parts[i + 1]);
  setCurrentIndex(0);
}

void FilterComboBox::SetFileList(FileListBox* files) {
  files_ = files;
  // The activated signal comes only from the user's choice, so the first mask is handed over here.
  files_->SetMask(Mask());
}
