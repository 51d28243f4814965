// The road of a new client: frmSelectEntryMethod, frmClientInfo and frmSelectLanguage, with the
// on-screen test and the answer sheet stood in, from the main menu's "Add New Client" on.
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "app/error_boundary.h"
#include "app/screen_conventions.h"
#include "app/startup.h"
#include "inventory/database.h"
#include "screen_support.h"
#include "screens/frmMainMenu.h"
#include "screens/frmSelectEntryMethod.h"
#include "store/client_table.h"
#include "store/data_location.h"

namespace calyxen {
namespace {

using testing::BoxShown;
using testing::Child;
using testing::FocusName;
using testing::MakeClient;
using testing::Press;
using testing::ProgramSite;
using testing::RecordBytes;
using testing::ScreenTest;
using testing::Type;
using testing::WhenModal;

// Types the text into the focused field and confirms it with Enter, which moves to the next field.
void Enter(const QString& text) {
  Type(text);
  Press(Qt::Key_Return);
}

// The menu choice buttons are found by their indexed object names.
QPushButton* Button(QWidget* form, int i) {
  return Child<QPushButton>(form, QString("cmdMenuChoice%1").arg(i).toLatin1());
}

void Choose(QWidget* form, int i) {
  // Focus is given before Return, as a keyboard user would reach the button. The focus-driven help
  // line and highlight therefore change as they would in use.
  Button(form, i)->setFocus(Qt::TabFocusReason);
  QTest::keyClick(Button(form, i), Qt::Key_Return);
}

// The client "Jo Smith", 33, born 02/29/1980, female, Native American, G.E.D., married.
void TypeJoSmith() {
  // The typed values are the form's own codes. "F" is stored as Gender "2" and "NA" as Race "5",
  // as JoSmith shows.
  for (const char* typed : {"Jo Smith", "33", "02291980", "F", "NA", "3", "2"}) Enter(typed);
  Press(Qt::Key_Return);  // "Information OK"
}

ClientRecord JoSmith(const std::string& responses) {
  // This is the record the typed details should produce. The responses are either the 140 zeros
  // held before the test or the answers the test saved.
  return MakeClient({.ClientName = "Jo Smith",
                     .Age = "33",
                     .Gender = "2",
                     .DateOfBirth = "02/29/1980",
                     .Race = "5",
                     .MaritalStatus = "2",
                     .Education = "3",
                     .TestDate = "05/06/2024",
                     .Responses = responses,
                     .EditCount = "0",
                     .NameDeleted = "0"});
}

// Types the access code into the prompt: `code`, Enter (to "Information OK"), Enter.
void TypeCode(const QString& code) {
  Type(code);
  Press(Qt::Key_Return);
  Press(Qt::Key_Return);
}

struct EntryMethodTest : ScreenTest {
  ProgramSite site;
  std::vector<std::string> presented;  // languages the stand-in test was given
  // Counts how many times the answer-sheet screen was opened.
  int sheets = 0;
  bool finishTest = true;
  // These are 140 answers. The last one differs, so a truncated or shifted save does not match.
  const std::string answers = std::string(139, '2') + "1";

