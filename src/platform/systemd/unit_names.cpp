#include "platform/systemd/unit_names.h"

namespace platform {

bool EndsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

std::string ServiceUnitName(const std::string& name) {
  return EndsWith(name, kServiceSuffix) ? name : name + kServiceSuffix;
}

std::string ShortServiceName(const std::string& unit) {
  return unit.substr(0, unit.size() - (sizeof kServiceSuffix - 1));
}

bool IsTemplate(const std::string& unit) { return EndsWith(unit, std::string("@") + kServiceSuffix); }

std::string TemplateOf(const std::string& unit) {
  if (!EndsWith(unit, kServiceSuffix) || IsTemplate(unit)) return {};
  const std::size_t at = unit.find('@');
  return at == std::string::npos || at == 0 ? std::string() : unit.substr(0, at + 1) + kServiceSuffix;
}

}  // namespace platform
