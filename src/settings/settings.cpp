/*
 * Holds two settings in globals and copies them to and from an INI file, whose path is looked up
 * anew at each load and save. A save writes the globals as they stand, so LoadSettings has to run
 * first, or "N/A" replaces what the file held.
 */
#include "settings/settings.h"

#include "platform/files/executable_folder.h"
#include "platform/files/file_status.h"
#include "platform/ini/ini_file.h"
#include "platform/files/make_folders.h"
#include "platform/files/settings_location.h"

std::string ServiceName = NOT_SET;
std::string AdminPath = NOT_SET;
std::string ProgramDir = platform::ExecutableFolder();

namespace {
constexpr char kServiceSection[] = "service";
constexpr char kServiceKey[] = "name";
constexpr char kAdminSection[] = "admin";
constexpr char kAdminKey[] = "path";
}  // namespace

std::string SettingsFile() {
  return platform::SettingsLocation(ProgramDir, APPLICATION_TITLE, std::string(APPLICATION_TITLE) + ".ini");
}

// Joined without a separator, since ProgramDir already ends with one.
std::string PortableSettingsFile() { return ProgramDir + APPLICATION_TITLE + ".ini"; }
bool PortableSettingsFileExists() { return platform::FileExists(PortableSettingsFile()); }

void LoadSettings() {
  const platform::IniFile file(SettingsFile());
  ServiceName = file.ReadString(kServiceSection, kServiceKey, NOT_SET);
  AdminPath = file.ReadString(kAdminSection, kAdminKey, NOT_SET);
}

void SaveSettings() {
  // Looked up once, so that the folder made and the file written belong together.
  const std::string path = SettingsFile();
  platform::MakeParentFolders(path);  // the user's configuration folder may be new
  platform::IniFile(path).WriteStrings({{kServiceSection, kServiceKey, ServiceName}, {kAdminSection, kAdminKey, AdminPath}});
}
