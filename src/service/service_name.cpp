/*
 * Tests bytes as unsigned, so UTF-8 letters pass, as does an empty name.
 */
#include "service/service_name.h"

#include <algorithm>

bool IsPossibleServiceName(const std::string& name) {
  return std::none_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}
