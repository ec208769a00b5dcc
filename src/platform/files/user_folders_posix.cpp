/*
 * Finds the configuration folder from the environment, asking the password database only when HOME
 * is unset or not absolute.
 */
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/files/user_folders.h"

namespace platform {

namespace {

bool IsAbsolute(const char* path) { return path && path[0] == '/'; }

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); IsAbsolute(home)) return home;
  const passwd* entry = ::getpwuid(::getuid());
  return entry && IsAbsolute(entry->pw_dir) ? entry->pw_dir : "";
}

}  // namespace

std::string UserConfigFolder() {
  // An empty variable fails IsAbsolute just as an unset one does, and falls through to HOME.
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); IsAbsolute(config)) return config;
  const std::string home = HomeFolder();
  return home.empty() ? "" : home + "/.config";
}

}  // namespace platform