  EntryMethodTest() {
    OpenDisk(site);
    // The on-screen test as it ends: the answers written, the client saved and counted.
    screens.scripted.PresentQA = [this](QWidget*, const std::string& language, const std::vector<QuestionRow>& rows) {
      presented.push_back(language);
      EXPECT_EQ(rows.size(), 140u);  // the table as read for the test
      if (!finishTest) return TestOutcome::Abandoned;
      // Writes the answers into the slot the screens made current, which is the new client's slot.
      state.Table.Clients[static_cast<std::size_t>(state.Table.CurrentClient)].Responses = answers;
      const bool saved = Guard(state, [this] { SaveNewClient(state.Table, state.Location.DataFile, state.fs); });
      return saved ? TestOutcome::Saved : TestOutcome::Abandoned;
    };
    screens.scripted.NewEntry = [this](QWidget*, bool EditMode) {
      EXPECT_FALSE(EditMode);
      // The sheet is only opened for a new client in the slot just after the last one.
      EXPECT_EQ(state.Table.CurrentClient, state.Table.ClientCount + 1);
      ++sheets;
      return SheetOutcome::Cancelled;
    };
  }
  void DropTable(const char* table) {
    // Opened writable so that tests can remove a language table before the screens read the
    // database.
    Database db = Database::Open(state.DatabasePath, true);
    db.Execute(std::string("DROP TABLE ") + table);
  }
};

TEST_F(EntryMethodTest, TheScreenItsChoicesAndTheirHelp) {
  WhenModal("frmSelectEntryMethod", [](QWidget* form) {
    EXPECT_EQ(form->windowTitle(), "Entry Method");
    EXPECT_EQ(Child<QWidget>(form, "fraSelectMethod")->property("title").toString(), "Select Client Data Entry Method");
    EXPECT_EQ(FocusName(), "cmdMenuChoice0");
    // On opening, the first choice is highlighted, bold, and holds the focus.
    EXPECT_TRUE(FindMenuChoice(form, 0)->IsSelected());
    EXPECT_EQ(FindMenuChoice(form, 0)->objectName(), "shpMenuChoice0");
    EXPECT_TRUE(Button(form, 0)->font().bold());
    const char* help[3] = {"Onscreen Presentation. Enter client information then present the test on the computer.",
                           "Paper-Pencil Presentation. Manually enter test information from completed answer sheet.",
                           "Cancel. Do not enter a new client. Return to Main Menu."};
    for (int i = 0; i < 3; ++i) {
      Button(form, i)->setFocus(Qt::TabFocusReason);
      EXPECT_EQ(Child<QLabel>(form, "MsgPanel")->text(), help[i]);
      // Exactly one choice shows as selected, namely the one holding the focus.
      for (int j = 0; j < 3; ++j) EXPECT_EQ(FindMenuChoice(form, j)->IsSelected(), i == j);
    }
    // After this call, only choice 1 shows as selected, with the selected colour. Clearing it
    // returns choice 1 to the unselected colour and plain font.
    SetShpButtonColor(form, 2, 1);
    EXPECT_TRUE(FindMenuChoice(form, 1)->IsSelected());
    EXPECT_FALSE(FindMenuChoice(form, 2)->IsSelected());
    EXPECT_EQ(FindMenuChoice(form, 1)->PanelColor(), kSelectedColor);
    ClearShpButtonColor(form, 2);
    EXPECT_EQ(FindMenuChoice(form, 1)->PanelColor(), kUnselectedColor);
    EXPECT_FALSE(Button(form, 1)->font().bold());
    // Choice 2 cancels, so nothing is added and the current client stays at 1.
    Choose(form, 2);
  });
  EXPECT_EQ(screens.SelectEntryMethod(nullptr), EntryOutcome::NoClientAdded);
  EXPECT_TRUE(presented.empty());
  EXPECT_EQ(state.Table.CurrentClient, 1);
}

TEST_F(EntryMethodTest, AddedByKeysUnderTheMainMenu) {
  frmMainMenu menu{state};
  // Startup runs the drive selection and the splash, which is why they lead the list of opened
  // screens.
  const std::optional<MenuStart> start = Startup(state);
  ASSERT_TRUE(start.has_value());
  menu.Open(*start);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&menu));
  ASSERT_EQ(state.Table.ClientCount, 2);
  bool blankWhileTesting = false;
  screens.scripted.PresentQA = [&, inner = screens.scripted.PresentQA](QWidget* parent, const std::string& language,
                                                                       const std::vector<QuestionRow>& rows) {
    EXPECT_EQ(state.Table.CurrentClient, 3);
    // The details are already in slot 3 before the test, with all 140 answers still zero.
    EXPECT_EQ(state.Table.Clients[3], JoSmith(std::string(140, '0')));  // the details typed, no answers yet
    QWidget* form = QApplication::activeModalWidget();
    // While the test runs, the entry-method form hides its choice frame and shows frBlank with the
    // Enter prompt.
    blankWhileTesting = form && !Child<QWidget>(form, "fraSelectMethod")->isVisible() &&
                        Child<QWidget>(form, "frBlank")->isVisible() &&
                        Child<QLabel>(form, "MsgPanel")->text() == "Press Enter to continue.";
    WhenModal("frmMyInputBox", [](QWidget* box) {
      EXPECT_EQ(Child<QLabel>(box->parentWidget(), "MsgPanel")->text(), "Enter the secret code to continue.");
      TypeCode("k");
    });
    return inner(parent, language, rows);
  };
  // Each WhenModal is armed before the key that opens its form, with the innermost form first.
  WhenModal("frmSelectEntryMethod", [](QWidget* method) {
    WhenModal("frmClientInfo", [](QWidget*) {
      WhenModal("frmSelectLanguage", [](QWidget* language) {
        EXPECT_EQ(FocusName(), "cmdMenuChoice0");
        Press(Qt::Key_Return);  // English
        (void)language;
      });
      TypeJoSmith();
    });
    EXPECT_EQ(FocusName(), "cmdMenuChoice0");
    Press(Qt::Key_Return);  // "Administer Test to Client"
    (void)method;
  });
  QPushButton* add = Button(&menu, 1);
  add->setFocus(Qt::TabFocusReason);
  QTest::keyClick(add, Qt::Key_Return);

