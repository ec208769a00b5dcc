#include "dialogs/file_mask.h"

FileMask::FileMask(Kind kind, const QString& text) : kind_(kind), text_(text) {
  if (kind_ != Kind::kPattern) return;
  pattern_ = QRegularExpression(QRegularExpression::wildcardToRegularExpression(text),
                                QRegularExpression::CaseInsensitiveOption);
  pattern_.optimize();
}

FileMask FileMask::Pattern(const QString& pattern) {
  return {pattern == "*.*" || pattern == "*" ? Kind::kEverything : Kind::kPattern, pattern};
}

FileMask FileMask::Name(const QString& name) { return {Kind::kName, name}; }

bool FileMask::Matches(const QString& name) const {
  switch (kind_) {
    case Kind::kEverything: return true;
    case Kind::kName: return name.compare(text_, Qt::CaseInsensitive) == 0;
    case Kind::kPattern: break;
  }
  return pattern_.match(name).hasMatch();
}

QString JoinPath(const QString& folder, const QString& name) {
  return folder.endsWith('/') ? folder + name : folder + '/' + name;
}
