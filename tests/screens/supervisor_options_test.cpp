// frmSupervisorOptions driven from the keyboard: the tabs and their help lines, the access code
// before reports, print all, and the verification and name-deletion tabs reaching their screens.
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

#include "app/screen_conventions.h"
#include "printing_support.h"
#include "screens/frmSupervisorOptions.h"
#include "store/site_files.h"

namespace calyxen {
namespace {

using testing::AnswerSecretCode;
using testing::BoxShown;
using testing::Child;
using testing::FocusName;
using testing::Press;
using testing::PrintedNames;
using testing::ProgramSite;
using testing::ReportCopies;
using testing::WhenModal;

const QString kPadded = QString(22, ' ');  // "Ann" padded to the name's 25 characters

// Opens the three-client site's disk and clears PrintDOS so reports go through printer jobs unless
// a test sets it again. The Verify and DelNames screens are scripted to count their calls and
// return Cancelled or Declined, so no real screen opens and the tests can see which tab reached
// which screen.
struct SupervisorWorld : testing::ScreenWorld {
  ProgramSite site{{"Ann", "Bo", "Cy"}};
  int verifyShown = 0, delNamesShown = 0;
  SupervisorWorld() {
    OpenDisk(site);
    state.PrintDOS = false;
    screens.scripted.Verify = [this](QWidget*) {
      ++verifyShown;
      return VerifyOutcome::Cancelled;
    };
    screens.scripted.DelNames = [this](QWidget*) {
      ++delNamesShown;
      return NameDeletionOutcome::Declined;
    };
  }
  // MsgPanel is the form's help line; lblNameDisplay names the client the selected tab concerns.
  static QString Help(QWidget* form) { return Child<QLabel>(form, "MsgPanel")->text(); }
  static QString NameShown(QWidget* form) { return Child<QLabel>(form, "lblNameDisplay")->text(); }
  // From the tabs: into the print options, Down `steps` times, then on to "Execute Selection".
  static void ChooseOption(int steps) {
    Press(Qt::Key_Tab);
    for (int i = 0; i < steps; ++i) Press(Qt::Key_Down);
    Press(Qt::Key_Tab);
    // With the first option checked on entry, steps of 2 reach the print-all option that the
    // printing tests use.
    EXPECT_EQ(FocusName(), "cmdMenuChoice0");
  }
};

// Combining the gtest fixture with SupervisorWorld gives TEST_F bodies the scripted printer,
// messages and screen counters.
struct SupervisorOptionsTest : ::testing::Test, SupervisorWorld {};

TEST_F(SupervisorOptionsTest, TabsShowTheirCommentsHelpLinesAndWhomTheyConcern) {
  WhenModal("frmSupervisorOptions", [](QWidget* form) {
    EXPECT_EQ(form->windowTitle(), "Supervisor Options");
    auto* tabs = Child<QTabWidget>(form, "sstSupervisorOperations");
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), "&Reports");
    EXPECT_EQ(tabs->tabText(1), "&Verify Data");
    EXPECT_EQ(tabs->tabText(2), "&Delete Names");
    EXPECT_EQ(Child<QRadioButton>(form, "optPrintOption0")->text(), "Print above current client's report");
    EXPECT_EQ(Child<QRadioButton>(form, "optPrintOption1")->text(), "Select and print multiple clients' reports");
    EXPECT_EQ(Child<QRadioButton>(form, "optPrintOption2")->text(), "Print all clients' reports");
    EXPECT_TRUE(Child<QLabel>(form, "Label1")->text().startsWith("This option gives you the opportunity to re-enter"));
    EXPECT_TRUE(Child<QLabel>(form, "Label2")->text().contains("USE WITH CAUTION!  Once the name has been deleted"));

    // The tabs have the focus: their panel is lit, and the current client is named.
    EXPECT_EQ(FocusName(), "sstSupervisorOperationsTabs");
    // Choice 2 is the panel lit while the tabs hold the focus.
    EXPECT_TRUE(FindMenuChoice(form, 2)->IsSelected());
    EXPECT_EQ(NameShown(form), "Ann" + kPadded);

    // The third option, chosen before leaving the reports tab, is chosen again on return.
    ChooseOption(2);
    // After ChooseOption the light has moved from the tabs' panel to Execute Selection, choice 0.
    EXPECT_FALSE(FindMenuChoice(form, 2)->IsSelected());
    EXPECT_TRUE(FindMenuChoice(form, 0)->IsSelected());
    EXPECT_EQ(Help(form), "Perform the selected operation.");
    Press(Qt::Key_Tab);
    // The next Tab reaches the command that closes the window.
    EXPECT_EQ(Help(form), "Close the Utilities window returning to the Main Menu.");
    Press(Qt::Key_Tab);  // round to the tabs
    EXPECT_EQ(FocusName(), "sstSupervisorOperationsTabs");
    // Back on the tabs, their panel is lit again.
    EXPECT_TRUE(FindMenuChoice(form, 2)->IsSelected());

    Press(Qt::Key_Right);
    // Right moves between tabs while the tab bar holds the focus, and each tab puts its own line
    // in the help panel.
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(Help(form), "Click Execute to perform data verification.");
    EXPECT_EQ(NameShown(form), "Ann" + kPadded);
    Press(Qt::Key_Right);
    EXPECT_EQ(Help(form), "Click Execute to perform delete names operation.");
    // Delete Names concerns every client, so the current client is no longer named.
    EXPECT_EQ(NameShown(form), "All Clients");
    Press(Qt::Key_Left);
    Press(Qt::Key_Left);
    EXPECT_EQ(tabs->currentIndex(), 0);
    // The reports tab itself has no help line; only its options and buttons do.
    EXPECT_EQ(Help(form), "");
    EXPECT_EQ(NameShown(form), "Ann" + kPadded);
    EXPECT_TRUE(Child<QRadioButton>(form, "optPrintOption2")->isChecked());
    Press(Qt::Key_Tab);
    EXPECT_EQ(FocusName(), "optPrintOption2");
    EXPECT_EQ(Help(form), "Use the arrow keys or mouse to choose print operation.");
    // The option holding the focus is shown in bold.
    EXPECT_TRUE(Child<QRadioButton>(form, "optPrintOption2")->font().bold());

    Press(Qt::Key_Escape);  // "Go to Main Menu"
  });
  // Runs the form modally; the handler above ends it with Escape, so nothing may be printed or
  // reported.
  screens.SupervisorOptions(nullptr);
  EXPECT_TRUE(printer.calls.empty());
  EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(SupervisorOptionsTest, TheTabsPassTheFocusOnWhenVerifyOrDeleteIsShown) {
  WhenModal("frmSupervisorOptions", [](QWidget* form) {
    Press(Qt::Key_Right);  // Verify Data
    Press(Qt::Key_Tab);
    EXPECT_EQ(FocusName(), "cmdMenuChoice0");
    Press(Qt::Key_Tab);
    Press(Qt::Key_Tab);  // back to the tabs: they hand the focus on to "Execute Selection"
    EXPECT_EQ(FocusName(), "cmdMenuChoice0");
    // Focus passed through the tabs without stopping, so their panel is not lit.
    EXPECT_FALSE(FindMenuChoice(form, 2)->IsSelected());
    // One more Tab reaches "Go to Main Menu", and Return takes it.
    Press(Qt::Key_Tab);
    Press(Qt::Key_Return);  // "Go to Main Menu"
  });
  screens.SupervisorOptions(nullptr);
}

TEST_F(SupervisorOptionsTest, WithNoClientsItSaysSoAndShowsNoTabs) {
  // A separate site and world with no clients, so the fixture's three-client disk plays no part.
  ProgramSite empty{{}};
  testing::ScreenWorld world;
  world.OpenDisk(empty);
  // No form is waited for: none may open.
  EXPECT_EQ(world.screens.SupervisorOptions(nullptr), SupervisorOutcome::NoClients);
  ASSERT_EQ(world.messages.boxes.size(), 1u);
  // Exactly one Information box is shown, and SupervisorOptions returns NoClients without opening
  // the form.
  EXPECT_TRUE(BoxShown(world.messages, 0, "Empty Data Disk",
                       "There are no clients on this data disk.\rReturning to main menu.", MsgIcon::Information));
}

TEST_F(SupervisorOptionsTest, AWrongAccessCodeThenCancelPrintsNothing) {
  WhenModal("frmSupervisorOptions", [this](QWidget*) {
    ChooseOption(2);
    // Registered before the Return below that opens the access-code prompt, because that prompt
    // blocks until the handler answers it.
    WhenModal("frmMyInputBox", [this](QWidget* box) {
      QTest::keyClicks(Child<QWidget>(box, "txtInput"), "x");
      QTest::keyClick(Child<QWidget>(box, "txtInput"), Qt::Key_Return);
      // Set before the key press that leads to the refusal box, so the handler for the repeated
      // prompt is in place when that box appears.
      messages.onShow = [](const ScriptedMessages::Box&) {
        // The prompt comes again after the refusal: cancel it.
        WhenModal("frmMyInputBox", [](QWidget* again) {
          // cmdMenuChoice1 on the repeated prompt is pressed to cancel, which ends the request
          // without printing.
          QWidget* cancel = Child<QWidget>(again, "cmdMenuChoice1");
          cancel->setFocus(Qt::TabFocusReason);
          QTest::keyClick(cancel, Qt::Key_Return);
        });
      };
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    Press(Qt::Key_Return);
  });
  screens.SupervisorOptions(nullptr);
  // Only the refusal box is shown: the repeated prompt was cancelled, and nothing reached the
  // printer or wrote REPORT.PRN.
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_TRUE(BoxShown(messages, 0, "Secret Code", "Incorrect Secret Code.  Please try again.", MsgIcon::Critical));
  EXPECT_TRUE(printer.calls.empty());
  EXPECT_FALSE(std::filesystem::exists(site.prog + "/REPORT.PRN"));
}

TEST_F(SupervisorOptionsTest, PrintAllPrintsEveryReportInSlotOrderAndLeavesNoCopies) {
  // Starting from client 2 shows that print all still begins at slot 1, and that it leaves
  // CurrentClient at 1 afterwards.
  state.Table.CurrentClient = 2;
  WhenModal("frmSupervisorOptions", [](QWidget*) {
    ChooseOption(2);
    // The code is answered in lower case here and in upper case in the port test; both are taken.
    AnswerSecretCode("k");
    Press(Qt::Key_Return);
  });
  screens.SupervisorOptions(nullptr);
  EXPECT_TRUE(messages.boxes.empty());
  EXPECT_EQ(PrintedNames(printer), (std::vector<std::string>{"Ann", "Bo", "Cy"}));
  // One ended job per client.
  EXPECT_EQ(printer.JobsEnded(), 3);
  ASSERT_FALSE(printer.jobs.empty());
  EXPECT_EQ(printer.jobs[0].fontName, "Courier New");
  EXPECT_EQ(printer.jobs[0].pointSize, 11.5);
  EXPECT_EQ(state.Table.CurrentClient, 1);
  // The per-report temp copies are removed once the batch ends.
  EXPECT_TRUE(ReportCopies(site.prog).empty());
  // REPORT.PRN stays, holding the last report printed.
  EXPECT_NE(testing::ReadBytes(site.prog + "/REPORT.PRN").find("NAME OR ID #    : Cy"), std::string::npos);
}

TEST_F(SupervisorOptionsTest, PrintAllThroughThePortSendsEachReportWithItsFormFeed) {
  // PrintDOS together with a PrinterPort entry in CX.ini makes each report go to that port by
  // CopyToPort instead of through a printer job.
  state.PrintDOS = true;
  testing::WriteBytes(site.prog + "/CX.ini",
                      testing::ReadBytes(site.prog + "/CX.ini") + "[Settings]\r\nPrinterPort=/dev/usb/lp0\r\n");
  WhenModal("frmSupervisorOptions", [](QWidget*) {
    ChooseOption(2);
    AnswerSecretCode("K");
    Press(Qt::Key_Return);
  });
  screens.SupervisorOptions(nullptr);
  EXPECT_TRUE(messages.boxes.empty());
  // Each report goes from its copy, the form-feed line appended there.
  ASSERT_EQ(printer.calls.size(), 3u);
  // Copies are named temp1 to temp3 in the program folder, numbered by client slot.
  for (int n = 1; n <= 3; ++n)
    EXPECT_EQ(printer.calls[n - 1], "CopyToPort " + site.prog + "/temp" + std::to_string(n) + " /dev/usb/lp0");
  for (std::size_t i = 0; i < 3; ++i) {
    const std::string& sent = printer.portCopies[i];
    // The size check guards the substr, and each copy sent must end with a form feed followed by
    // CR LF.
    EXPECT_TRUE(sent.size() > 3 && sent.substr(sent.size() - 3) == "\f\r\n") << i;
    // "ABC"[i] is the first letter of Ann, Bo and Cy in turn, so the i-th copy must hold the i-th
    // client's name line.
    EXPECT_NE(sent.find(std::string("NAME OR ID #    : ") + "ABC"[i]), std::string::npos) << i;
  }
  EXPECT_TRUE(ReportCopies(site.prog).empty());
}

TEST_F(SupervisorOptionsTest, CancelStopsTheBatchAfterTheCurrentReport) {
  // onCall sees every printer call; on the first EndJob the progress dialog is the active modal
  // widget and still shows report 1 of 3.
  printer.onCall = [](const std::string& call) {
    if (call != "EndJob") return;
    auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->objectName(), "frmPrintProgress");
    EXPECT_TRUE(progress->labelText().startsWith("Printing report 1 of 3: client 1, Ann"))
        << progress->labelText().toStdString();
    // Clicking the progress dialog's push button cancels the batch; the report already printing
    // finishes, so exactly one job ends.
    QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
  };
  WhenModal("frmSupervisorOptions", [](QWidget*) {
    ChooseOption(2);
    AnswerSecretCode("k");
    Press(Qt::Key_Return);
  });
  screens.SupervisorOptions(nullptr);
  EXPECT_EQ(PrintedNames(printer), std::vector<std::string>{"Ann"});
  EXPECT_EQ(printer.JobsEnded(), 1);
  EXPECT_TRUE(messages.boxes.empty());
  EXPECT_TRUE(ReportCopies(site.prog).empty());
  // CurrentClient is back at 1 after a cancelled batch, as after a complete one.
  EXPECT_EQ(state.Table.CurrentClient, 1);
}

TEST_F(SupervisorOptionsTest, AFailureStopsTheBatchNamingTheClientAndTheError) {
  struct Case {
    const char* name;
    std::function<void(SupervisorWorld&)> arrange;
    std::string title, text;
    int jobsEnded;
  };
  const Case cases[] = {
      {"printer unreachable on the second report",
       [](SupervisorWorld& t) {
         // The second StartJob is made to fail by switching failOn once one job has ended, so the
         // message counts 1 printed before it.
         t.printer.onCall = [&t](const std::string& call) {
           if (call == "StartJob" && t.printer.JobsEnded() == 1) t.printer.failOn = "StartJob";
         };
       },
       "Printer Error",
       "The report of client 2, Bo was not printed (1 printed before it); printing stopped.\r"
       "Communication to the printer is not found, either turn the printer online or check your connection and "
       "re-try again",
       1},
      {"the print server refuses",
       [](SupervisorWorld& t) {
         // Failing at EndJob with a print-server error makes the first report fail after it was
         // sent, so no job counts as ended.
         t.printer.failOn = "EndJob";
         t.printer.failure = PrinterError(false, "The printer queue office refused the report: lp: Forbidden");
       },
       "Printer Error",
       "The report of client 1, Ann was not printed; printing stopped.\r"
       "The printer queue office refused the report: lp: Forbidden",
       0},
      {"a scoring file is missing", [](SupervisorWorld& t) { std::filesystem::remove(t.site.prog + "/CXB.TXT"); },
       "Report Error", "", 0},
  };
  for (const Case& c : cases) {
    SupervisorWorld t;
    c.arrange(t);
    WhenModal("frmSupervisorOptions", [](QWidget*) {
      ChooseOption(2);
      AnswerSecretCode("k");
      Press(Qt::Key_Return);
    });
    t.screens.SupervisorOptions(nullptr);
    ASSERT_EQ(t.messages.boxes.size(), 1u) << c.name;
    EXPECT_EQ(t.messages.boxes[0].title, c.title) << c.name;
    EXPECT_EQ(t.messages.boxes[0].icon, MsgIcon::Critical) << c.name;
    // An empty expected text selects the prefix check below instead of a full match.
    if (!c.text.empty()) {
      EXPECT_EQ(t.messages.boxes[0].text, c.text) << c.name;
    } else {
      // rfind with position 0 returns 0 only when the text starts with the given prefix.
      EXPECT_EQ(t.messages.boxes[0].text.rfind("The report of client 1, Ann could not be prepared, so nothing was "
                                               "printed.\r",
                                               0),
                0u)
          << t.messages.boxes[0].text;
      EXPECT_NE(t.messages.boxes[0].text.find("CXB.TXT"), std::string::npos) << t.messages.boxes[0].text;
    }
    // Every failure stops the batch and still removes the temp copies and resets CurrentClient to
    // 1.
    EXPECT_EQ(t.printer.JobsEnded(), c.jobsEnded) << c.name;
    EXPECT_TRUE(ReportCopies(t.site.prog).empty()) << c.name;
    EXPECT_EQ(t.state.Table.CurrentClient, 1) << c.name;
  }
}

TEST_F(SupervisorOptionsTest, VerifyAndDeleteTabsOpenTheirScreensWithoutTheAccessCode) {
  WhenModal("frmSupervisorOptions", [](QWidget*) {
    // Choosing an option leaves the focus on Execute Selection; the two Tabs below pass the close
    // command and wrap back to the tabs.
    ChooseOption(1);  // a report option changed first does not matter
    Press(Qt::Key_Tab);
    Press(Qt::Key_Tab);
    Press(Qt::Key_Right);  // Verify Data
    Press(Qt::Key_Tab);
    Press(Qt::Key_Return);
  });
  screens.SupervisorOptions(nullptr);
  // Execute on Verify Data opened that screen once, with no access-code prompt, so no box was
  // shown.
  EXPECT_EQ(verifyShown, 1);
  EXPECT_EQ(delNamesShown, 0);

  WhenModal("frmSupervisorOptions", [](QWidget*) {
    // A second run of the same form; the counters carry over from the first run.
    Press(Qt::Key_Right);
    Press(Qt::Key_Right);  // Delete Names
    Press(Qt::Key_Tab);
    Press(Qt::Key_Return);
  });
  screens.SupervisorOptions(nullptr);
  EXPECT_EQ(delNamesShown, 1);
  EXPECT_EQ(verifyShown, 1);
  // Each tab's Execute opened only its own screen, in the order the form was used.
  EXPECT_EQ(screens.opened, (std::vector<std::string>{"SupervisorOptions", "Verify", "SupervisorOptions", "DelNames"}));
  EXPECT_TRUE(messages.boxes.empty());
  EXPECT_TRUE(printer.calls.empty());
}

}  // namespace
}  // namespace calyxen
