// frmPrintSelected: the instructions, the client list, and printing the names ticked from the
// keyboard, in slot order, each composed first.
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "printing_support.h"
#include "screens/frmPrintSelected.h"

namespace calyxen {
namespace {

using testing::Child;
using testing::FocusName;
using testing::Press;
using testing::PrintedNames;
using testing::ProgramSite;
using testing::ReportCopies;
using testing::ScreenTest;
using testing::WhenModal;

struct PrintSelectedTest : ScreenTest {
  ProgramSite site{{"Ann", "Bo", "Cy", "Di", "Ed"}};
  PrintSelectedTest() {
    OpenDisk(site);
    state.PrintDOS = false;
  }
  // Runs `step` on the form; the step ends it with one of its choices. What was printed.
  BatchOutcome Run(std::function<void(QWidget*)> step) {
    WhenModal("frmPrintSelected", step);
    return screens.PrintSelected(nullptr);
  }
  static void Choose(int index) {
    Press(Qt::Key_Tab);  // from the list
    for (int i = 0; i < index; ++i) Press(Qt::Key_Tab);
    EXPECT_EQ(FocusName(), QString("cmdMenuChoice%1").arg(index));
    Press(Qt::Key_Return);
  }
};

TEST_F(PrintSelectedTest, ListsEveryClientUnderTheInstructions) {
  Run([](QWidget* form) {
    EXPECT_EQ(form->windowTitle(), "Print Selected Reports");
    const QStringList lines = Child<QLabel>(form, "txtInstructions")->text().split('\n');
    ASSERT_EQ(lines.size(), 17);
    EXPECT_EQ(lines[0], "- Select the client names of the ");
    EXPECT_EQ(lines[9], "- Click the \"Select All\" button to ");
    EXPECT_EQ(lines[16], "  return to the Main Menu.");
    auto* list = Child<QListWidget>(form, "lbNameDisplay");
    ASSERT_EQ(list->count(), 5);
    EXPECT_EQ(list->item(2)->text(), "3-Cy" + QString(23, ' '));
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_TRUE(list->selectedItems().isEmpty());
    EXPECT_EQ(FocusName(), "lbNameDisplay");
    EXPECT_EQ(Child<QWidget>(form, "fraClient")->property("selected").toBool(), true);
    EXPECT_EQ(Child<QLabel>(form, "MsgPanel")->text(), "Use up or down arrow keys or mouse to select client.");
    EXPECT_TRUE(Child<QPushButton>(form, "cmdMenuChoice0")->isEnabled());
    Press(Qt::Key_Tab);
    EXPECT_EQ(Child<QLabel>(form, "MsgPanel")->text(), "Print selected client reports");
    EXPECT_EQ(Child<QWidget>(form, "fraClient")->property("selected").toBool(), false);
    Press(Qt::Key_Tab);
    EXPECT_EQ(Child<QLabel>(form, "MsgPanel")->text(), "Select all client reports for printing");
    Press(Qt::Key_Tab);
    EXPECT_EQ(Child<QLabel>(form, "MsgPanel")->text(), "Cancel selections and printing.");
    Press(Qt::Key_Return);  // "Return to Main Menu"
  });
  EXPECT_TRUE(printer.calls.empty());
}

TEST_F(PrintSelectedTest, PrintsClientsTwoAndFiveOfFive) {
  printer.onCall = [this](const std::string& call) {
    // All reports are composed before the first is printed: both copies exist by then.
    if (call == "StartJob" && printer.jobs.empty()) {
      EXPECT_EQ(ReportCopies(site.prog).size(), 2u);
      // They hold clients' names: for the office staff's eyes only.
      EXPECT_EQ(std::filesystem::status(site.prog + "/temp1").permissions() & std::filesystem::perms::all,
                std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
  };
  const BatchOutcome printed = Run([](QWidget*) {
    Press(Qt::Key_Down);
    Press(Qt::Key_Space);  // 2-Bo
    Press(Qt::Key_Down);
    Press(Qt::Key_Down);
    Press(Qt::Key_Down);
    Press(Qt::Key_Space);  // 5-Ed
    Choose(0);
  });
  EXPECT_EQ(printed.printed, 2);
  EXPECT_TRUE(messages.boxes.empty());
  EXPECT_EQ(PrintedNames(printer), (std::vector<std::string>{"Bo", "Ed"}));
  EXPECT_EQ(state.Table.CurrentClient, 5);
  EXPECT_TRUE(ReportCopies(site.prog).empty());
}

TEST_F(PrintSelectedTest, NothingTickedPrintsNothing) {
  state.Table.CurrentClient = 3;
  Run([](QWidget*) { Choose(0); });
  EXPECT_TRUE(printer.calls.empty());
  EXPECT_TRUE(messages.boxes.empty());
  EXPECT_EQ(state.Table.CurrentClient, 3);
}

TEST_F(PrintSelectedTest, SelectAllThenPrintSelectedPrintsEveryClientInSlotOrder) {
  Run([](QWidget* form) {
    Choose(1);
    EXPECT_EQ(Child<QListWidget>(form, "lbNameDisplay")->selectedItems().size(), 5);
    EXPECT_TRUE(form->isVisible());  // "Select All" prints nothing yet
    Press(Qt::Key_Tab);
    Press(Qt::Key_Tab);  // round to the list, then on to "Print Selected"
    Press(Qt::Key_Tab);
    EXPECT_EQ(FocusName(), "cmdMenuChoice0");
    Press(Qt::Key_Return);
  });
  EXPECT_EQ(PrintedNames(printer), (std::vector<std::string>{"Ann", "Bo", "Cy", "Di", "Ed"}));
  EXPECT_EQ(state.Table.CurrentClient, 5);
  EXPECT_TRUE(ReportCopies(site.prog).empty());
}

}  // namespace
}  // namespace calyxen
