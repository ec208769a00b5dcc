/*
 * Drives the Options dialog as a person would, over a fake service manager and temporary folders,
 * and checks both the globals it changes and the settings file it writes. The fixture resets
 * ServiceName, AdminPath and ProgramDir, and a test sets what it needs before Open(), because the
 * dialog reads them as it opens. OK then stores the choice in memory and on disk, while the other
 * ways out leave both alone. Smaller suites check path joining and file masks, on which the file
 * picker depends.
 */
#include "dialogs/frm_options.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <QStorageInfo>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>

#include "dialogs/file_mask.h"
#include "settings/settings.h"
#include "support/case_name.h"
#include "support/fake_platform.h"
#include "support/message_box_answerer.h"
#include "support/new_file_text.h"
#include "support/qt_printers.h"
#include "support/settings_fixture.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
namespace scm = platform::scm;

QString Q(const std::string& s) { return QString::fromStdString(s); }

QStringList Entries(const QListWidget* list) {
  QStringList entries;
  for (int i = 0; i < list->count(); ++i) entries << list->item(i)->text();
  return entries;
}

// No selection gives an empty string, so a test can compare with "" where nothing may be selected.
QString Selected(const QListWidget* list) {
  const auto selected = list->selectedItems();
  return selected.isEmpty() ? QString() : selected.front()->text();
}

// Clicks an entry as a person would, scrolling it into view first.
void Click(QListWidget* list, const QString& text) {
  const auto found = list->findItems(text, Qt::MatchExactly);
  // A fatal failure leaves this helper, not the test that called it; it is here so that front() is
  // never called on an empty list.
  ASSERT_FALSE(found.isEmpty()) << text.toStdString();
  list->scrollToItem(found.front());
  // The list draws its entries on the viewport, and visualItemRect() uses the viewport's
  // coordinates, so the click has to go there and not to the list itself.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.front()).center());
}

