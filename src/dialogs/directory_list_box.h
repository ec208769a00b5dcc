#pragma once

#include <QListWidget>

class FileListBox;

// The current folder as its path from the root down, one line a folder,
// followed by its sub-folders in name order. A double-click on a line, or
// Return on it, makes that folder current; the linked file list follows.
class DirectoryListBox : public QListWidget {
  Q_OBJECT

 public:
  explicit DirectoryListBox(QWidget* parent = nullptr);

  // Paths come in either spelling and go out in the platform's own.
  QString Directory() const;
  void SetDirectory(const QString& path);
  void SetFileList(FileListBox* files);
  // The folder a line stands for.
  static QString PathOf(const QListWidgetItem* item);

 signals:
  void DirectoryChanged(const QString& path);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Fill(const QStringList& subFolders);

  QString directory_;  // in Qt's "/" form, as every path inside the pickers
  FileListBox* files_ = nullptr;
  QStringList unclaimedFiles_;  // the plain files read before a file list was linked
};
