/*
 * Settles a mask's kind once, when it is made, so that testing a name is one switch. The
 * two-argument Matches asks the file system for the programs' mask and passes the other kinds on
 * to the name-only test.
 */
#include "dialogs/file_mask.h"

#include <QFileInfo>

#include "platform/desktop/desktop_ways.h"

FileMask::FileMask(Kind kind, const QString& text) : kind_(kind), text_(text) {
  if (kind_ != Kind::kPattern) return;
  // The converted wildcard is anchored at both ends: "*.exe" takes "Setup.EXE" but not
  // "a.exe.bak".
  pattern_ = QRegularExpression(QRegularExpression::wildcardToRegularExpression(text),
                                QRegularExpression::CaseInsensitiveOption);
  pattern_.optimize();
}

FileMask FileMask::Pattern(const QString& pattern) {
  // Its text becomes "*", so Text() passed back in here gives kEverything, not the programs' mask.
  if (pattern == platform::kProgramsMask) return {Kind::kPrograms, "*"};
  return {pattern == "*.*" || pattern == "*" ? Kind::kEverything : Kind::kPattern, pattern};
}

FileMask FileMask::Name(const QString& name) { return {Kind::kName, name}; }

bool FileMask::Matches(const QString& name) const {
  switch (kind_) {
    case Kind::kEverything:
    // The execute bit cannot be told from a name alone, so this overload lets every name through.
    case Kind::kPrograms: return true;
    case Kind::kName: return name.compare(text_, Qt::CaseInsensitive) == 0;
    case Kind::kPattern: break;
  }
  return pattern_.match(name).hasMatch();
}

// A program is a file whose execute bit lets this user run it, as the
// system's access check says (for root, any execute bit).
bool FileMask::Matches(const QString& folder, const QString& name) const {
  if (kind_ != Kind::kPrograms) return Matches(name);
  return QFileInfo(JoinPath(folder, name)).isExecutable();
}

QString JoinPath(const QString& folder, const QString& name) {
  return folder.endsWith('/') ? folder + name : folder + '/' + name;
}
