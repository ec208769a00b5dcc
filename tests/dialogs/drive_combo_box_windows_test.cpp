// The Options dialog's drive box on Windows, where a process keeps a current
// folder on each drive: choosing a drive opens the folder list there.
#include <QDir>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>

#include "dialogs/frm_options.h"
#include "settings/settings.h"
#include "support/fake_service_manager.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"

// Last: its macros spell the service states' names.
#include <windows.h>

namespace {

namespace fs = std::filesystem;

QString Q(const fs::path& path) { return QString::fromStdWString(path.wstring()); }

std::wstring DriveVariable(const fs::path& path) { return L"=" + path.root_name().wstring(); }

enum class FolderThere { kKept, kNone, kRemoved };

struct DriveCase {
  const char* name;
  FolderThere folder;  // what the process keeps on the other drive
};

// The process starts where ctest starts it, on the build's drive; the
// temporary folder lies on another one (C: under Wine), where the command
// prompt that started the program left a current folder.
class DriveBoxTest : public testing::TestWithParam<DriveCase> {
 protected:
  FakeServiceManager services;
  TempFolder elsewhere;
  fs::path start = fs::current_path();
  fs::path kept = elsewhere.Path() / "tools";

  void SetUp() override {
    if (start.root_name() == elsewhere.Path().root_name()) {
      GTEST_SKIP() << "the temporary folder lies on the working folder's drive";
    }
    fs::create_directory(kept);
    WriteFile((kept / "admin.exe").string(), "x");
    ProgramDir = elsewhere.Path().string() + "\\";
    ServiceName = AdminPath = "N/A";
    // As the command prompt's "cd" and the C run-time's _chdir keep it.
    ASSERT_TRUE(SetCurrentDirectoryW(kept.c_str()));
    ASSERT_TRUE(SetEnvironmentVariableW(DriveVariable(kept).c_str(), kept.c_str()));
    ASSERT_TRUE(SetCurrentDirectoryW(start.c_str()));
  }

  void TearDown() override {
    SetEnvironmentVariableW(DriveVariable(kept).c_str(), nullptr);
    SetCurrentDirectoryW(start.c_str());
  }

  // Steps to the drive with the arrow keys, as a person picks it: each step
  // chooses the drive it reaches.
  static void Choose(QComboBox* box, const fs::path& path) {
    const int target = box->findText(Q(path.root_path()));
    ASSERT_GE(target, 0) << path.string();
    box->setFocus();
    for (int steps = 0; box->currentIndex() != target && steps < box->count(); ++steps)
      QTest::keyClick(box, box->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_EQ(box->currentIndex(), target);
  }
};

TEST_P(DriveBoxTest, ChoosingADriveOpensItsCurrentFolder) {
  if (GetParam().folder == FolderThere::kNone) {
    ASSERT_TRUE(SetEnvironmentVariableW(DriveVariable(kept).c_str(), nullptr));
  }
  if (GetParam().folder == FolderThere::kRemoved) fs::remove_all(kept);
  T_frm_options dialog(services);
  dialog.show();
  EXPECT_EQ(dialog._dlb_Folders->Directory(), Q(start));

  Choose(dialog._dcb_Drives, kept);
  const QString expected = GetParam().folder == FolderThere::kKept ? Q(kept) : Q(kept.root_path());
  EXPECT_EQ(dialog._dlb_Folders->Directory(), expected);
  EXPECT_EQ(dialog._flb_Files->Directory(), expected);
  if (GetParam().folder == FolderThere::kKept) {
    ASSERT_EQ(dialog._flb_Files->count(), 1);
    EXPECT_EQ(dialog._flb_Files->item(0)->text(), "admin.exe");
  }

  // Back on the drive the process works on: its working folder.
  Choose(dialog._dcb_Drives, start);
  EXPECT_EQ(dialog._dlb_Folders->Directory(), Q(start));
}

INSTANTIATE_TEST_SUITE_P(Cases, DriveBoxTest,
                         testing::Values(DriveCase{"KeptFolder", FolderThere::kKept},
                                         DriveCase{"NoFolderThere", FolderThere::kNone},
                                         DriveCase{"FolderRemovedSince", FolderThere::kRemoved}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
