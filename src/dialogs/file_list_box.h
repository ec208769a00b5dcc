#pragma once

#include <QLineEdit>
#include <QListWidget>
#include <optional>

#include "dialogs/file_mask.h"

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
  QString Mask() const { return mask_.Text(); }
  // Each reads the list anew, and no file is selected after. The mask is a
  // pattern such as "*.exe", as the filter box gives it. ShowFolder takes
  // the folder's plain files as the folder list has just read them.
  void SetDirectory(const QString& path);
  void ShowFolder(const QString& path, const QStringList& files);
  void SetMask(const QString& pattern);

  // The selected file's full path, or "" when none is selected.
  QString FileName() const;
  // Points the whole chain at a path: an existing file is selected in its
  // folder (the mask becomes its name, taken literally, when it would hide
  // it), an existing folder becomes current. An empty path, the current
  // file or a path that names nothing changes nothing.
  void ApplyFilePath(const QString& path);

  // While the list is held, changes of folder and mask are only noted, and
  // the last release reads the folder once, at its final folder and mask: a
  // big folder is read once however many pickers move the list while a
  // dialog sets up. A list that was never read is read when it shows.
  void HoldFill();
  void ReleaseFill();
  // How many times the list has been filled, from its own reading of the
  // folder or from the folder list's.
  int Fills() const { return fills_; }

  void SetFileEdit(QLineEdit* edit);
  void SetDirList(DirectoryListBox* folders) { folders_ = folders; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void MoveList(const QString& path, std::optional<QStringList> files);
  void ChangeMask(const FileMask& mask);
  void Reread();
  void Fill();
  void Select(const QString& name);
  void SelectPending();
  void ShowInEdit();
  void MoveTo(const QString& folder);

  QString directory_;  // in Qt's "/" form
  FileMask mask_ = FileMask::Pattern("*.exe");
  std::optional<QStringList> filesRead_;  // the folder's plain files, as the folder list read them
  bool stale_ = true;   // the entries are not yet those of directory_ and mask_
  int holds_ = 0;
  QString toSelect_;    // the file to select once the list is read
  int fills_ = 0;
  QLineEdit* edit_ = nullptr;
  DirectoryListBox* folders_ = nullptr;
};
