#pragma once

#include <QLineEdit>
#include <QListWidget>

class DirectoryListBox;

// The plain files of a folder that match a mask, in name order; folders,
// hidden and system files are not listed. At most one file is selected. The
// linked file-name box shows the selected file's name, or the mask while
// none is selected.
class FileListBox : public QListWidget {
 public:
  explicit FileListBox(QWidget* parent = nullptr);

  // Paths come in either spelling and go out in the platform's own.
  QString Directory() const;
  // Both read the list anew, and no file is selected after.
  void SetDirectory(const QString& path);
  QString Mask() const { return mask_; }
  void SetMask(const QString& mask);

  // The selected file's full path, or "" when none is selected.
  QString FileName() const;
  // Points the whole chain at a path: an existing file is selected in its
  // folder (the mask becomes its name when it would hide it), an existing
  // folder becomes current. An empty path, the current file or a path that
  // names nothing changes nothing.
  void ApplyFilePath(const QString& path);

  void SetFileEdit(QLineEdit* edit);
  void SetDirList(DirectoryListBox* folders) { folders_ = folders; }

 private:
  void Fill();
  void ShowInEdit();
  void MoveTo(const QString& folder);

  QString directory_;  // in Qt's "/" form
  QString mask_ = "*.exe";
  QLineEdit* edit_ = nullptr;
  DirectoryListBox* folders_ = nullptr;
};
