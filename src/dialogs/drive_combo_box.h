#pragma once

#include <QComboBox>

class DirectoryListBox;

// The drives present: the drive letters on Windows, the root of the file
// system and the mounted volumes on Linux, each spelt the platform's way. It
// shows the linked folder list's drive, and choosing a drive moves the folder
// list to that drive's current folder (the process's working folder there).
class DriveComboBox : public QComboBox {
 public:
  explicit DriveComboBox(QWidget* parent = nullptr);

  void SetDirList(DirectoryListBox* folders);
  // The drive a path (of either spelling) lies on, as the box shows it: the
  // longest drive root that holds it.
  QString DriveOf(const QString& path) const;

 private:
  void ShowDriveOf(const QString& path);
  // The drive's current folder, or its root where the process has no
  // folder on it that still exists.
  QString FolderToOpen(const QString& root) const;

  DirectoryListBox* folders_ = nullptr;
};