// Double-clicks the folder list's line for `path`.
void DoubleClickFolder(DirectoryListBox* folders, const QString& path) {
  for (int i = 0; i < folders->count(); ++i) {
    QListWidgetItem* line = folders->item(i);
    // Compares the path kept with the line and not its text, so folders of the same name in
    // different places stay apart.
    if (DirectoryListBox::PathOf(line) != path) continue;
    folders->scrollToItem(line);
    // The events of a person's double-click: press, release, double-click,
    // release. (Through the window, the offscreen platform of the Windows
    // build delivers none of them.)
    const QPoint at = folders->visualItemRect(line).center();
    QTest::mouseClick(folders->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(folders->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(folders->viewport(), Qt::LeftButton, {}, at);
    return;
  }
  // Reached if no line had the path; without it a test would go on as if the folder had been
  // entered.
  ADD_FAILURE() << "no line for " << path.toStdString();
}

class OptionsTest : public testing::Test {
 protected:
  FakeServiceManager services;
  TempFolder program;  // the program's folder
  TempFolder tools;    // files and folders to pick from
  FreshUser user;
  // Declared after the folder and the user from which it is worked out.
  std::string settingsFile = user.NewFile(program);

  void SetUp() override {
    // These are globals that outlive a test, so each test starts by setting them anew. "N/A" is
    // how the settings spell a value that is not set.
    ProgramDir = program.Path().string() + "/";
    ServiceName = AdminPath = "N/A";
    // Neither in order nor in one letter case, so a list that is merely passed on, or sorted by
    // bytes, does not pass the sorting test.
    for (const char* name : {"postgresql", "Zebra", "apache2", "mariadb"}) services.AddService(name, {1});
    // Two programs by extension, a text file, a name without an extension and a hidden file: one
    // for each way in which a mask or the list may keep a file out.
    for (const char* name : {"tool.exe", "other.exe", "notes.txt", "pgadmin4", ".hidden"})
      WriteFile(tools.File(name), "x");
    // The folder has to exist before a file can be written into it.
    fs::create_directory(tools.Path() / "sub");
    WriteFile(tools.File("sub/inner.exe"), "x");
  }

  // The dialog with the Windows program's texts and ways, unless a test asks
  // for a Linux desktop's ways.
  std::unique_ptr<T_frm_options> Open(const platform::DesktopWays& ways = platform::WindowsWays()) {
    // The dialog works with the fixture's manager, so a test can look at the calls it made, and it
    // is shown because the clicks need widgets that are laid out.
    auto dialog = std::make_unique<T_frm_options>(services, ways);
    dialog->show();
    return dialog;
  }
};

TEST_F(OptionsTest, ListsTheInstalledServicesSortedWithNothingSelected) {
  const auto dialog = Open();
  // Letter case is ignored in the order: by bytes "Zebra" would come first, since capitals sort
  // before small letters.
  EXPECT_EQ(Entries(dialog->_lb_Services), (QStringList{"apache2", "mariadb", "postgresql", "Zebra"}));
  EXPECT_EQ(Selected(dialog->_lb_Services), "");
  EXPECT_EQ(services.calls.front().name, "") << "this computer's manager";
  // Asks for Windows services in any state, so stopped ones can be chosen as well.
  EXPECT_EQ(services.lastEnumerate.type, scm::kTypeWin32);
  EXPECT_EQ(services.lastEnumerate.state, scm::kStateAll);
  EXPECT_EQ(dialog->windowTitle(), "Options");
  // Drawn for 486 x 426; a font wider than the one it was drawn for widens
  // it. Fixed at that size, unless the screen is too small for it: then it
  // may shrink to the screen and grow back up to it.
  const QSize drawn = dialog->maximumSize();
  EXPECT_GE(drawn.width(), 486);
  EXPECT_EQ(drawn.height(), 426);
  const QSize room = dialog->screen()->availableGeometry().size();
  const QSize frame(100, 100);  // more than any window manager draws around it
  // Enlarging the room by what has to fit changes nothing exactly when it fits both ways. A dialog
  // of 486 x 426 with its frame needs 586 x 526: a room of 800 x 600 stays as it is, one of 800 x
  // 500 would grow.
  if (room.expandedTo(drawn + frame) == room)
    EXPECT_EQ(dialog->minimumSize(), drawn) << "fits the screen";
  EXPECT_TRUE(room.expandedTo(dialog->size()) == room) << "never bigger than the screen";
  EXPECT_TRUE(dialog->OKBtn->isDefault());
  EXPECT_TRUE(dialog->_edt_File->isReadOnly());
  EXPECT_EQ(dialog->_fcb_Filters->itemText(0), "Executable files (*.exe)");
  EXPECT_EQ(dialog->_fcb_Filters->itemText(1), "All files (*.*)");
}

// A Linux desktop's words and habits: systemd services, PostgreSQL's units
// first and described, names that tell letter cases apart, and programs
// known by their execute bit.
TEST_F(OptionsTest, OnLinuxTheListNamesSystemdAndPutsPostgresFirst) {
  // Two clusters are added out of order, and "cron" to show that the remaining services are still
  // sorted among themselves.
  for (const char* name : {"postgresql@15-main", "postgresql@13-old", "cron"}) services.AddService(name, {1});
  ServiceName = "postgresql@15-main";
  const auto dialog = Open(platform::LinuxWays());
  EXPECT_EQ(dialog->_lbl_Services->text(),
            "Select the PostgreSQL service from the list of installed systemd services");
  // The single clusters come first by name, then the unit that covers them all, then everything
  // else without regard to letter case.
  EXPECT_EQ(Entries(dialog->_lb_Services),
            (QStringList{"postgresql@13-old  (PostgreSQL cluster 13-old)", "postgresql@15-main  (PostgreSQL cluster 15-main)",
                         "postgresql  (all clusters at once: reads active even when every cluster has crashed)",
                         "apache2", "cron", "mariadb", "Zebra"}));
  EXPECT_EQ(Selected(dialog->_lb_Services), "postgresql@15-main  (PostgreSQL cluster 15-main)");
  // The entry carries a description after the name, so picking it shows whether OK stores the bare
  // name.
  Click(dialog->_lb_Services, "postgresql  (all clusters at once: reads active even when every cluster has crashed)");
  dialog->OKBtn->click();
  EXPECT_EQ(ServiceName, "postgresql") << "the name, not its description";
}

TEST_F(OptionsTest, OnLinuxAStoredNameInOtherLettersIsOfferedAsStored) {
  // The fixture has "postgresql", which on Linux is another name. The stored spelling therefore
  // becomes an entry of its own and is not replaced by the listed one.
  ServiceName = "PostgreSQL";
  const auto dialog = Open(platform::LinuxWays());
  EXPECT_EQ(Selected(dialog->_lb_Services), "PostgreSQL");
  // Names are matched exactly in this mode, so a third spelling finds neither entry.
  EXPECT_EQ(dialog->IndexOf("POSTGRESQL"), -1);
  dialog->OKBtn->click();
  EXPECT_EQ(ServiceName, "PostgreSQL");
}

TEST_F(OptionsTest, OnLinuxThePickerOpensOnTheProgramsByTheirExecuteBit) {
  // The execute bit goes to two files without ".exe" and not to tool.exe, so a picker that still
  // judged by names would list just the wrong ones.
  fs::permissions(tools.File("pgadmin4"), fs::perms::owner_exec, fs::perm_options::add);
  fs::permissions(tools.File("notes.txt"), fs::perms::owner_exec, fs::perm_options::add);
  fs::create_directory(tools.Path() / "bin.exe");  // a folder, executable but no file
  // Where adding the bit has no effect, the expectations below cannot hold, so the test asks the
  // system first.
  if (!QFileInfo(Q(tools.File("pgadmin4"))).isExecutable())
    GTEST_SKIP() << "this system knows programs by their names, not by an execute bit";
  const auto dialog = Open(platform::LinuxWays());
  dialog->_flb_Files->ApplyFilePath(Q(tools.Path().string()));
  EXPECT_EQ(dialog->_fcb_Filters->currentText(), "Programs");
  EXPECT_EQ(dialog->_fcb_Filters->itemText(1), "All files");
  EXPECT_EQ(Entries(dialog->_flb_Files), (QStringList{"notes.txt", "pgadmin4"})) << "not tool.exe, which none may run";
  EXPECT_EQ(dialog->_edt_File->text(), "*");
  dialog->_fcb_Filters->setFocus();
  // With the focus on the filter box, Down moves to the next filter as a keyboard user would. The
  // list then includes files that are not executable, yet neither the hidden file nor the folder
  // "bin.exe".
  QTest::keyClick(dialog->_fcb_Filters, Qt::Key_Down);
  EXPECT_EQ(Entries(dialog->_flb_Files), (QStringList{"notes.txt", "other.exe", "pgadmin4", "tool.exe"}));
}

struct PreselectCase {
  const char* what;
  const char* serviceName;
  const char* selected;
  friend void PrintTo(const PreselectCase& c, std::ostream* os) { *os << c.what; }
};

// OptionsTest is a test class already, so the parameter comes from WithParamInterface;
// TestWithParam would bring in testing::Test a second time.
class PreselectTest : public OptionsTest, public testing::WithParamInterface<PreselectCase> {};

TEST_P(PreselectTest, SelectsTheWatchedServiceIgnoringLetterCase) {
  // Set before the dialog opens, since the selection is made from it then.
  ServiceName = GetParam().serviceName;
  const auto dialog = Open();
  EXPECT_EQ(Selected(dialog->_lb_Services), GetParam().selected);
  dialog->OKBtn->click();
  // An empty expected selection means that nothing was selected, and OK then stores "N/A". In the
  // case of "POSTGRESQL" the stored name becomes "postgresql", in the manager's spelling.
  EXPECT_EQ(Q(ServiceName), *GetParam().selected ? GetParam().selected : "N/A") << "stored as listed";
}

INSTANTIATE_TEST_SUITE_P(Cases, PreselectTest,
                         testing::Values(PreselectCase{"exact", "postgresql", "postgresql"},
                                         PreselectCase{"other letter case", "POSTGRESQL", "postgresql"},
                                         PreselectCase{"no match", "mysql", ""},
                                         PreselectCase{"not set", "N/A", ""}),
                         CaseName());

struct UnlistedCase {
  const char* what;
  const char* refused;  // the calls the manager refuses: "Enumerate", or "" for every call
  const char* watched;
  // What the list offers when reading it failed: at most the watched service.
  QStringList entries;
};

// A list that could not be read still offers the watched service when it
// opens, so that OK keeps it; a name that opens nothing is not offered, and
// OK with nothing listed keeps it all the same: the person chose no other.
TEST_F(OptionsTest, OkKeepsTheWatchedServiceWhenNoServiceCouldBeListed) {
  // In the first two cases only the listing is refused, so a service can still be opened by name:
  // "mariadb" exists and is offered, "mysql" does not and is not. In the third nothing answers at
  // all.
  const UnlistedCase cases[] = {{"offered", "Enumerate", "mariadb", {"mariadb"}},
                                {"not installed", "Enumerate", "mysql", {}},
                                {"no manager answers", "", "postgresql", {}}};
  for (const UnlistedCase& c : cases) {
    // Returning true refuses the call. An empty text refuses them all, because the first test
    // succeeds whatever the call is.
    services.refuse = [&](const FakeServiceManager::Call& call) { return !*c.refused || call.what == c.refused; };
    ServiceName = c.watched;
    const auto dialog = Open();
    EXPECT_EQ(Entries(dialog->_lb_Services), c.entries) << c.what;
    // value(0) gives an empty string for an empty list, where first() would fail, so the same line
    // serves the cases with and without an entry.
    EXPECT_EQ(Selected(dialog->_lb_Services), c.entries.value(0)) << c.what;
    QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
    EXPECT_EQ(ServiceName, c.watched) << c.what;
    EXPECT_EQ(ReadFile(settingsFile), NewFileText("[service]\nname=" + std::string(c.watched) + "\n[admin]\npath=N/A\n"))
        << c.what;
  }
  // Refused listings and refused openings must not leave handles behind, even after three dialogs
  // in a row.
  EXPECT_EQ(services.OpenHandles(), 0u);
}

TEST_F(OptionsTest, OkWithoutAPickStoresNotSetForBoth) {
  // Makes sure that the file read at the end was written by OK and was not there before.
  ASSERT_FALSE(fs::exists(settingsFile));
  const auto dialog = Open();
  QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(ServiceName, "N/A");
  EXPECT_EQ(AdminPath, "N/A");
  EXPECT_EQ(ReadFile(settingsFile), NewFileText("[service]\nname=N/A\n[admin]\npath=N/A\n"));
}

struct KeptPathCase {
  const char* what;
  std::string path;  // "@" stands for the folder of files to pick from
  friend void PrintTo(const KeptPathCase& c, std::ostream* os) { *os << c.what; }
};

// One fixture for every stored path that the file picker cannot show as a selected file.
class KeptPathTest : public OptionsTest, public testing::WithParamInterface<KeptPathCase> {};

// The pickers show files only: whatever else the stored path names, and
// however it is spelt, OK without picking another file keeps it as it was.
TEST_P(KeptPathTest, OkWithoutPickingAFileKeepsThePathByteForByte) {
  std::string path = GetParam().path;
  // "@/gone/tool.exe" becomes the temporary folder followed by "/gone/tool.exe", and "@" alone the
  // folder itself. The folder's name is not known until the test runs, so the cases cannot spell
  // it.
  if (path.starts_with('@')) path = tools.Path().string() + path.substr(1);
  const std::string saved = NewFileText("[service]\nname=postgresql\n[admin]\npath=" + path + "\n");
  // The settings file may lie in a folder that has not been made yet.
  fs::create_directories(fs::path(settingsFile).parent_path());
  WriteFile(settingsFile, saved);
  // Goes through the real loading, so the dialog starts from what the program would have in
  // memory. The next line stops the test if loading itself changed the path.
  LoadSettings();
  ASSERT_EQ(AdminPath, path);
  const auto dialog = Open();
  QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
  EXPECT_EQ(AdminPath, path);
  // Comparing the whole file also shows that the service's name and the layout came through
  // unchanged.
  EXPECT_EQ(ReadFile(settingsFile), saved);
}

// An empty path and "N/A" are separate cases because neither may turn into the other. The last
// path names a listed file by a detour and must not be shortened to the direct way.
INSTANTIATE_TEST_SUITE_P(Cases, KeptPathTest,
                         testing::Values(KeptPathCase{"web address", "http://127.0.0.1:5050/browser/"},
                                         KeptPathCase{"hidden file", "@/.hidden"},
                                         KeptPathCase{"missing folder", "@/gone/tool.exe"},
                                         KeptPathCase{"not set", "N/A"},
                                         KeptPathCase{"empty", ""},
                                         KeptPathCase{"folder", "@"},
                                         KeptPathCase{"file spelt the long way", "@/sub/../tool.exe"}),
                         CaseName());

// Another file picked replaces a path the pickers could not show.
TEST_F(OptionsTest, AFilePickedReplacesAWebAddress) {
  AdminPath = "http://127.0.0.1:5050/browser/";
  const auto dialog = Open();
  // Moves the picker to the folder with one file selected, so that the click after it is a real
  // change of choice.
  dialog->_flb_Files->ApplyFilePath(Q(tools.File("tool.exe")));
  Click(dialog->_flb_Files, "other.exe");
  QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
  EXPECT_EQ(AdminPath, tools.File("other.exe"));
}

TEST_F(OptionsTest, PicksAreStoredInMemoryAndInTheFile) {
  const auto dialog = Open();
  Click(dialog->_lb_Services, "mariadb");
  dialog->_flb_Files->ApplyFilePath(Q(tools.File("tool.exe")));
  Click(dialog->_flb_Files, "other.exe");
  EXPECT_EQ(dialog->_edt_File->text(), "other.exe");
  QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
  EXPECT_EQ(ServiceName, "mariadb");
  // The list shows bare names; the stored path is the folder joined with the name that was
  // clicked.
  EXPECT_EQ(AdminPath, tools.File("other.exe"));
  EXPECT_EQ(ReadFile(settingsFile), NewFileText("[service]\nname=mariadb\n[admin]\npath=" + tools.File("other.exe") + "\n"));
}

TEST_F(OptionsTest, PickersOpenOnAnExecutableWithItSelected) {
  // A path that the default mask shows: its folder opens, the mask stays "*.exe", and the file is
  // found in the list.
  AdminPath = tools.File("tool.exe");
  const auto dialog = Open();
  EXPECT_EQ(dialog->_dlb_Folders->Directory(), Q(tools.Path().string()));
  EXPECT_EQ(dialog->_flb_Files->Directory(), Q(tools.Path().string()));
  EXPECT_EQ(Entries(dialog->_flb_Files), (QStringList{"other.exe", "tool.exe"}));
  EXPECT_EQ(Selected(dialog->_flb_Files), "tool.exe");
  EXPECT_EQ(dialog->_edt_File->text(), "tool.exe");
  // The drive as the system names it, spelt as the platform spells it.
  const QString drive = QDir::toNativeSeparators(QStorageInfo(Q(tools.Path().string())).rootPath());
  EXPECT_FALSE(drive.isEmpty());
  EXPECT_EQ(dialog->_dcb_Drives->currentText(), drive);
  dialog->OKBtn->click();
  // Opening the pickers on a file and pressing OK gives back the same path.
  EXPECT_EQ(AdminPath, tools.File("tool.exe"));
}

TEST_F(OptionsTest, AFileTheMaskHidesBecomesTheMask) {
  AdminPath = tools.File("pgadmin4");
  const auto dialog = Open();
  // "pgadmin4" has no ".exe" and would be missing under the default mask. Taking its name as the
  // mask makes it the one file listed, so it can be selected.
  EXPECT_EQ(dialog->_flb_Files->Mask(), "pgadmin4");
  EXPECT_EQ(Entries(dialog->_flb_Files), QStringList{"pgadmin4"});
  EXPECT_EQ(Selected(dialog->_flb_Files), "pgadmin4");
  dialog->OKBtn->click();
  EXPECT_EQ(AdminPath, tools.File("pgadmin4"));
}

struct StoredNameCase {
  const char* what;
  const char* name;       // of the stored file, which "*.exe" hides
  // Exists beside the stored file, so a name wrongly treated as a pattern gives a different list.
  const char* lookalike;  // a file that the name, read as a pattern, would match
  friend void PrintTo(const StoredNameCase& c, std::ostream* os) { *os << c.what; }
};

class StoredNameTest : public OptionsTest, public testing::WithParamInterface<StoredNameCase> {};

// The stored file's own name becomes the mask and matches only that file,
// whatever wildcard characters it holds.
TEST_P(StoredNameTest, OkWithoutChangesKeepsThePathByteForByte) {
  const StoredNameCase& c = GetParam();
  WriteFile(tools.File(c.name), "x");
  // For example, the pattern "pg[admin]4" matches "pga4" and not the file of that very name, while
  // the pattern "run*" would match both "run*" and "runner".
  WriteFile(tools.File(c.lookalike), "x");
  const std::string saved = NewFileText("[service]\nname=postgresql\n[admin]\npath=" + tools.File(c.name) + "\n");
  fs::create_directories(fs::path(settingsFile).parent_path());
  WriteFile(settingsFile, saved);
  LoadSettings();
  ASSERT_EQ(AdminPath, tools.File(c.name));
  const auto dialog = Open();
  // Exactly one entry is expected, which rules out both mistakes: losing the stored file and
  // letting the lookalike in.
  EXPECT_EQ(Entries(dialog->_flb_Files), QStringList{Q(c.name)});
  EXPECT_EQ(Selected(dialog->_flb_Files), Q(c.name));
  EXPECT_EQ(dialog->_edt_File->text(), Q(c.name));
  QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
  EXPECT_EQ(AdminPath, tools.File(c.name));
  EXPECT_EQ(ReadFile(settingsFile), saved);
}

// Square brackets are allowed in file names everywhere, so those cases run on each platform; the
// star and the question mark can be tested only where files may be named so.
INSTANTIATE_TEST_SUITE_P(Cases, StoredNameTest,
                         testing::Values(StoredNameCase{"brackets", "pg[admin]4", "pga4"},
                                         StoredNameCase{"an open bracket", "tool[1", "tool1"},
                                         StoredNameCase{"brackets with a bang", "[!x]cfg", "acfg"}
#ifndef _WIN32  // names Windows does not allow
                                         ,
                                         StoredNameCase{"a star", "run*", "runner"},
                                         StoredNameCase{"a question mark", "what?", "whats"}
#endif
                                         ),
                         CaseName());

// Where the file system ignores letter case (Windows), a stored path spelt
// in other letters names the listed file: it is selected, and kept as spelt.
TEST_F(OptionsTest, AStoredNameInOtherLettersSelectsTheListedFile) {
  AdminPath = tools.File("TOOL.EXE");
  // The file was created as "tool.exe", so finding it under capitals shows that the file system
  // ignores letter case. Otherwise the path names nothing and there is nothing to select.
  if (!fs::exists(AdminPath)) GTEST_SKIP() << "this file system tells letter cases apart";
  const auto dialog = Open();
  EXPECT_EQ(Selected(dialog->_flb_Files), "tool.exe");
  dialog->OKBtn->click();
  EXPECT_EQ(AdminPath, tools.File("TOOL.EXE"));
}

TEST_F(OptionsTest, AFolderOpensThereWithNoFileSelected) {
  AdminPath = tools.Path().string();
  const auto dialog = Open();
  EXPECT_EQ(dialog->_flb_Files->Directory(), Q(tools.Path().string()));
  EXPECT_EQ(Selected(dialog->_flb_Files), "");
  // With no file selected the edit field shows the mask in place of a name.
  EXPECT_EQ(dialog->_edt_File->text(), "*.exe");
}

TEST_F(OptionsTest, APathThatNamesNothingLeavesThePickersAtTheCurrentFolder) {
  // The last path has a missing folder as well as a missing file. The pickers do not stop at the
  // nearest folder that exists but stay where the process works.
  for (const std::string path : {"N/A", "", "/nonexistent/tool.exe"}) {
    AdminPath = path;
    const auto dialog = Open();
    EXPECT_EQ(dialog->_dlb_Folders->Directory(), QDir::toNativeSeparators(QDir::currentPath())) << path;
    EXPECT_EQ(dialog->_flb_Files->Directory(), QDir::toNativeSeparators(QDir::currentPath())) << path;
    EXPECT_EQ(dialog->_edt_File->text(), "*.exe") << path;
  }
}

// However many pickers move the file list while the dialog opens, it is
// filled once, at the folder and mask it shows.
TEST_F(OptionsTest, OpeningReadsTheFileListOnce) {
  // One path for each way of opening: a file the mask shows, a file that becomes the mask, a
  // folder, and nothing at all. Each way moves the pickers differently.
  const std::string paths[] = {tools.File("tool.exe"), tools.File("pgadmin4"), tools.Path().string(), "N/A"};
  for (const std::string& path : paths) {
    AdminPath = path;
    const auto dialog = Open();
    // A second fill would mean that the list was read for a folder or mask that was then replaced
    // before anyone saw it.
    EXPECT_EQ(dialog->_flb_Files->Fills(), 1) << path;
  }
}

TEST_F(OptionsTest, AllFilesListsThePlainFilesOfTheFolder) {
  AdminPath = tools.Path().string();
  const auto dialog = Open();
  EXPECT_EQ(Entries(dialog->_flb_Files), (QStringList{"other.exe", "tool.exe"}));
  WriteFile(tools.File("later.txt"), "x");  // the new mask reads the folder afresh
  dialog->_fcb_Filters->setFocus();
  QTest::keyClick(dialog->_fcb_Filters, Qt::Key_Down);
  EXPECT_EQ(dialog->_fcb_Filters->currentText(), "All files (*.*)");
  // "*.*" takes in names without a dot, such as "pgadmin4", as Windows users expect. The hidden
  // file and the folder "sub" stay out.
  EXPECT_EQ(Entries(dialog->_flb_Files), (QStringList{"later.txt", "notes.txt", "other.exe", "pgadmin4", "tool.exe"}));
  EXPECT_EQ(dialog->_edt_File->text(), "*.*");
  Click(dialog->_flb_Files, "notes.txt");
  EXPECT_EQ(dialog->_edt_File->text(), "notes.txt");
  dialog->OKBtn->click();
  EXPECT_EQ(AdminPath, tools.File("notes.txt"));
}

TEST_F(OptionsTest, DoubleClickingAFolderEntersIt) {
  AdminPath = tools.Path().string();
  const auto dialog = Open();
  const QString sub = Q((tools.Path() / "sub").string());
  DoubleClickFolder(dialog->_dlb_Folders, sub);
  EXPECT_EQ(dialog->_dlb_Folders->Directory(), sub);
  // The file list follows the folder list, and the mask stays in force in the new folder.
  EXPECT_EQ(Entries(dialog->_flb_Files), QStringList{"inner.exe"});
  EXPECT_EQ(dialog->_edt_File->text(), "*.exe");
  const QString root = QDir::toNativeSeparators(QDir::rootPath());
  DoubleClickFolder(dialog->_dlb_Folders, root);
  EXPECT_EQ(dialog->_dlb_Folders->Directory(), root);
  // At the root there is no parent to list above it, so the root itself is the first line.
  EXPECT_EQ(DirectoryListBox::PathOf(dialog->_dlb_Folders->item(0)), root);
}

// Keys in the folder list work on the folders: type-ahead finds a folder by
// its name, and Return enters it, where it would otherwise press OK.
TEST_F(OptionsTest, TypingAndReturnInTheFolderListEnterAFolder) {
  AdminPath = tools.Path().string();
  // A second subfolder gives type-ahead something to choose between; "su" has to pass it over.
  fs::create_directory(tools.Path() / "alpha");
  const auto dialog = Open();
  DirectoryListBox* folders = dialog->_dlb_Folders;
  folders->setFocus();
  QTest::keyClicks(folders, "su");
  // Fatal, because the next line reads the path of the current item.
  ASSERT_NE(folders->currentItem(), nullptr);
  EXPECT_EQ(DirectoryListBox::PathOf(folders->currentItem()), Q((tools.Path() / "sub").string()));
  QTest::keyClick(folders, Qt::Key_Return);
  EXPECT_TRUE(dialog->isVisible()) << "Return pressed OK";
  // No settings file is a second sign that OK was not pressed.
  EXPECT_FALSE(fs::exists(settingsFile));
  EXPECT_EQ(folders->Directory(), Q((tools.Path() / "sub").string()));
  EXPECT_EQ(Entries(dialog->_flb_Files), QStringList{"inner.exe"});
  // Up from the current folder's line is its parent folder.
  QTest::keyClick(folders, Qt::Key_Up);
  // The keypad's Enter is a different key code from Return and has to work the same way.
  QTest::keyClick(folders, Qt::Key_Enter);
  EXPECT_EQ(folders->Directory(), Q(tools.Path().string()));
}

// A folder that already ends in a slash, as "/" and "C:/" do, gets no second one; "/opt" gets the
// one it lacks.
TEST(FilePathTest, OneSeparatorBetweenFolderAndName) {
  EXPECT_EQ(JoinPath("/", "tool"), "/tool");
  EXPECT_EQ(JoinPath("/opt", "tool"), "/opt/tool");
  EXPECT_EQ(JoinPath("/opt/", "tool"), "/opt/tool");
  EXPECT_EQ(JoinPath("C:/", "tool.exe"), "C:/tool.exe");
}

struct MaskCase {
  const char* what;
  // Either a pattern, in which wildcards work, or a name, in which the same characters stand for
  // themselves.
  FileMask mask;
  const char* name;
  bool matches;
  friend void PrintTo(const MaskCase& c, std::ostream* os) { *os << c.what; }
};

class MaskTest : public testing::TestWithParam<MaskCase> {};

// Runs each mask against one name. Both kinds ignore letter case, and both have to match the whole
// name and not a part of it.
TEST_P(MaskTest, PatternsAndNamesMatchIgnoringCase) {
  EXPECT_EQ(GetParam().mask.Matches(GetParam().name), GetParam().matches);
}

// "*.*" shows the difference between the two kinds: as a pattern it means all files and matches
// "pgadmin4" though that has no dot, as a name it matches just a file called "*.*".
INSTANTIATE_TEST_SUITE_P(
    Cases, MaskTest,
    testing::Values(MaskCase{"pattern ignores case", FileMask::Pattern("*.exe"), "TOOL.EXE", true},
                    MaskCase{"pattern matches the whole name", FileMask::Pattern("*.exe"), "tool.exe.txt", false},
                    MaskCase{"all files without a dot", FileMask::Pattern("*.*"), "pgadmin4", true},
                    MaskCase{"star alone", FileMask::Pattern("*"), "pgadmin4", true},
                    MaskCase{"pattern set", FileMask::Pattern("pg[ab]4"), "pga4", true},
                    MaskCase{"name ignores case", FileMask::Name("PGADMIN4"), "pgadmin4", true},
                    MaskCase{"name brackets are no set", FileMask::Name("pg[ab]4"), "pga4", false},
                    MaskCase{"name brackets match themselves", FileMask::Name("pg[ab]4"), "pg[ab]4", true},
                    MaskCase{"name open bracket", FileMask::Name("tool[1"), "tool[1", true},
                    MaskCase{"name star is no wildcard", FileMask::Name("run*"), "runner", false},
                    MaskCase{"name question mark is no wildcard", FileMask::Name("what?"), "whats", false},
                    MaskCase{"name star dot star", FileMask::Name("*.*"), "pgadmin4", false}),
    CaseName());

TEST_F(OptionsTest, CancelEscapeAndTheCloseBoxChangeNothing) {
  ServiceName = "postgresql";
  AdminPath = tools.File("tool.exe");
  // Written by hand and compared byte for byte afterwards, so any save at all that altered the
  // text would show.
  const std::string saved = "[service]\nname=postgresql\n[admin]\npath=" + AdminPath + "\n";
  fs::create_directories(fs::path(settingsFile).parent_path());
  WriteFile(settingsFile, saved);
  // Three separate routes out of a dialog: a button, a key and the window's own close request.
  // Each must end as a rejection.
  const std::function<void(T_frm_options&)> ways[] = {
      [](T_frm_options& d) { QTest::mouseClick(d.CancelBtn, Qt::LeftButton); },
      [](T_frm_options& d) { QTest::keyClick(&d, Qt::Key_Escape); },
      [](T_frm_options& d) { d.close(); }};
  for (const auto& leave : ways) {
    const auto dialog = Open();
    // Both choices are changed first, so there is something to throw away; leaving an untouched
    // dialog would prove nothing.
    Click(dialog->_lb_Services, "apache2");
    Click(dialog->_flb_Files, "other.exe");
    leave(*dialog);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    // The globals are checked besides the file, because a choice written to memory would take
    // effect even without a save.
    EXPECT_EQ(ServiceName, "postgresql");
    EXPECT_EQ(AdminPath, tools.File("tool.exe"));
    EXPECT_EQ(ReadFile(settingsFile), saved);
  }
}

// procfs refuses new files even to root.
TEST_F(OptionsTest, ASaveThatFailsIsReportedAndTheNewChoiceHolds) {
  // The program's folder and both settings variables point into /proc, so the settings file is
  // looked for there and cannot be created. The path in the message is checked below to make sure
  // of it.
  ProgramDir = "/proc/";
  ScopedVariable config("XDG_CONFIG_HOME", "/proc");
  ScopedVariable appData("APPDATA", "/proc");
  const auto dialog = Open();
  Click(dialog->_lb_Services, "mariadb");
  SeenBox seen;
  // Armed before the click, because the error box is modal and the click would not return until
  // someone answered it.
  AnswerNextBox(&seen);
  QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
  EXPECT_EQ(seen.caption, "kestrivane");
  EXPECT_EQ(seen.icon, QMessageBox::Critical);
  EXPECT_EQ(seen.text, "Unable to write to " + QString::fromStdString(SettingsFile()) + ".");
  EXPECT_TRUE(seen.text.startsWith("Unable to write to /proc")) << seen.text.toStdString();
  EXPECT_FALSE(dialog->isVisible()) << "the dialog closes all the same";
  // The choice is kept in memory although it could not be saved, so it holds until the program
  // ends.
  EXPECT_EQ(ServiceName, "mariadb");
}

}  // namespace
