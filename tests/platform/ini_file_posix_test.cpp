// What permissions and a failing disk do to a write, on POSIX systems.
#include "platform/ini_file.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <gtest/gtest.h>

#include "support/ordinary_user.h"
#include "support/ini_file_fixture.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using platform::IniFile;

constexpr char kOld[] = "; kept by hand\n[service]\nname=old\n";

class IniFilePosixTest : public IniFileTest {
 protected:
  // The names in the file's folder, hidden ones included.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path()))
      names.push_back(entry.path().filename().string());
    return names;
  }

  // Gives the folder and the file to the ordinary user.
  void HandOver(mode_t fileMode, mode_t folderMode) {
    ASSERT_EQ(::chown(folder.Path().c_str(), OrdinaryUid(), OrdinaryGid()), 0);
    ASSERT_EQ(::chmod(folder.Path().c_str(), folderMode), 0);
    if (fs::exists(path)) {
      ASSERT_EQ(::chown(path.c_str(), OrdinaryUid(), OrdinaryGid()), 0);
      ASSERT_EQ(::chmod(path.c_str(), fileMode), 0);
    }
  }
};

TEST_F(IniFilePosixTest, UnreadableFileGivesTheDefault) {
  WriteFile(path, kOld);
  HandOver(0000, 0755);
  EXPECT_EQ(RunAsOrdinaryUser([&] { return IniFile(path).ReadString("service", "name", "N/A") == "N/A" ? 0 : 1; }),
            0);
}

TEST_F(IniFilePosixTest, WriteKeepsTheFilesPermissions) {
  WriteFile(path, kOld);
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  IniFile(path).WriteString("service", "name", "new");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(IniFilePosixTest, ReadOnlyFileRaisesAndStaysIntact) {
  WriteFile(path, kOld);
  HandOver(0444, 0755);
  EXPECT_EQ(RunAsOrdinaryUser([&] { return WriteRaises(path, "new"); }), 0);
  EXPECT_EQ(ReadFile(path), kOld);
  EXPECT_FALSE(LeftoversBeside());
}

TEST_F(IniFilePosixTest, UnwritableFolderRaisesAndTheFileStaysIntact) {
  WriteFile(path, kOld);
  HandOver(0644, 0555);
  EXPECT_EQ(RunAsOrdinaryUser([&] { return WriteRaises(path, "new"); }), 0);
  EXPECT_EQ(ReadFile(path), kOld);
  EXPECT_FALSE(LeftoversBeside());
}

TEST_F(IniFilePosixTest, UnwritableFolderRaisesForANewFile) {
  HandOver(0644, 0555);
  EXPECT_EQ(RunAsOrdinaryUser([&] { return WriteRaises(path, "new"); }), 0);
  EXPECT_FALSE(fs::exists(path));
}

// A file-size limit makes the write fail part-way, as a full disk does; with
// SIGXFSZ left at its default the process dies part-way instead.
TEST_F(IniFilePosixTest, FailedOrKilledWriteLeavesTheOldFile) {
  WriteFile(path, kOld);
  HandOver(0644, 0755);
  const std::string big(64 * 1024, 'x');
  for (const bool dies : {false, true}) {
    const int result = RunAsOrdinaryUser([&] {
      if (!dies) ::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{4096, 4096};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      return WriteRaises(path, big);
    });
    EXPECT_EQ(result, dies ? -1 : 0) << (dies ? "killed" : "failed");
    EXPECT_EQ(ReadFile(path), kOld) << (dies ? "killed" : "failed");
    // A write that dies may leave its new file behind; one that fails
    // removes it.
    if (!dies) {
      EXPECT_EQ(Entries(), std::vector<std::string>{fs::path(path).filename().string()});
    }
  }
}

}  // namespace
