/*
 * Drives the start-up sequence and the main menu's drive-selection action against a scripted world
 * of message boxes, medium flags, file chooser and screens. It checks what is shown and answered,
 * and what ends up in the settings file and the shared state. StartWorld puts a test site, that
 * state and a main menu built on it together, and Start opens the menu only when Startup returns a
 * MenuStart. Tests set answers, onShow hooks and WhenModal handlers before calling Start or
 * triggering an action, because the dialogs those calls open block until the handlers close them.
 */
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QTimer>

#include "app/startup.h"
#include "screen_support.h"
#include "screens/frmDriveSelect.h"
#include "screens/frmMainMenu.h"
#include "store/data_location.h"
#include "store/settings.h"

namespace calyxen {
namespace {

using testing::Child;
using testing::ScreenWorld;
using testing::Site;
using testing::WhenModal;
using Box = ScriptedMessages::Box;

// The constructor hands the site to UseSite before any test body runs, and menu shares the same
// state that Startup fills, so the menu shows whatever start-up loaded.
struct StartWorld : ScreenWorld {
  Site site;
  frmMainMenu menu{state};
  StartWorld() { UseSite(site); }
  // The missing-location cases use this to make Startup look at a folder that was never created.
  void PointSettingsAt(const std::string& path) { SaveFilePath(state.SettingsFile, path); }
  // Start-up, and the main menu opened as it leaves it; false when the program would end.
  bool Start() {
    const std::optional<MenuStart> start = Startup(state);
    if (start) menu.Open(*start);
    return start.has_value();
  }
};
// Combining the gtest fixture with StartWorld lets TEST_F bodies reach site, state, menu and the
// scripted parts directly.
struct StartupTest : ::testing::Test, StartWorld {};

TEST_F(StartupTest, GoodLocationStartsWithoutAQuestion) {
  // A stale SystemDB entry and PrintDOS=False are written first, to show that start-up rewrites
  // the former to the program folder's rozave.mda and carries the latter into state and the menu's
  // check mark.
  WriteProfileString(state.SettingsFile, "Options", "SystemDB", "/elsewhere/old.mda");
  WriteProfileString(state.SettingsFile, "Settings", "PrintDOS", "False");
  ASSERT_TRUE(Start());
  EXPECT_EQ(screens.opened, (std::vector<std::string>{"DriveSelect startup", "Splash"}));
  EXPECT_TRUE(messages.boxes.empty());
  EXPECT_EQ(GetProfileString(state.SettingsFile, "Options", "SystemDB", "", 1024), site.prog + "/rozave.mda");
  EXPECT_EQ(state.Location.DataPath, site.disk);
  // The default site disk holds two clients; later tests compare against this count to show that
  // the disk in use did not change.
  EXPECT_EQ(state.Table.ClientCount, 2);
  EXPECT_EQ(state.Location.LogoVariant, 'a');
  EXPECT_EQ(state.SectionBounds, kStandardSectionBounds);
  EXPECT_FALSE(state.PrintDOS);
  EXPECT_FALSE(Child<QAction>(&menu, "mnuOptionsPrintDOS")->isChecked());
  EXPECT_TRUE(Child<QAction>(&menu, "mnuOptionsNumLock")->isChecked());
  EXPECT_TRUE(menu.isVisible());
  EXPECT_EQ(menu.windowTitle(), "Calyxen");
  EXPECT_EQ(Child<QListWidget>(&menu, "lbNameDisplay")->count(), 2);
}

// The start-up dialogues: what is shown, and whether the program goes on.
TEST_F(StartupTest, DialoguesOfABadLocation) {
  // Built under the site root but never created, so it names a location with nothing in it.
  const std::string missing = site.root / "gone";
  // The arrange step spoils a fresh world, the answers are handed out to boxes in order, and
  // starts says whether Start should return a menu. Only title, text, icon and buttons of each
  // expected box are compared; its result field goes unchecked.
  const struct {
    const char* name;
    std::function<void(StartWorld&)> arrange;
    std::vector<MsgResult> answers;
    bool starts;
    std::vector<Box> expected;
  } cases[] = {
      {"missing location",
       [&](StartWorld& t) { t.PointSettingsAt(missing); },
       {MsgResult::No},
       false,
       {{"", NoTestInformationText(missing), MsgIcon::None, MsgButtons::YesNo, MsgResult::No}}},
      {"not a Calyxen disk",
       [&](StartWorld& t) { Site::MakeDisk(t.site.disk, {"Ann"}, "XY\r\n"); },
       {MsgResult::No},
       false,
       {{"Data Disk Error", "This is not a Calyxen data disk.", MsgIcon::Critical, MsgButtons::Ok, MsgResult::Ok},
        {"", "Drive select unsuccessful, would you like to try again?", MsgIcon::None, MsgButtons::YesNo,
         MsgResult::No}}},
      {"write protected, Cancel",
       [](StartWorld& t) { t.medium.writeProtected = true; },
       {MsgResult::Cancel},
       false,
       {{"Data Disk Error", DiskWriteProtectedText(), MsgIcon::Critical, MsgButtons::OkCancel, MsgResult::Cancel}}},
      {"write protected, OK after the tab was moved",
       [](StartWorld& t) {
         // onShow runs while the box is up and before its answer is taken, so clearing the flag
         // there makes the OK retry find a writable disk and start.
         t.medium.writeProtected = true;
         t.messages.onShow = [&t](const Box&) { t.medium.writeProtected = false; };
       },
       {MsgResult::Ok},
       true,
       {{"Data Disk Error", DiskWriteProtectedText(), MsgIcon::Critical, MsgButtons::OkCancel, MsgResult::Ok}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own world so medium flags, answers, hooks and disk files from one case
    // cannot reach the next.
    StartWorld t;
    c.arrange(t);
    t.messages.answers.assign(c.answers.begin(), c.answers.end());
    EXPECT_EQ(t.Start(), c.starts);
    // ASSERT rather than EXPECT, so the loop below never indexes past the boxes that were actually
    // shown.
    ASSERT_EQ(t.messages.boxes.size(), c.expected.size());
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(t.messages.boxes[i].title, c.expected[i].title);
      EXPECT_EQ(t.messages.boxes[i].text, c.expected[i].text);
      EXPECT_EQ(t.messages.boxes[i].icon, c.expected[i].icon);
      EXPECT_EQ(t.messages.boxes[i].buttons, c.expected[i].buttons);
    }
    // The menu is opened only on the path where start-up goes on.
    EXPECT_EQ(t.menu.isVisible(), c.starts);
    // No checkWriteTest file may be left on the data disk in any case, including those that stop
    // at the write-protect question.
    EXPECT_FALSE(std::filesystem::exists(t.site.disk + "/checkWriteTest"));
  }
}

TEST_F(StartupTest, ReadOnlyProgramFolderIsSaidToBeThatNotAWriteProtectedDisk) {
  medium.programFolderReadOnly = true;
  // OK makes start-up try the settings file again; the folder is still read-only, so a second box
  // appears and Cancel ends the program.
  messages.answers = {MsgResult::Ok, MsgResult::Cancel};
  EXPECT_FALSE(Start());
  ASSERT_EQ(messages.boxes.size(), 2u);  // OK tried again, Cancel ended
  const Box& box = messages.boxes[0];
  EXPECT_EQ(box.title, "Settings File Error");
  EXPECT_EQ(box.buttons, MsgButtons::OkCancel);
  EXPECT_NE(box.text.find("CX.ini"), std::string::npos);
  EXPECT_NE(box.text.find(site.prog), std::string::npos);
  // The text must not mention the data disk, so staff are not pointed at the wrong medium.
  EXPECT_EQ(box.text.find("Data disk"), std::string::npos);
  EXPECT_FALSE(menu.isVisible());

  // Made writable while the box is up: OK goes on and the program starts.
  StartWorld again;
  // A second, separate world, so the fixture's already-spent answers and boxes play no part.
  again.medium.programFolderReadOnly = true;
  again.messages.onShow = [&again](const Box&) { again.medium.programFolderReadOnly = false; };
  again.messages.answers = {MsgResult::Ok};
  EXPECT_TRUE(again.Start());
}

TEST_F(StartupTest, TryingAnotherDriveChoosesAFolderInTheDialog) {
  const std::string missing = site.root / "gone";
  const std::string other = site.root / "other";
  Site::MakeDisk(other, {"Cy", "Di", "Ed"});
  PointSettingsAt(missing);
  messages.answers = {MsgResult::Yes};
  // Answering Yes to the missing-location question opens frmDriveSelect, which this handler then
  // drives while it is modal.
  WhenModal("frmDriveSelect", [&](QWidget* dialog) {
    EXPECT_EQ(dialog->windowTitle(), "Select Drive");
    EXPECT_EQ(Child<QLabel>(dialog, "Label1")->text(),
              " Choose the drive associated with the data disk. (Usually A: or F:)");
    QWidget* help = Child<QWidget>(dialog, "cmdhelp");
    help->setFocus(Qt::TabFocusReason);
    QTest::keyClick(help, Qt::Key_Return);
    // Box 0 is the missing-location question answered Yes; box 1 is the help text that Return on
    // cmdhelp showed.
    ASSERT_EQ(messages.boxes.size(), 2u);
    EXPECT_EQ(messages.boxes[1].text,
              "Use the dropdown box to select the drive that the floppy data \r\n"
              "diskette or USB Flash Drive is in. Floppy drives are usually A: or\r\n"
              "B: and USB drives are usually F: or G:");
    // ChooseFolder selects the folder without going through the folder chooser; the combo's
    // current data must then hold that path.
    static_cast<frmDriveSelect*>(dialog)->ChooseFolder(QString::fromStdString(other));
    EXPECT_EQ(Child<QComboBox>(dialog, "drDrive")->currentData().toString().toStdString(), other);
    QWidget* done = Child<QWidget>(dialog, "cmdDone");
    done->setFocus(Qt::TabFocusReason);
    QTest::keyClick(done, Qt::Key_Return);
  });
  ASSERT_TRUE(Start());
  EXPECT_EQ(messages.boxes[0].text, NoTestInformationText(missing));
  // The three-client disk is now in use, and its folder is what the settings file remembers.
  EXPECT_EQ(state.Location.DataPath, other);
  EXPECT_EQ(state.Table.ClientCount, 3);
  EXPECT_EQ(GetFilePath(state.SettingsFile), other);
}

TEST_F(StartupTest, BrowseTakesTheFolderChosenInTheFolderChooser) {
  ASSERT_TRUE(Start());
  const std::string other = site.root / "other";
  Site::MakeDisk(other, {"Cy", "Di", "Ed"});
  // The scripted chooser hands out the names queued here, in order; one Browse press takes this
  // one.
  files.nextNames = {other};
  WhenModal("frmDriveSelect", [&](QWidget* dialog) {
    QWidget* browse = Child<QWidget>(dialog, "cmdBrowse");
    browse->setFocus(Qt::TabFocusReason);
    QTest::keyClick(browse, Qt::Key_Space);
    EXPECT_EQ(Child<QComboBox>(dialog, "drDrive")->currentData().toString().toStdString(), other);
    QTest::keyClick(Child<QWidget>(dialog, "cmdDone"), Qt::Key_Return);
  });
  // trigger returns only after the handler above has pressed cmdDone and the dialog has closed.
  Child<QAction>(&menu, "mnudrive")->trigger();
  ASSERT_EQ(files.requests.size(), 1u);
  EXPECT_EQ(files.requests[0].caption, "Data disk folder");
  // The chooser is asked to start at the folder of the disk in use, not at the root.
  EXPECT_EQ(files.requests[0].suggested, site.disk);  // it starts at the data disk in use
  EXPECT_EQ(state.Location.DataPath, other);
  EXPECT_EQ(Child<QListWidget>(&menu, "lbNameDisplay")->count(), 3);
}

// A line break in the folder's name would write lines of its own into CX.ini: the folder is used
// but not remembered, and staff are told.
TEST_F(StartupTest, AFolderWithALineBreakInItsNameIsUsedButNotRemembered) {
  ASSERT_TRUE(Start());
  // The name holds a newline followed by text shaped like an ini section header.
  const std::string other = site.root / "other\n[Security]";
  Site::MakeDisk(other, {"Cy", "Di", "Ed"});
  // Taken after start-up has written its own entries, so only a change made by the drive selection
  // would differ.
  const std::string before = site.Ini();
  WhenModal("frmDriveSelect", [&](QWidget* dialog) {
    static_cast<frmDriveSelect*>(dialog)->ChooseFolder(QString::fromStdString(other));
    QTest::keyClick(Child<QWidget>(dialog, "cmdDone"), Qt::Key_Return);
  });
  Child<QAction>(&menu, "mnudrive")->trigger();
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(messages.boxes[0].text, FolderNotRememberedText(other));
  // Besides matching FolderNotRememberedText, the message has to contain the folder name itself.
  EXPECT_NE(messages.boxes[0].text.find(other), std::string::npos);
  EXPECT_EQ(state.Location.DataPath, other);
  EXPECT_EQ(state.Table.ClientCount, 3);
  // CX.ini must be unchanged byte for byte, even though the folder is now in use.
  EXPECT_EQ(site.Ini(), before);
}

TEST_F(StartupTest, EnterInTheDriveListOpensNoOtherDialog) {
  bool otherDialogOpened = false;
  // The dialog is built and run directly rather than from the menu, so nothing but Enter could
  // open another dialog.
  frmDriveSelect dialog(state);
  WhenModal("frmDriveSelect", [&](QWidget* form) {
    auto* drives = Child<QComboBox>(form, "drDrive");
    // Focus starts on the drive list, so Down and Return go to the combo box.
    ASSERT_EQ(QApplication::focusWidget(), drives);
    QTest::keyClick(drives, Qt::Key_Down);
    // Runs inside any dialog that Enter might open, and closes it.
    QTimer::singleShot(0, form, [&, form] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal && modal != form) {
        otherDialogOpened = true;
        modal->close();
      }
    });
    QTest::keyClick(drives, Qt::Key_Return);
    // Enter in the list must not accept or close the form.
    EXPECT_TRUE(form->isVisible());
    QTest::keyClick(Child<QWidget>(form, "cmdDone"), Qt::Key_Return);
  });
  dialog.exec();
  EXPECT_FALSE(otherDialogOpened);
  // Chosen reports the entry that Down moved to, not the one selected when the dialog opened.
  EXPECT_EQ(dialog.Chosen(), Child<QComboBox>(&dialog, "drDrive")->currentData().toString());
}

TEST_F(StartupTest, SelectDriveFromTheMenuFallsBackToThePreviousDisk) {
  ASSERT_TRUE(Start());
  const std::string empty = site.root / "empty";
  // The folder exists but holds no test information, so using it fails the way a missing location
  // does.
  std::filesystem::create_directories(empty);
  WhenModal("frmDriveSelect", [&](QWidget* dialog) {
    static_cast<frmDriveSelect*>(dialog)->ChooseFolder(QString::fromStdString(empty));
    QTest::keyClick(Child<QWidget>(dialog, "cmdDone"), Qt::Key_Return);
  });
  Child<QAction>(&menu, "mnudrive")->trigger();
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(messages.boxes[0].text, NoTestInformationText(empty));
  // A failed change from the menu shows the box but does not end the program; state, settings and
  // the name list all stay on the disk in use.
  EXPECT_FALSE(menu.Ended());
  EXPECT_EQ(state.Location.DataPath, site.disk);
  EXPECT_EQ(state.Table.ClientCount, 2);
  EXPECT_EQ(GetFilePath(state.SettingsFile), site.disk);
  EXPECT_EQ(Child<QListWidget>(&menu, "lbNameDisplay")->count(), 2);
}

TEST_F(StartupTest, EscInSelectDriveKeepsTheCurrentDiskWithoutAQuestion) {
  ASSERT_TRUE(Start());
  const std::string other = site.root / "other";
  Site::MakeDisk(other, {"Cy", "Di", "Ed"});
  WhenModal("frmDriveSelect", [&](QWidget* dialog) {
    // ChooseFolder only selects; nothing is taken until cmdDone, which Escape here bypasses.
    static_cast<frmDriveSelect*>(dialog)->ChooseFolder(QString::fromStdString(other));  // chosen, then not confirmed
    // Focus is still on the drive list after the selection, so Escape reaches the dialog from
    // there.
    EXPECT_EQ(testing::FocusName(), "drDrive");
    testing::Press(Qt::Key_Escape);
  });
  Child<QAction>(&menu, "mnudrive")->trigger();
  EXPECT_TRUE(messages.boxes.empty());
  EXPECT_EQ(state.Location.DataPath, site.disk);
  EXPECT_EQ(state.Table.ClientCount, 2);
  EXPECT_EQ(GetFilePath(state.SettingsFile), site.disk);
  // No modal dialog may remain open once the action returns.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace calyxen