  EXPECT_EQ(presented, (std::vector<std::string>{"English"}));
  EXPECT_EQ(screens.opened, (std::vector<std::string>{"DriveSelect startup", "Splash", "SelectEntryMethod",
                                                      "ClientInfo add", "SelectLanguage English Spanish",
                                                      "PresentQA English", "Password", "InputBox Secret Code"}));
  EXPECT_TRUE(blankWhileTesting);
  EXPECT_TRUE(BoxShown(messages, 0, "Presentation Note", "The test will begin as soon as you press the Enter key.",
                       MsgIcon::Information));
  EXPECT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(state.Table.ClientCount, 3);
  EXPECT_EQ(state.Table.Clients[3], JoSmith(answers));
  // The new record follows the two existing ones in the data file, byte for byte.
  EXPECT_EQ(testing::ReadBytes(state.Location.DataFile).substr(2 * kRecordSize), RecordBytes(JoSmith(answers)));
  auto* list = Child<QListWidget>(&menu, "lbNameDisplay");
  ASSERT_EQ(list->count(), 3);
  // The main menu list shows the new client as slot number, a dash and the padded name.
  EXPECT_EQ(list->item(2)->text(), "3-Jo Smith                 ");
  // Adding a client leaves the main menu running.
  EXPECT_FALSE(menu.Ended());
}

TEST_F(EntryMethodTest, TheAccessCodeIsAskedUntilItIsRight) {
  WhenModal("frmSelectEntryMethod", [](QWidget*) {
    WhenModal("frmClientInfo", [](QWidget*) {
      WhenModal("frmSelectLanguage", [](QWidget*) {
        // A wrong code, then Cancel: the prompt only comes back; then the right code.
        WhenModal("frmMyInputBox", [](QWidget*) {
          WhenModal("frmMyInputBox", [](QWidget* second) {
            WhenModal("frmMyInputBox", [](QWidget*) { TypeCode("K"); });
            Choose(second, 1);
          });
          TypeCode("x");
        });
        Press(Qt::Key_Return);
      });
      TypeJoSmith();
    });
    Press(Qt::Key_Return);
  });
  EXPECT_EQ(screens.SelectEntryMethod(nullptr), EntryOutcome::ClientAdded);
  EXPECT_EQ(state.Table.ClientCount, 3);
  // Box 0 is the note shown before the test. Cancelling the prompt adds no box.
  ASSERT_EQ(messages.boxes.size(), 2u);
  EXPECT_TRUE(BoxShown(messages, 1, "Secret Code", "Incorrect Secret Code.  Please try again.", MsgIcon::Critical));
}

