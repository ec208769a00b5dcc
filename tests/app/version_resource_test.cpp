// The executable's resources, read back from this test program, which is
// linked with the program's own resource script.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// An empty block stands for both failures, no version resource and one that cannot be read, so a
// caller has a single thing to test before querying it.
std::vector<BYTE> VersionBlock() {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  DWORD ignored = 0;
  std::vector<BYTE> block(GetFileVersionInfoSizeW(self, &ignored));
  if (block.empty() || !GetFileVersionInfoW(self, 0, static_cast<DWORD>(block.size()), block.data())) block.clear();
  return block;
}

std::wstring StringValue(std::vector<BYTE>& block, const std::wstring& name) {
  void* value = nullptr;
  UINT length = 0;
  const std::wstring key = L"\\StringFileInfo\\040904E4\\" + name;
  // A string that is absent gives a marker instead of an empty text; otherwise the test for empty
  // strings would also pass when the resource lacks them.
  if (!VerQueryValueW(block.data(), key.c_str(), &value, &length)) return L"<missing>";
  return length ? std::wstring(static_cast<const wchar_t*>(value)) : std::wstring();
}

TEST(VersionResourceTest, FileVersionInBothFormsProductVersionAndEmptyStrings) {
  auto block = VersionBlock();
  ASSERT_FALSE(block.empty());
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  // MAKELONG takes the low word first: 2010 is the high word and 0 the low one here, 0 and 25 in
  // the next line, which together read 2010.0.0.25, the same as the text form.
  EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(0, 2010));
  EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(25, 0));
  EXPECT_EQ(StringValue(block, L"FileVersion"), L"2010.0.0.25");
  EXPECT_EQ(StringValue(block, L"ProductVersion"), L"1.0.0.0");
  for (const wchar_t* name : {L"CompanyName", L"FileDescription", L"InternalName", L"LegalCopyright",
                              L"LegalTrademarks", L"OriginalFilename", L"ProductName", L"Comments"})
    EXPECT_EQ(StringValue(block, name), L"") << std::string(name, name + wcslen(name));
}

TEST(VersionResourceTest, ManifestAsksForNoElevationAndCommonControlsSix) {
  const HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
  ASSERT_NE(found, nullptr);
  const char* data = static_cast<const char*>(LockResource(LoadResource(nullptr, found)));
  // The resource is raw bytes with no terminating zero, so its length has to come from
  // SizeofResource.
  const std::string manifest(data, SizeofResource(nullptr, found));
  EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos);
  EXPECT_NE(manifest.find("uiAccess=\"false\""), std::string::npos);
  EXPECT_NE(manifest.find("name=\"Microsoft.Windows.Common-Controls\""), std::string::npos);
  EXPECT_NE(manifest.find("version=\"6.0.0.0\""), std::string::npos);
}

// The loader honours the manifest: the common controls come from the
// side-by-side store, not the old system copy.
TEST(VersionResourceTest, CommonControlsSixAreLoaded) {
  INITCOMMONCONTROLSEX init{sizeof init, ICC_STANDARD_CLASSES};
  // GetModuleHandleW finds a library that is already loaded and loads none itself. This call makes
  // the test program depend on the common controls, so that there is a module to look up.
  InitCommonControlsEx(&init);
  const HMODULE controls = GetModuleHandleW(L"comctl32.dll");
  ASSERT_NE(controls, nullptr);
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(controls, path, MAX_PATH);
  std::wstring lower(path);
  // Folder names on Windows may be spelt in either letter case, so the path is lowered before the
  // search.
  for (auto& c : lower) c = towlower(c);
  EXPECT_NE(lower.find(L"winsxs"), std::wstring::npos) << std::string(lower.begin(), lower.end());
}

TEST(VersionResourceTest, ProgramIconIsThere) {
  EXPECT_NE(LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON, 32, 32, 0), nullptr);
}

}  // namespace
