/*
 * Runs real saves in a temporary folder and then inspects what is left on disk. One test kills a
 * saver process over and over and checks the pair of values after each kill; another plants files
 * beside the target and sees which of them a save removes; the last compares access rights and
 * attributes before and after. The saver process takes its target from environment variables, so
 * these must be set before it starts. Each test has its own folder, which lets a listing of that
 * folder prove that no extra file stayed behind.
 */
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "platform/files/executable_folder.h"
#include "platform/ini/ini_file.h"
#include "platform/ini/ini_text.h"
#include "platform/text/utf16.h"
#include "support/scoped_variable.h"
#include "support/temp_folder.h"
#include "support/windows/process.h"

namespace {

namespace fs = std::filesystem;
using platform::IniFile;
using platform::Widen;

// Sorted because a directory iterator gives no fixed order, and callers compare the result with a
// literal list.
std::vector<std::string> Entries(const TempFolder& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder.Path())) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A missing key reads as "N/A", so the first test keeps a file that lacks both keys from passing
// as a matching pair. The two values are asked for separately, so no saver may be running during
// the call.
bool HoldsOnePairWhole(const std::string& path) {
  const IniFile file(path);
  const auto name = file.ReadString("service", "name", "N/A");
  return name != "N/A" && name == file.ReadString("admin", "path", "N/A");
}

// A saver killed at random points of its saves leaves the old file or the
// new one, whole, each time; what the killed saves left, the next save
// removes.
TEST(IniSaveWindowsTest, KilledSavesLeaveAWholeFileAndTheNextSaveRemovesTheirNewFiles) {
  constexpr int kKills = 40;
  TempFolder folder;
  const std::string path = folder.File("kestrivane.ini");
  IniFile(path).WriteStrings({{"service", "name", "first"}, {"admin", "path", "first"}});
  // The saver reads both variables through getenv when it starts. With the second one set its loop
  // has no end, so only Kill stops it.
  const ScopedVariable file("INI_SAVER_FILE", path), forever("INI_SAVER_FOREVER", "1");
  std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<int> pause(0, 30);
  // Torn files are counted, not asserted one by one, so that one bad round does not end the run
  // before all 40 kills.
  int torn = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    // The saver's output goes to a folder of its own, since Entries(folder) must find nothing but
    // the ini file at the end.
    TempFolder outputs;
    WindowsProcess saver(platform::ExecutableFolder() + "ini_saver.exe", outputs.File("out.txt"));
    ASSERT_TRUE(saver.Started());
    // The saver prints this line after its first save, so the kill falls in a later round and not
    // in process start-up.
    ASSERT_EQ(saver.FirstLine(std::chrono::seconds(60)), "saving");
    std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));  // where it is killed, not a wait
    saver.Kill();
    if (!HoldsOnePairWhole(path)) ++torn;
  }
  EXPECT_EQ(torn, 0);
  IniFile(path).WriteStrings({{"service", "name", "last"}, {"admin", "path", "last"}});
  EXPECT_EQ(Entries(folder), std::vector<std::string>{"kestrivane.ini"});
  EXPECT_TRUE(HoldsOnePairWhole(path));
}

