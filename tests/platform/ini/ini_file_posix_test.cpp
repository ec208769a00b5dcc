// What permissions and a failing disk do to a write, on POSIX systems.
#include "platform/ini/ini_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>

#include "platform/files/descriptor_posix.h"
#include "support/ordinary_user.h"
#include "support/ini_file_fixture.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using platform::IniFile;
using platform::files::Descriptor;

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

  struct stat Status() const {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return st;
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
  EXPECT_EQ(RunAsOrdinaryUser([&] { return TryWrite(path, "new"); }), kUnableToWrite);
  EXPECT_EQ(ReadFile(path), kOld);
  EXPECT_FALSE(LeftoversBeside());
}

TEST_F(IniFilePosixTest, UnwritableFolderAndFileRaiseAndTheFileStaysIntact) {
  WriteFile(path, kOld);
  HandOver(0444, 0555);
  EXPECT_EQ(RunAsOrdinaryUser([&] { return TryWrite(path, "new"); }), kUnableToWrite);
  EXPECT_EQ(ReadFile(path), kOld);
  EXPECT_FALSE(LeftoversBeside());
}

TEST_F(IniFilePosixTest, UnwritableFolderRaisesForANewFile) {
  HandOver(0644, 0555);
  EXPECT_EQ(RunAsOrdinaryUser([&] { return TryWrite(path, "new"); }), kUnableToWrite);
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
      return TryWrite(path, big);
    });
    EXPECT_EQ(result, dies ? -1 : kUnableToWrite) << (dies ? "killed" : "failed");
    EXPECT_EQ(ReadFile(path), kOld) << (dies ? "killed" : "failed");
    // A write that dies may leave its new file behind; one that fails
    // removes it.
    if (!dies) {
      EXPECT_EQ(Entries(), std::vector<std::string>{fs::path(path).filename().string()});
    }
  }
  // What the killed write left, the next one removes.
  EXPECT_EQ(RunAsOrdinaryUser([&] { return TryWrite(path, "new"); }), kWritten);
  EXPECT_EQ(Entries(), std::vector<std::string>{fs::path(path).filename().string()});
}

// Beside the file, a write removes only what killed saves of the same user
// left: files of the saves' own name that no live save holds locked.
TEST_F(IniFilePosixTest, AWriteRemovesWhatKilledSavesLeftAndNothingElse) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to own files of two users";
  struct Beside {
    const char* name;
    bool removed;
    enum { Own, Locked, OtherUsers, Link } kind = Own;
  };
  const Beside cases[] = {
      {".kestrivane.ini.Ab12Cd", true},
      {".kestrivane.ini.Zz9xY0", false, Beside::Locked},
      {".kestrivane.ini.Qq1Ww2", false, Beside::OtherUsers},
      {".kestrivane.ini.Ll3Kk4", false, Beside::Link},
      {".kestrivane.ini.bak", false},
      {".kestrivane.ini.Ab12Cde", false},
      {".other.ini.Ab12Cd", false},
      {"kestrivane.ini.Ab12Cd", false},
  };
  WriteFile(path, kOld);
  std::vector<Descriptor> locks;
  for (const auto& c : cases) {
    const std::string file = folder.File(c.name);
    if (c.kind == Beside::Link) {
      fs::create_symlink(path, file);
      continue;
    }
    WriteFile(file, "left");
    if (c.kind == Beside::OtherUsers) ASSERT_EQ(::chown(file.c_str(), OrdinaryUid(), OrdinaryGid()), 0);
    if (c.kind == Beside::Locked) {
      locks.emplace_back(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
      ASSERT_EQ(::flock(locks.back().get(), LOCK_EX), 0);
    }
  }
  IniFile(path).WriteString("service", "name", "new");
  for (const auto& c : cases) EXPECT_EQ(!fs::exists(fs::symlink_status(folder.File(c.name))), c.removed) << c.name;
  EXPECT_EQ(ReadFile(path), "; kept by hand\n[service]\nname=new\n");
}

// An administrator made only the file writable: the folder refuses a new
// file, so the file is written in place, keeping its owner, mode, inode and
// encoding.
TEST_F(IniFilePosixTest, WritableFileInAFolderThatRefusesSavesInPlace) {
  const std::string utf16("\xFF\xFE[\0s\0]\0\r\0\n\0k\0=\0\x31\0\r\0\n\0", 22);
  WriteFile(path, utf16);
  ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
  ASSERT_EQ(::chmod(folder.Path().c_str(), 0755), 0);
  const auto before = Status();
  EXPECT_EQ(RunAsOrdinaryUser([&] {
              IniFile(path).WriteString("s", "k", "2");
              return IniFile(path).ReadString("s", "k", "") == "2" ? 0 : 1;
            }),
            0);
  EXPECT_EQ(ReadFile(path), std::string("\xFF\xFE[\0s\0]\0\r\0\n\0k\0=\0\x32\0\r\0\n\0", 22));
  const auto after = Status();
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_FALSE(LeftoversBeside());
}

// The in-place write fails part-way at the file-size limit; the old content
// is put back.
TEST_F(IniFilePosixTest, FailedWriteInPlaceRestoresTheOldContent) {
  WriteFile(path, kOld);
  ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
  ASSERT_EQ(::chmod(folder.Path().c_str(), 0755), 0);
  const std::string big(64 * 1024, 'x');
  EXPECT_EQ(RunAsOrdinaryUser([&] {
              ::signal(SIGXFSZ, SIG_IGN);
              const rlimit limit{4096, 4096};
              ::setrlimit(RLIMIT_FSIZE, &limit);
              return TryWrite(path, big);
            }),
            kUnableToWrite);
  EXPECT_EQ(ReadFile(path), kOld);
  EXPECT_FALSE(LeftoversBeside());
}

// A file of another owner that the user may write, in the user's own
// folder: a new file could not be given the owner, so it is written in place.
TEST_F(IniFilePosixTest, FileOfAnotherOwnerKeepsItsOwner) {
  WriteFile(path, kOld);
  ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
  HandOver(0666, 0755);
  ASSERT_EQ(::chown(path.c_str(), 0, 0), 0);
  EXPECT_EQ(RunAsOrdinaryUser([&] { return TryWrite(path, "new"); }), kWritten);
  EXPECT_EQ(ReadFile(path), "; kept by hand\n[service]\nname=new\n");
  EXPECT_EQ(Status().st_uid, 0u);
}

std::string CommandOutput(const std::string& command) {
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
  ::pclose(pipe);
  return output;
}

// Extended attributes and ACLs are copied to the new file before it takes
// the old one's place.
TEST_F(IniFilePosixTest, ExtendedAttributesAndAclsAreKept) {
  WriteFile(path, kOld);
  ASSERT_EQ(std::system(("setfattr -n user.origin -v admin " + path).c_str()), 0);
  ASSERT_EQ(std::system(("setfacl -m u:nobody:rw " + path).c_str()), 0);
  const auto inode = Status().st_ino;
  IniFile(path).WriteString("service", "name", "new");
  EXPECT_NE(Status().st_ino, inode) << "not replaced by a new file, so nothing was copied";
  EXPECT_EQ(CommandOutput("getfattr --only-values -n user.origin " + path), "admin");
  EXPECT_NE(CommandOutput("getfacl -p " + path).find("user:nobody:rw-"), std::string::npos);
  EXPECT_FALSE(LeftoversBeside());
}

}  // namespace
