/*
 * Tests of the main menu, driven by keys and clicks on the real window. The fixture builds a Site
 * with a given number of clients, runs `Startup`, opens the menu with its result, and waits until
 * the window is active. The screens that choices open are replaced through `screens.scripted`, and
 * `messages` records the boxes shown. Choice 0 edits the current client and is enabled only while
 * a client is chosen; choice 1 adds a client; choice 2 opens the supervisor options; choice 3 ends
 * the menu.
 */
#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QTimer>

#include "app/screen_conventions.h"
#include "app/startup.h"
#include "screen_support.h"
#include "screens/frmMainMenu.h"
#include "store/data_location.h"

namespace calyxen {
namespace {

using testing::Child;
using testing::ScreenTest;
using testing::Site;
using testing::WhenModal;

std::vector<std::string> Names(int n) {
  std::vector<std::string> names;
  // Client 12 gets a short name, so the list-line test sees a line unlike the "Client n" pattern.
  for (int i = 1; i <= n; ++i) names.push_back(i == 12 ? "Ann" : "Client " + std::to_string(i));
  return names;
}

// Twelve clients by default; the subclasses at the end pass `kMaxClients` or 0.
struct MainMenuTest : ScreenTest {
  Site site;
  frmMainMenu menu{state};
  explicit MainMenuTest(int clients = 12) : site(Names(clients)) {
    UseSite(site);
    const std::optional<MenuStart> start = Startup(state);
    EXPECT_TRUE(start.has_value());
    // `EXPECT_TRUE` does not stop the test, so the guard keeps an empty optional from being
    // dereferenced.
    if (start) menu.Open(*start);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&menu));
    // Cleared here so that tests see only the screens the menu itself opens.
    screens.opened.clear();  // the data-location step and the splash, as start-up opens them
  }
  QPushButton* Choice(int i) { return Child<QPushButton>(&menu, QString("cmdMenuChoice%1").arg(i).toLatin1()); }
  // This hides `testing::Press` inside the fixture, which is why key presses elsewhere in the file
  // name it in full.
  void Press(int i) {
    Choice(i)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(Choice(i), Qt::Key_Return);
  }
};

TEST_F(MainMenuTest, ClientListLinesAndSelection) {
  auto* list = Child<QListWidget>(&menu, "lbNameDisplay");
  ASSERT_EQ(list->count(), 12);
  // Row index 11 is client 12: the line is number, dash and name, padded with 22 spaces for this
  // name.
  EXPECT_EQ(list->item(11)->text(), "12-Ann" + QString(22, ' '));
  EXPECT_FALSE(Choice(0)->isEnabled());

  // Clicking a row sets `CurrentClient` (one-based), enables Edit, and marks the list frame
  // selected.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(11)).center());
  EXPECT_EQ(state.Table.CurrentClient, 12);
  EXPECT_TRUE(Choice(0)->isEnabled());
  EXPECT_EQ(Child<QWidget>(&menu, "fraClient")->property("selected").toBool(), true);
  EXPECT_EQ(Child<QLabel>(&menu, "MsgPanel")->text(), "Use up or down arrow keys or mouse to select client.");

  QTest::keyClick(list, Qt::Key_Up);
  EXPECT_EQ(state.Table.CurrentClient, 11);

  // Tab leaves the list for Edit, now that a client is chosen, and the help line follows the
  // focus.
  QTest::keyClick(list, Qt::Key_Tab);  // Edit Current Client is enabled now
  EXPECT_EQ(QApplication::focusWidget(), Choice(0));
  EXPECT_EQ(Child<QWidget>(&menu, "fraClient")->property("selected").toBool(), false);
  EXPECT_TRUE(FindMenuChoice(&menu, 0)->IsSelected());
  EXPECT_EQ(Child<QLabel>(&menu, "MsgPanel")->text(), "Edit client's information.");
}

TEST_F(MainMenuTest, NothingOverlapsAtTheSmallestSize) {
  menu.resize(menu.minimumSizeHint());
  // Too small a size is clamped to the minimum; `qWait` lets the layout settle before the geometry
  // is read.
  menu.resize(1, 1);  // the window stops at its minimum size
  QTest::qWait(20);
  const QRect list = Child<QWidget>(&menu, "fraClient")->geometry();
  const QRect choices = Child<QWidget>(&menu, "frMainMenu")->geometry();
  const QRect logo = Child<QWidget>(&menu, "imgLogo")->geometry();
  const QRect help = Child<QWidget>(&menu, "MsgPanel")->geometry();
  EXPECT_LE(menu.width(), 800);
  EXPECT_FALSE(list.intersects(choices));
  EXPECT_FALSE(choices.intersects(logo));
  EXPECT_FALSE(choices.intersects(help));
  EXPECT_FALSE(list.intersects(help));
  const QRect area = Child<QWidget>(&menu, "frmMainMenuClientArea")->rect();
  for (const QRect& r : {list, choices, logo, help}) EXPECT_TRUE(area.contains(r));
}

