// The per-user Run key as the switch writes, removes and reads it, read back
// through the registry itself. Each test's own value name leaves any real
// entry of the program alone, and the other tests, which ctest runs at the
// same time in the same Wine prefix.
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/desktop/autostart.h"
#include "platform/text/utf16.h"

namespace {

constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The value's type and text, or an empty type when it is not there.
struct RunValue {
  DWORD type = 0;
  std::wstring text;
};

RunValue ReadRunValue(const std::string& valueName) {
  RunValue value;
  DWORD bytes = 0;
  const std::wstring name = platform::Widen(valueName);
  if (RegGetValueW(HKEY_CURRENT_USER, kRunKey, name.c_str(), RRF_RT_ANY | RRF_NOEXPAND, &value.type, nullptr,
                   &bytes) != ERROR_SUCCESS)
    return {};
  value.text.resize(bytes / sizeof(wchar_t));
  RegGetValueW(HKEY_CURRENT_USER, kRunKey, name.c_str(), RRF_RT_ANY | RRF_NOEXPAND, nullptr, value.text.data(),
               &bytes);
  value.text.resize(wcsnlen(value.text.c_str(), value.text.size()));
  return value;
}

class AutostartWindowsTest : public testing::Test {
 protected:
  void TearDown() override { RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, platform::Widen(name).c_str()); }
  const std::string name =
      std::string("kv-autostart-") + testing::UnitTest::GetInstance()->current_test_info()->name();
  platform::AutostartEntry entry{name, "C:\\Program Files\\kv tools\\kestrivane.exe"};
};

TEST_F(AutostartWindowsTest, OnWritesTheQuotedPathOffRemovesIt) {
  EXPECT_FALSE(platform::StartsAtLogin(name));
  platform::SetStartAtLogin(entry, true);
  const RunValue written = ReadRunValue(name);
  EXPECT_EQ(written.type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(platform::Narrow(written.text), "\"C:\\Program Files\\kv tools\\kestrivane.exe\"");
  EXPECT_TRUE(platform::StartsAtLogin(name));

  platform::SetStartAtLogin(entry, false);
  EXPECT_EQ(ReadRunValue(name).type, 0u) << "the value is still there";
  EXPECT_FALSE(platform::StartsAtLogin(name));
  EXPECT_NO_THROW(platform::SetStartAtLogin(entry, false)) << "off when already off";
}

TEST_F(AutostartWindowsTest, AValueRemovedByHandShowsAsOff) {
  platform::SetStartAtLogin(entry, true);
  ASSERT_EQ(RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, platform::Widen(name).c_str()), ERROR_SUCCESS);
  EXPECT_FALSE(platform::StartsAtLogin(name));
}

}  // namespace
