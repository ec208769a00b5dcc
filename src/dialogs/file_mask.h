#pragma once

#include <QRegularExpression>
#include <QString>

// A file list's mask: a pattern such as "*.exe", as the filter box offers
// them, or one file's own name, which matches only that name, whatever
// wildcard characters ("*", "?", "[") it holds. Either way letter case is
// ignored, and "*.*" matches every name, with or without a dot, as file
// dialogs have it. A pattern is compiled once, to be matched against every
// name of a folder. The pattern platform::kProgramsMask matches the files
// that the user may run, whatever their names; it shows as "*".
class FileMask {
 public:
  static FileMask Pattern(const QString& pattern);
  static FileMask Name(const QString& name);

  // The mask as the file-name box shows it.
  const QString& Text() const { return text_; }
  bool Matches(const QString& name) const;
  // The same for the file `name` in `folder`, which only the programs'
  // mask looks at.
  bool Matches(const QString& folder, const QString& name) const;

 private:
  enum class Kind { kEverything, kPattern, kName, kPrograms };
  FileMask(Kind kind, const QString& text);

  Kind kind_;
  QString text_;
  QRegularExpression pattern_;  // for kPattern only
};

// A folder and a name, both in Qt's "/" form, joined by one "/", also when
// the folder is a root that ends with one already.
QString JoinPath(const QString& folder, const QString& name);