// At start the list has the focus but no current row, so the first Down selects row 0, client 1.
TEST_F(MainMenuTest, FirstDownInTheListChoosesClientOne) {
  auto* list = Child<QListWidget>(&menu, "lbNameDisplay");
  ASSERT_EQ(testing::FocusName(), "lbNameDisplay");
  testing::Press(Qt::Key_Down);
  EXPECT_EQ(list->currentRow(), 0);
  EXPECT_EQ(state.Table.CurrentClient, 1);
  EXPECT_TRUE(Choice(0)->isEnabled());
}

TEST_F(MainMenuTest, ChoiceOpensItsScreenWithTheChoicesHidden) {
  QWidget* frame = Child<QWidget>(&menu, "frMainMenu");
  bool hiddenMeanwhile = false;
  bool listLitMeanwhile = true;
  // Any modal screen will do: a plain dialog stands in for the supervisor options.
  screens.scripted.SupervisorOptions = [&](QWidget* parent) {
    QDialog child(parent);
    child.setObjectName("frmChild");
    WhenModal("frmChild", [&](QWidget*) {
      hiddenMeanwhile = !frame->isVisible();
      listLitMeanwhile = Child<QWidget>(&menu, "fraClient")->property("selected").toBool();
      child.accept();
    });
    child.exec();
    return SupervisorOutcome::Closed;
  };
  Press(2);
  EXPECT_EQ(screens.opened, std::vector<std::string>{"SupervisorOptions"});
  EXPECT_TRUE(hiddenMeanwhile);
  EXPECT_FALSE(listLitMeanwhile);
  // Back on the choice that opened the screen (the menu's focus, as it holds it once active again).
  ASSERT_NE(menu.focusWidget(), nullptr);
  EXPECT_EQ(menu.focusWidget()->objectName(), "cmdMenuChoice2");
  EXPECT_TRUE(frame->isVisible());
  // After a screen returns, the list is due to be rebuilt and Edit stays disabled until a client
  // is chosen again.
  EXPECT_TRUE(menu.RefreshClientList);
  EXPECT_FALSE(Choice(0)->isEnabled());
  EXPECT_TRUE(messages.boxes.empty());
  EXPECT_FALSE(menu.Ended());

  Press(3);
  EXPECT_TRUE(menu.Ended());
}

// Edit opens the client details in edit mode and, only when they are accepted, the sheet for the
// same client. The row is clicked before each `Press(0)` so that Edit is enabled and client 3 is
// current.
TEST_F(MainMenuTest, EditingOpensTheClientThenItsSheetAndADiskFoundGoneEndsTheProgram) {
  auto* list = Child<QListWidget>(&menu, "lbNameDisplay");
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
  std::vector<std::string> opened;
  screens.scripted.ClientInfo = [&](QWidget*, bool EditMode) {
    opened.push_back("info " + std::to_string(state.Table.CurrentClient) + (EditMode ? " edit" : " add"));
    state.Table.Clients[3].ClientName = "Anne";
    return ClientInfoOutcome::Accepted;
  };
  screens.scripted.NewEntry = [&](QWidget*, bool EditMode) {
    opened.push_back("sheet " + std::to_string(state.Table.CurrentClient) + (EditMode ? " edit" : " add"));
    return SheetOutcome::Cancelled;
  };
  Press(0);
  EXPECT_EQ(opened, (std::vector<std::string>{"info 3 edit", "sheet 3 edit"}));
  EXPECT_EQ(list->item(2)->text(), "3-Anne                     ");  // the list is built again
  EXPECT_FALSE(menu.Ended());

  // Details cancelled: no sheet.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
  screens.scripted.ClientInfo = [](QWidget*, bool) { return ClientInfoOutcome::Cancelled; };
  Press(0);
  EXPECT_EQ(opened.size(), 2u);
  EXPECT_FALSE(menu.Ended());

  // The client form found another data disk in place: no sheet, and the program ends.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
  // `DataDiskGone` from the details skips the sheet and ends the menu.
  screens.scripted.ClientInfo = [](QWidget*, bool) { return ClientInfoOutcome::DataDiskGone; };
  Press(0);
  EXPECT_EQ(opened.size(), 2u);
  EXPECT_TRUE(menu.Ended());
}

TEST_F(MainMenuTest, ClosingTheAboutBoxActivatesTheMenuAgain) {
  auto* list = Child<QListWidget>(&menu, "lbNameDisplay");
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
  ASSERT_TRUE(Choice(0)->isEnabled());
  WhenModal("frmAbout", [](QWidget* about) { QTest::keyClick(Child<QWidget>(about, "cmdOK"), Qt::Key_Return); });
  menu.findChild<QAction*>("mnuHelpAbout")->trigger();
  // Closing About leaves `CurrentClient` as it was, but Edit must be enabled again by a new
  // choice.
  EXPECT_FALSE(Choice(0)->isEnabled());  // a client must be chosen again
  EXPECT_EQ(state.Table.CurrentClient, 3);
}

