#pragma once

#include <string>

// The program's UTF-8 strings at the Windows API, which speaks UTF-16.
namespace platform {

std::wstring Widen(const std::string& utf8);
std::string Narrow(const std::wstring& utf16);

}  // namespace platform