TEST_F(EntryMethodTest, SpanishChosenFromBothTables) {
  WhenModal("frmSelectEntryMethod", [](QWidget*) {
    WhenModal("frmClientInfo", [](QWidget*) {
      WhenModal("frmSelectLanguage", [](QWidget* form) {
        EXPECT_EQ(form->windowTitle(), "Select Presentation Language");
        EXPECT_EQ(Child<QWidget>(form, "fraSelectMethod")->property("title").toString(), "Select Language to Present");
        EXPECT_EQ(Button(form, 0)->text(), "English");
        EXPECT_EQ(Button(form, 1)->text(), "Spanish");
        // With two language tables, the third button is hidden, and the cancel choice stays in the
        // fourth place.
        EXPECT_FALSE(Button(form, 2)->isVisible());
        EXPECT_EQ(Button(form, 3)->text(), "Cancel Presentation");
        Press(Qt::Key_Tab);
        EXPECT_EQ(FocusName(), "cmdMenuChoice1");
        EXPECT_EQ(Child<QLabel>(form, "MsgPanel")->text(), "Present in Spanish");
        WhenModal("frmMyInputBox", [](QWidget*) { TypeCode("k"); });
        Press(Qt::Key_Return);
      });
      TypeJoSmith();
    });
    Press(Qt::Key_Return);
  });
  screens.SelectEntryMethod(nullptr);
  EXPECT_EQ(presented, (std::vector<std::string>{"Spanish"}));
}