TEST_F(MainMenuTest, DataDiskChangedUnderTheProgram) {
  // One record more than the program knows of, as another program writing the disk would leave.
  const std::string original = testing::ReadBytes(state.Location.DataFile);
  testing::WriteBytes(state.Location.DataFile, original + testing::DataFileOf({"Intruder"}));
  // The file is put back as soon as the first box is shown, so the check after that box finds the
  // disk the program knows and the menu goes on.
  messages.onShow = [&](const ScriptedMessages::Box&) { testing::WriteBytes(state.Location.DataFile, original); };
  WhenModal("frmSelectEntryMethod", [](QWidget* screen) {
    QTest::keyClick(Child<QWidget>(screen, "cmdMenuChoice2"), Qt::Key_Return);  // "Cancel New Client Entry"
  });
  Press(1);
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(messages.boxes[0].title, "Data Disk Changed");
  EXPECT_EQ(messages.boxes[0].text, DataDiskBoxText(DataDiskBox::Changed));
  EXPECT_EQ(messages.boxes[0].icon, MsgIcon::Critical);
  EXPECT_FALSE(menu.Ended());

  // Not put back: the second box, and the program ends.
  testing::WriteBytes(state.Location.DataFile, original + testing::DataFileOf({"Intruder"}));
  messages.onShow = nullptr;
  messages.boxes.clear();
  Press(2);
  ASSERT_EQ(messages.boxes.size(), 2u);
  EXPECT_EQ(messages.boxes[1].title, "Data Disk Not Found");
  EXPECT_EQ(messages.boxes[1].text, DataDiskBoxText(DataDiskBox::NotFound));
  EXPECT_TRUE(menu.Ended());
}

TEST_F(MainMenuTest, NumLockToggledTwiceIsTrueAgain) {
  auto* item = Child<QAction>(&menu, "mnuOptionsNumLock");
  ASSERT_TRUE(item->isChecked());
  item->trigger();
  EXPECT_FALSE(item->isChecked());
  EXPECT_NE(site.Ini().find("NumLock=False"), std::string::npos);
  // The NumLock timer runs only while the option is checked; each toggle is written to the site's
  // ini.
  EXPECT_FALSE(Child<QTimer>(&menu, "timNumLock")->isActive());
  item->trigger();
  EXPECT_TRUE(item->isChecked());
  EXPECT_TRUE(menu.NumLockFlag());
  EXPECT_NE(site.Ini().find("NumLock=True"), std::string::npos);
  EXPECT_TRUE(Child<QTimer>(&menu, "timNumLock")->isActive());

  auto* printDos = Child<QAction>(&menu, "mnuOptionsPrintDOS");
  printDos->trigger();
  EXPECT_FALSE(state.PrintDOS);
  EXPECT_NE(site.Ini().find("PrintDOS=False"), std::string::npos);
}

struct FullDiskTest : MainMenuTest {
  FullDiskTest() : MainMenuTest(kMaxClients) {}
};

// With `kMaxClients` clients, Add New Client shows the limit box instead of a screen, and the
// choices stay in view.
TEST_F(FullDiskTest, AddNewClientIsRefusedAtFiftyOneClients) {
  Press(1);  // no screen opens
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(messages.boxes[0].title, "Client Limit Reached");
  EXPECT_NE(messages.boxes[0].text.find("51 clients"), std::string::npos);
  EXPECT_TRUE(Child<QWidget>(&menu, "frMainMenu")->isVisible());
  EXPECT_TRUE(screens.opened.empty());
}

struct EmptyDiskTest : MainMenuTest {
  EmptyDiskTest() : MainMenuTest(0) {}
};

// With an empty list, the starting focus goes to Add New Client. Shift+Tab passes over the empty
// list and wraps to the last choice; Tab then goes back to Add New Client.
TEST_F(EmptyDiskTest, EmptyListPassesTheFocusToAddNewClient) {
  EXPECT_EQ(Child<QListWidget>(&menu, "lbNameDisplay")->count(), 0);
  EXPECT_EQ(QApplication::focusWidget(), Choice(1));
  EXPECT_TRUE(FindMenuChoice(&menu, 1)->IsSelected());
  EXPECT_FALSE(Choice(0)->isEnabled());
  testing::Press(Qt::Key_Tab, Qt::ShiftModifier);  // back through the empty list, round to the end
  EXPECT_EQ(QApplication::focusWidget(), Choice(3));
  testing::Press(Qt::Key_Tab);  // on through the list again, to "Add New Client"
  EXPECT_EQ(QApplication::focusWidget(), Choice(1));
}

}  // namespace
}  // namespace calyxen
