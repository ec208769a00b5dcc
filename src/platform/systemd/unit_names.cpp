/*
 * Turns service names into systemd unit names and back by their text alone, without asking systemd
 * whether the unit exists.
 */
#include "platform/systemd/unit_names.h"

namespace platform {

std::string ServiceUnitName(const std::string& name) {
  return name.ends_with(kServiceSuffix) ? name : name + kServiceSuffix;
}

std::string ShortServiceName(const std::string& unit) {
  return unit.substr(0, unit.size() - (sizeof kServiceSuffix - 1));
}

bool IsTemplate(const std::string& unit) { return unit.ends_with(std::string("@") + kServiceSuffix); }

std::string TemplateOf(const std::string& unit) {
  if (!unit.ends_with(kServiceSuffix) || IsTemplate(unit)) return {};
  const std::size_t at = unit.find('@');
  return at == std::string::npos || at == 0 ? std::string() : unit.substr(0, at + 1) + kServiceSuffix;
}

}  // namespace platform