TEST_F(EntryMethodTest, CancelledLanguageBlanksTheNewClient) {
  WhenModal("frmSelectEntryMethod", [](QWidget*) {
    WhenModal("frmClientInfo", [](QWidget*) {
      // Choice 3 cancels the presentation after the details were typed. The new client is blanked
      // and no message is shown.
      WhenModal("frmSelectLanguage", [](QWidget* form) { Choose(form, 3); });
      TypeJoSmith();
    });
    Press(Qt::Key_Return);
  });
  EXPECT_EQ(screens.SelectEntryMethod(nullptr), EntryOutcome::NoClientAdded);
  EXPECT_TRUE(presented.empty());
  EXPECT_EQ(state.Table.CurrentClient, 1);
  EXPECT_EQ(state.Table.ClientCount, 2);
  EXPECT_EQ(state.Table.Clients[3].ClientName.Trimmed(), "");
  EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(EntryMethodTest, OnlyEnglishSkipsTheLanguageScreen) {
  // With only the English table left, the language screen is skipped. The access-code prompt is
  // therefore armed inside the client form's script.
  DropTable("Spanish");
  WhenModal("frmSelectEntryMethod", [](QWidget*) {
    WhenModal("frmClientInfo", [](QWidget*) {
      WhenModal("frmMyInputBox", [](QWidget*) { TypeCode("k"); });
      TypeJoSmith();
    });
    Press(Qt::Key_Return);
  });
  screens.SelectEntryMethod(nullptr);  // a language screen would be left open: the watchdog
  EXPECT_EQ(presented, (std::vector<std::string>{"English"}));
  EXPECT_EQ(state.Table.ClientCount, 3);
}

TEST_F(EntryMethodTest, AnAbandonedTestAsksNoAccessCode) {
  finishTest = false;
  WhenModal("frmSelectEntryMethod", [](QWidget*) {
    WhenModal("frmClientInfo", [](QWidget*) {
      WhenModal("frmSelectLanguage", [](QWidget*) { Press(Qt::Key_Return); });
      TypeJoSmith();
    });
    Press(Qt::Key_Return);
  });
  screens.SelectEntryMethod(nullptr);  // a prompt would be left open
  EXPECT_EQ(presented.size(), 1u);
  EXPECT_EQ(state.Table.ClientCount, 2);
}

TEST_F(EntryMethodTest, NoLanguageTableIsRefusedBeforeTheDetails) {
  // Without either table, the road stops at the entry method, before the client form opens.
  DropTable("English");
  DropTable("Spanish");
  WhenModal("frmSelectEntryMethod", [](QWidget*) { Press(Qt::Key_Return); });
  screens.SelectEntryMethod(nullptr);  // no client form opens
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_TRUE(BoxShown(messages, 0, "Question Database Error",
                       "The question database " + state.DatabasePath +
                           " has no English or Spanish table, so the test cannot be given on screen.\r\rHave the "
                           "question database replaced, then add the client again.",
                       MsgIcon::Critical));
  EXPECT_TRUE(presented.empty());
}

TEST_F(EntryMethodTest, AnUnfitTableIsRefusedAndTheClientNotAdded) {
  {
    Database db = Database::Open(state.DatabasePath, true);
    // With item 140 gone, the English table no longer fits the test. It is refused after the
    // language is chosen.
    db.Execute("DELETE FROM English WHERE ID = 140");
  }
  const std::string before = testing::ReadBytes(state.Location.DataFile);
  WhenModal("frmSelectEntryMethod", [](QWidget*) {
    WhenModal("frmClientInfo", [](QWidget*) {
      WhenModal("frmSelectLanguage", [](QWidget*) { Press(Qt::Key_Return); });
      TypeJoSmith();
    });
    Press(Qt::Key_Return);
  });
  screens.SelectEntryMethod(nullptr);
  ASSERT_EQ(messages.boxes.size(), 1u);
  const auto& box = messages.boxes[0];
  EXPECT_EQ(box.title, "Question Database Error");
  EXPECT_EQ(box.icon, MsgIcon::Critical);
  // The message begins with the table's language and the database path, and it also says that the
  // client was not added.
  EXPECT_EQ(box.text.rfind("The English table of the question database " + state.DatabasePath, 0), 0u) << box.text;
  EXPECT_NE(box.text.find("The client was not added."), std::string::npos);
  EXPECT_TRUE(presented.empty());
  EXPECT_EQ(state.Table.ClientCount, 2);
  EXPECT_EQ(state.Table.CurrentClient, 1);
  EXPECT_EQ(state.Table.Clients[3].ClientName.Trimmed(), "");
  // The data file is unchanged, so the refused client never reached the disk.
  EXPECT_EQ(testing::ReadBytes(state.Location.DataFile), before);
}

// The chosen table is read once more, for the test itself: a database that cannot be read by
// then is named, and the client is not added.
TEST_F(EntryMethodTest, AQuestionDatabaseUnreadableByTheTestLetsTheNewClientGo) {
  const std::string before = testing::ReadBytes(state.Location.DataFile);
  WhenModal("frmSelectEntryMethod", [this](QWidget*) {
    WhenModal("frmClientInfo", [this](QWidget*) {
      WhenModal("frmSelectLanguage", [this](QWidget*) {
        // The database is overwritten after the tables were listed but before it is read for the
        // test.
        testing::WriteBytes(state.DatabasePath, "not a question database");
        Press(Qt::Key_Return);
      });
      TypeJoSmith();
    });
    Press(Qt::Key_Return);
  });
  EXPECT_EQ(screens.SelectEntryMethod(nullptr), EntryOutcome::NoClientAdded);
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(messages.boxes[0].title, "Question Database Error");
  EXPECT_EQ(messages.boxes[0].icon, MsgIcon::Critical);
  EXPECT_NE(messages.boxes[0].text.find(state.DatabasePath), std::string::npos) << messages.boxes[0].text;
  EXPECT_TRUE(presented.empty());
  EXPECT_EQ(state.Table.ClientCount, 2);
  EXPECT_EQ(state.Table.CurrentClient, 1);
  EXPECT_EQ(state.Table.Clients[3].ClientName.Trimmed(), "");
  EXPECT_EQ(testing::ReadBytes(state.Location.DataFile), before);
}

// The answer-sheet choice takes the details first and then opens the sheet, without a test or a
// message.
TEST_F(EntryMethodTest, AnswerSheetWayTakesTheDetailsThenTheSheet) {
  WhenModal("frmSelectEntryMethod", [](QWidget* form) {
    WhenModal("frmClientInfo", [](QWidget*) { TypeJoSmith(); });
    Choose(form, 1);
  });
  screens.SelectEntryMethod(nullptr);
  EXPECT_EQ(sheets, 1);
  EXPECT_TRUE(presented.empty());
  EXPECT_TRUE(messages.boxes.empty());

  // Details cancelled: no sheet.
  WhenModal("frmSelectEntryMethod", [](QWidget* form) {
    // Choice 1 on the client form cancels the details, so the sheet count stays at 1.
    WhenModal("frmClientInfo", [](QWidget* info) { Choose(info, 1); });
    Choose(form, 1);
  });
  screens.SelectEntryMethod(nullptr);
  EXPECT_EQ(sheets, 1);
}

}  // namespace
}  // namespace calyxen