// Beside the file, a save removes only what killed saves left: plain files
// of the saves' own name that no live save holds.
TEST(IniSaveWindowsTest, ASaveRemovesWhatKilledSavesLeftAndNothingElse) {
  struct Beside {
    const char* name;
    bool removed;
    enum { Left, Held, Folder } kind = Left;
  };
  // The removed name is a dot, the file's name, a dot and six characters. The others each differ
  // in one respect: held open, a folder, three or seven characters at the end, another file's
  // name, or no leading dot.
  const Beside cases[] = {
      {".kestrivane.ini.Ab12Cd", true},
      {".kestrivane.ini.Zz9xY0", false, Beside::Held},
      {".kestrivane.ini.Ff7Gg8", false, Beside::Folder},
      {".kestrivane.ini.bak", false},
      {".kestrivane.ini.Ab12Cde", false},
      {".other.ini.Ab12Cd", false},
      {"kestrivane.ini.Ab12Cd", false},
  };
  TempFolder folder;
  const std::string path = folder.File("kestrivane.ini");
  WriteFile(path, "; kept by hand\r\n");
  std::vector<HANDLE> held;
  for (const auto& c : cases) {
    const std::string file = folder.File(c.name);
    if (c.kind == Beside::Folder) {
      fs::create_directory(file);
      continue;
    }
    WriteFile(file, "left");
    // As a live save holds its new file: sharing no deletion.
    if (c.kind == Beside::Held)
      held.push_back(CreateFileW(Widen(file).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
  }
  IniFile(path).WriteString("service", "name", "new");
  // The handles stay open across the save and are closed before the temporary folder goes, as an
  // open handle that shares no deletion would block its removal.
  for (const HANDLE h : held) CloseHandle(h);
  for (const auto& c : cases) EXPECT_EQ(!fs::exists(folder.File(c.name)), c.removed) << c.name;
  EXPECT_EQ(ReadFile(path), "; kept by hand\r\n[service]\r\nname=new\r\n");
}

// Gives the access list as SDDL text, so that two lists can be compared as plain strings.
std::string AccessRights(const std::string& path) {
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  std::wstring path16 = Widen(path);
  if (GetNamedSecurityInfoW(path16.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                            nullptr, &descriptor) != ERROR_SUCCESS)
    return "unreadable";
  wchar_t* text = nullptr;
  std::string result = "unconvertible";
  if (ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION,
                                                           &text, nullptr)) {
    result = platform::Narrow(text);
    LocalFree(text);
  }
  // The list that dacl points to lies inside this block, so one LocalFree releases both.
  LocalFree(descriptor);
  return result;
}

// The saved file keeps its access rights, a protected list of its own
// included, and its attributes, as a file written in place would.
TEST(IniSaveWindowsTest, ASaveKeepsTheFilesRightsAndAttributes) {
  TempFolder folder;
  const std::string path = folder.File("kestrivane.ini");
  WriteFile(path, "[service]\r\nname=old\r\n");
  PSECURITY_DESCRIPTOR wanted = nullptr;
  ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;FA;;;WD)(A;;FR;;;BU)", SDDL_REVISION_1,
                                                                   &wanted, nullptr));
  BOOL present = FALSE, defaulted = FALSE;
  PACL dacl = nullptr;
  ASSERT_TRUE(GetSecurityDescriptorDacl(wanted, &present, &dacl, &defaulted));
  std::wstring path16 = Widen(path);
  // The call receives only the list, not the descriptor's protected mark, so the PROTECTED flag
  // has to ask for it again; without it the file would also inherit entries from its folder.
  ASSERT_EQ(SetNamedSecurityInfoW(path16.data(), SE_FILE_OBJECT,
                                  DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                  dacl, nullptr),
            static_cast<DWORD>(ERROR_SUCCESS));
  // Freed only now, because dacl points into this descriptor.
  LocalFree(wanted);
  ASSERT_TRUE(SetFileAttributesW(path16.c_str(), FILE_ATTRIBUTE_HIDDEN));
  // Read back from the file, not taken from the literal above, so that both sides of the later
  // comparison come from the same conversion.
  const std::string rights = AccessRights(path);

  IniFile(path).WriteString("service", "name", "new");
  EXPECT_EQ(ReadFile(path), "[service]\r\nname=new\r\n");
  EXPECT_EQ(AccessRights(path), rights);
  EXPECT_EQ(GetFileAttributesW(path16.c_str()) & FILE_ATTRIBUTE_HIDDEN, static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN));
  EXPECT_EQ(Entries(folder), std::vector<std::string>{"kestrivane.ini"});
}

}  // namespace
