#pragma once

#include <string>

// How systemd names service units: "name.service", templates
// "name@.service" and their instances "name@instance.service".
namespace platform {

inline constexpr char kServiceSuffix[] = ".service";

// The unit of a service named with or without its ".service".
std::string ServiceUnitName(const std::string& name);
// A service unit's name without its ".service".
std::string ShortServiceName(const std::string& unit);
// Whether the name is a template's: "name@.service".
bool IsTemplate(const std::string& unit);
// "name@instance.service" -> "name@.service"; "" for a name that is no instance.
std::string TemplateOf(const std::string& unit);

}  // namespace platform
