// Settings files that are not plain files: FIFOs, devices, folders and
// symbolic links, on POSIX systems.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <gtest/gtest.h>

#include "platform/ini/ini_file.h"
#include "support/ini_file_fixture.h"
#include "support/ordinary_user.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using platform::IniFile;

constexpr char kOld[] = "[service]\nname=old\n";

class IniFileKindsTest : public IniFileTest {
 protected:
  // Reads and writes in a child that the clock kills after five seconds, so
  // that an open that waits shows as a failure, not as a test that hangs.
  // Whether the read gave the default and the write raised "Unable to write".
  static bool ReadsNothingAndWriteRaises(const std::string& file) {
    return RunAsOrdinaryUser([&] {
             ::alarm(5);
             const bool readNothing = IniFile(file).ReadString("service", "name", "N/A") == "N/A";
             return readNothing && TryWrite(file, "new") == kUnableToWrite;
           }) == 1;
  }
};

// Also for the owner of the FIFO and its folder, who could make a new file
// beside it and rename it over the FIFO: where the user may write neither,
// the save fails by itself.
TEST_F(IniFileKindsTest, AFifoIsNoFileAndNeverWaitedFor) {
  for (const bool usersFolder : {false, true}) {
    fs::remove(path);
    ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0);
    if (usersFolder)
      for (const std::string& own : {folder.Path().string(), path})
        ASSERT_EQ(::chown(own.c_str(), OrdinaryUid(), OrdinaryGid()), 0) << own;
    EXPECT_TRUE(ReadsNothingAndWriteRaises(path)) << (usersFolder ? "the user's folder" : "another's folder");
    EXPECT_TRUE(fs::is_fifo(path)) << "the FIFO was replaced in " << (usersFolder ? "the user's folder" : "another's folder");
  }
}

TEST_F(IniFileKindsTest, DevicesAreNoFile) {
  for (const char* device : {"/dev/zero", "/dev/null", "/dev/urandom"}) {
    fs::remove(path);
    fs::create_symlink(device, path);
    EXPECT_TRUE(ReadsNothingAndWriteRaises(path)) << device;
    EXPECT_TRUE(fs::is_symlink(path)) << device;
  }
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// A user's linked settings (dotfiles) stay linked: the target is replaced
// in its own folder, and nothing is made beside the link.
TEST_F(IniFileKindsTest, AWriteGoesThroughLinksToTheirTarget) {
  const TempFolder elsewhere;
  fs::create_directory(elsewhere.Path() / "real");
  const std::string target = elsewhere.File("real/settings.ini");
  WriteFile(target, kOld);
  fs::create_symlink("real/settings.ini", elsewhere.Path() / "hop");  // a relative chain of two links
  fs::create_symlink(elsewhere.File("hop"), path);
  IniFile ini(path);
  EXPECT_EQ(ini.ReadString("service", "name", "N/A"), "old");
  ini.WriteString("service", "name", "new");
  EXPECT_TRUE(fs::is_symlink(path));
  EXPECT_TRUE(fs::is_symlink(elsewhere.Path() / "hop"));
  EXPECT_EQ(ReadFile(target), "[service]\nname=new\n");
  EXPECT_FALSE(LeftoversBeside());
  EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere.Path() / "real"), fs::directory_iterator()), 1);
}

// The target keeps its owner and mode when root saves through a link to a
// file of another user.
TEST_F(IniFileKindsTest, ALinkedFileOfAnotherOwnerKeepsItsOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to own files of two users";
  const TempFolder elsewhere;
  const std::string target = elsewhere.File("settings.ini");
  WriteFile(target, kOld);
  ASSERT_EQ(::chown(target.c_str(), OrdinaryUid(), OrdinaryGid()), 0);
  ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
  fs::create_symlink(target, path);
  IniFile(path).WriteString("service", "name", "new");
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, OrdinaryUid());
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(ReadFile(target), "[service]\nname=new\n");
}

// A link that another user planted, whether or not its target exists, or a
// loop, is no way to write: the write fails and nothing is made or changed.
TEST_F(IniFileKindsTest, PlantedOrLoopingLinksAreNotWrittenThrough) {
  const TempFolder elsewhere;
  const std::string target = elsewhere.File("precious");
  WriteFile(target, kOld);
  if (::geteuid() == 0) {
    for (const std::string& planted : {target, elsewhere.File("missing")}) {
      fs::create_symlink(planted, path);
      ASSERT_EQ(::lchown(path.c_str(), OrdinaryUid(), OrdinaryGid()), 0);
      EXPECT_EQ(TryWrite(path, "new"), kUnableToWrite) << "a link of another user to " << planted;
      fs::remove(path);
    }
    EXPECT_EQ(ReadFile(target), kOld);
    EXPECT_FALSE(fs::exists(elsewhere.File("missing")));
  }
  fs::create_symlink(path, path);
  EXPECT_EQ(TryWrite(path, "new"), kUnableToWrite) << "a loop";
  EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere.Path()), fs::directory_iterator()), 1);
}

// The user's own link to a file that is not there yet (dotfiles set up
// before the first save) makes that file, and stays a link.
TEST_F(IniFileKindsTest, TheUsersOwnLinkToNoFileYetMakesIt) {
  const TempFolder elsewhere;
  const std::string target = elsewhere.File("settings.ini");
  fs::create_symlink(target, path);
  IniFile ini(path);
  ini.WriteStrings({{"service", "name", "pg"}, {"admin", "path", "/x"}});
  EXPECT_TRUE(fs::is_symlink(path));
  EXPECT_EQ(ReadFile(target), "[service]\nname=pg\n[admin]\npath=/x\n");
  EXPECT_EQ(ini.ReadString("admin", "path", "N/A"), "/x");
  EXPECT_FALSE(LeftoversBeside());
  EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere.Path()), fs::directory_iterator()), 1);
}

}  // namespace
