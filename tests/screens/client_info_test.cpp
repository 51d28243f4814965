// frmClientInfo driven by keys: the field checks, the combos' typing and matching, edit counting
// and the write-back of an edited client.
#include <QAbstractItemView>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "app/screen_conventions.h"
#include "screen_support.h"
#include "store/client_table.h"
#include "store/data_location.h"

namespace calyxen {
namespace {

using testing::BoxShown;
using testing::Child;
using testing::FocusName;
using testing::MakeClient;
using testing::Press;
using testing::RecordBytes;
using testing::ScreenTest;
using testing::Site;
using testing::Type;
using testing::WhenModal;

// These are the texts of the refusal boxes for the name, age and date of birth. Tests pair them
// with the "Calyxen" title and the critical icon in BoxShown.
const std::string kNameMessage = "Enter client's name. Press Enter to continue.";
const std::string kAgeMessage = "Enter age of client in number of years. Press Enter to continue.";
const std::string kDateMessage =
    "Enter date of birth month, day, year as mm/dd/yyyy or N for Not Available. Press Enter to continue.";

// Builds a stored client with fixed values in every field except the name, edit count and deleted
// flag. A record after a run can then be compared with Stored(...) plus one changed field. For
// example, Stored("Bo", "1") is Bo edited once before.
ClientRecord Stored(const std::string& name, const std::string& editCount = "0", const std::string& deleted = "0") {
  return MakeClient({.ClientName = name,
                     .Age = "40",
                     .Gender = "1",
                     .DateOfBirth = "03/04/1984",
                     .Race = "2",
                     .MaritalStatus = "3",
                     .Education = "4",
                     .TestDate = "01/02/2024",
                     .Responses = std::string(140, '1'),
                     .EditCount = editCount,
                     .NameDeleted = deleted});
}

// Concatenates the clients' record bytes in order into DATA401.CX on a fresh site, then opens that
// disk. By default slot 1 is Ann and slot 2 is Bo, edited once. Derived fixtures pass their own
// list.
struct ClientInfoTest : ScreenTest {
  Site site{{}};
  explicit ClientInfoTest(std::vector<ClientRecord> clients = {Stored("Ann"), Stored("Bo", "1")}) {
    std::string bytes;
    for (const auto& c : clients) bytes += RecordBytes(c);
    testing::WriteBytes(site.disk + "/DATA401.CX", bytes);
    OpenDisk(site);
  }
  // Kept as a member so checks made after Run, or inside its steps, can read the result. It stays
  // Cancelled until ClientInfo returns.
  ClientInfoOutcome outcome = ClientInfoOutcome::Cancelled;
  // Opens the form (editing CurrentClient when `edit`) and runs `steps` on it once it is up.
  ClientInfoOutcome Run(bool edit, std::function<void(QWidget*)> steps) {
    // The steps are registered before ClientInfo is called, because that call blocks in the modal
    // form until the steps close it.
    WhenModal("frmClientInfo", std::move(steps));
    return outcome = screens.ClientInfo(nullptr, edit);
  }
  // Types into the focused field and presses Enter.
  static void Enter(const QString& text) {
    Type(text);
    Press(Qt::Key_Return);
  }
  // Moves the focus straight to a field without pressing Enter in the field being left. The tests
  // use this as a mouse move, so the left field's Enter-time check does not run on the way.
  static void Focus(QWidget* form, const char* field) { Child<QWidget>(form, field)->setFocus(Qt::TabFocusReason); }
  // Presses Enter on a numbered menu choice. In these tests 0 accepts the information and 1 is
  // "Cancel Input".
  static void Choose(QWidget* form, int i) {
    QWidget* b = Child<QWidget>(form, QString("cmdMenuChoice%1").arg(i).toLatin1());
    b->setFocus(Qt::TabFocusReason);
    QTest::keyClick(b, Qt::Key_Return);
  }
  static QString Text(QWidget* form, const char* field) {
    // A combo reports its current text and every other field its line-edit text. This lets one
    // helper read any of the seven fields.
    if (auto* combo = qobject_cast<QComboBox*>(Child<QWidget>(form, field))) return combo->currentText();
    return Child<QLineEdit>(form, field)->text();
  }
  // Reads the whole data file, so a run can be checked byte for byte against the file as it was
  // before.
  std::string DataFileBytes() const { return testing::ReadBytes(state.Location.DataFile); }
};

TEST_F(ClientInfoTest, AddModeStartsEmptyInTheNameWithItsHelpAndBoldCaption) {
  Run(false, [this](QWidget* form) {
    EXPECT_EQ(form->windowTitle(), "Client Information");
    EXPECT_EQ(FocusName(), "txtName");
    // The help text is read only after a short wait once the form is up.
    QTest::qWait(20);
    EXPECT_EQ(Child<QLabel>(form, "MsgPanel")->text(),
              "Type client's name (up to 25 characters) or N for not available, then press Enter.");
    EXPECT_TRUE(Child<QLabel>(form, "lblInfo0")->font().bold());
    EXPECT_FALSE(Child<QLabel>(form, "lblInfo1")->font().bold());
    EXPECT_EQ(Text(form, "cmbGender"), "");
    EXPECT_EQ(Child<QLineEdit>(form, "mebDateOfBirth")->displayText(), "__/__/____");
    // The refusal beeps once, shows the name box and keeps the focus in the name.
    Enter("");  // an empty name is refused
    EXPECT_TRUE(BoxShown(messages, 0, "Calyxen", kNameMessage, MsgIcon::Critical));
    EXPECT_EQ(messages.beeps, 1);
    EXPECT_EQ(FocusName(), "txtName");
    Type("Jos");
    // Each character is sent as a key event carrying only text. é and the space are typed, while Ł
    // is refused with a beep, which takes the beep count from 1 to 2.
    for (const char16_t c : {u'\u00e9', u' ', u'\u0141'}) {  // the data file has é but no Ł
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar(c)));
      QApplication::sendEvent(QApplication::focusWidget(), &press);
    }
    EXPECT_EQ(Text(form, "txtName"), QString::fromUtf8("Jos\u00e9 "));
    EXPECT_EQ(messages.beeps, 2);
    // Clearing first makes "Jo" the whole name rather than an addition to "José ".
    Child<QLineEdit>(form, "txtName")->clear();
    Enter("Jo");
    EXPECT_EQ(FocusName(), "txtAge");
    EXPECT_FALSE(Child<QLabel>(form, "lblInfo0")->font().bold());
    EXPECT_TRUE(Child<QLabel>(form, "lblInfo1")->font().bold());
    // Cancel Input closes the form, so the outcome stays Cancelled.
    Choose(form, 1);
  });
  EXPECT_EQ(outcome, ClientInfoOutcome::Cancelled);
}

TEST_F(ClientInfoTest, AgeChecks) {
  // Ages under 11, such as 10 and 5, and non-numbers are refused, the field is emptied and the
  // focus stays. Either case of N is taken and shown as "N". The field holds two characters, so
  // "123" becomes "12" and is taken.
  const struct {
    const char* typed;
    bool taken;
    const char* shown;  // what the field holds afterwards
  } cases[] = {{"10", false, ""}, {"5", false, ""},   {"11", true, "11"}, {"99", true, "99"},
               {"n", true, "N"},  {"abc", false, ""}, {"123", true, "12"}};  // a third character is not typed
  Run(false, [&](QWidget* form) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.typed);
      // Clearing the boxes for each case lets BoxShown(..., 0, ...) look at this case's box only.
      messages.boxes.clear();
      // The focus is set again for each case because a taken age moves it on to the date.
      Focus(form, "txtAge");
      Enter(c.typed);
      EXPECT_EQ(Text(form, "txtAge"), c.shown);
      if (c.taken) {
        EXPECT_TRUE(messages.boxes.empty());
        EXPECT_EQ(FocusName(), "mebDateOfBirth");
      } else {
        EXPECT_TRUE(BoxShown(messages, 0, "Calyxen", kAgeMessage, MsgIcon::Critical));
        EXPECT_EQ(FocusName(), "txtAge");
      }
    }
    Choose(form, 1);
  });
}

TEST_F(ClientInfoTest, DateChecks) {
  // Today is 05/06/2024 for the test: the youngest birth year is 2014.
  const struct {
    const char* typed;
    bool taken;
  } cases[] = {{"02301980", false}, {"13011980", false}, {"04311980", false}, {"01011889", false},
               {"01012019", false}, {"0101198", false},  {"02291980", true},  {"02/29/1980", true},
               {"12312014", true},  {"n", true},         {"N", true}};
  Run(false, [&](QWidget* form) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.typed);
      messages.boxes.clear();
      Focus(form, "mebDateOfBirth");
      Enter(c.typed);
      if (c.taken) {
        EXPECT_TRUE(messages.boxes.empty());
        EXPECT_EQ(FocusName(), "cmbGender");
      } else {
        EXPECT_TRUE(BoxShown(messages, 0, "Calyxen", kDateMessage, MsgIcon::Critical));
        EXPECT_EQ(FocusName(), "mebDateOfBirth");
      }
    }
    // Letters other than N, and other signs, are not typed into the date.
    Focus(form, "mebDateOfBirth");
    // Each refused character beeps once, so "x-" adds two beeps. The field keeps the last taken
    // value, N.
    const int beeps = messages.beeps;
    Type("x-");
    EXPECT_EQ(messages.beeps, beeps + 2);
    EXPECT_EQ(Child<QLineEdit>(form, "mebDateOfBirth")->displayText(), "N_/__/____");  // the last date taken
    Choose(form, 1);
  });
}

TEST_F(ClientInfoTest, ComboTyping) {
  // Typing picks an item by its number code or by the start of its text, with letters matched in
  // either case. For example, 2 or F gives Female, NA gives Native American and N/ gives N/A. A
  // key that matches nothing beeps and leaves the text empty. After each pick the list stays
  // closed and the focus stays in the combo.
  const struct {
    const char* combo;
    const char* typed;
    const char* shown;  // the combo's text afterwards
    bool beeps;
  } cases[] = {
      {"cmbGender", "2", "Female", false},
      {"cmbGender", "7", "", true},
      {"cmbGender", "F", "Female", false},
      {"cmbGender", "m", "Male", false},
      {"cmbRace", "NA", "Native American", false},
      {"cmbRace", "N/", "N/A", false},
      {"cmbRace", "6", "Other", false},
      {"cmbRace", "x", "", true},
      {"cmbEducation", "3", "G.E.D.", false},
      {"cmbEducation", "9", "", true},
      {"cmbMarital", "SE", "Separated", false},
      {"cmbMarital", "5", "Widowed", false},
  };
  Run(false, [&](QWidget* form) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.combo) + " " + c.typed);
      Focus(form, c.combo);
      auto* combo = Child<QComboBox>(form, c.combo);
      // Selecting all makes the typed text replace the previous choice instead of being appended
      // to it.
      combo->lineEdit()->selectAll();
      const int beeps = messages.beeps;
      Type(c.typed);
      EXPECT_EQ(combo->currentText(), c.shown);
      EXPECT_EQ(messages.beeps, beeps + (c.beeps ? 1 : 0));
      if (!c.beeps) {
        // The current index must follow the text, so the choice is a real item and not only
        // edit-line text.
        EXPECT_EQ(combo->currentIndex(), combo->findText(c.shown));
      }
      EXPECT_FALSE(combo->view()->isVisible());
      EXPECT_EQ(FocusName(), c.combo);
    }
    // "N" alone names no race: the list opens for the choice to be finished with the arrows.
    Focus(form, "cmbRace");
    auto* race = Child<QComboBox>(form, "cmbRace");
    race->lineEdit()->selectAll();
    Type("N");
    EXPECT_TRUE(race->view()->isVisible());
    // The open list is part of the field: its help and bold caption stay.
    EXPECT_EQ(Child<QLabel>(form, "MsgPanel")->text(),
              "Use up or down arrow keys to select ethnicity/race or N/A for not available, then press Enter.");
    EXPECT_TRUE(Child<QLabel>(form, "lblInfo4")->font().bold());
    // As a window system may report the list taking the focus: still no change of field.
    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
    QApplication::sendEvent(race, &out);
    EXPECT_TRUE(Child<QLabel>(form, "lblInfo4")->font().bold());
    race->hidePopup();
    // The open list starts from the first item the text begins.
    Focus(form, "cmbMarital");
    auto* marital = Child<QComboBox>(form, "cmbMarital");
    marital->lineEdit()->selectAll();
    Type("s");
    ASSERT_TRUE(marital->view()->isVisible());
    // Row 1 is the first marital item starting with "s".
    EXPECT_EQ(marital->view()->currentIndex().row(), 1);  // Single
    marital->hidePopup();
    // Text that selects nothing counts as empty on Enter.
    messages.boxes.clear();
    Focus(form, "cmbRace");
    // Enter on the race with no matching item selected brings up the race prompt and keeps the
    // focus there.
    Press(Qt::Key_Return);
    EXPECT_TRUE(BoxShown(messages, 0, "Calyxen", "Press down arrow to select ethnicity. Press Enter to continue.",
                         MsgIcon::Critical));
    EXPECT_EQ(FocusName(), "cmbRace");
    Choose(form, 1);
  });
}

// The seven Enters fill the fields in order: name, age, date, sex, race, education and marital
// status. F is stored as code 2, NA as 5, and the last two entries store education 3 and marital
// 2. The test date is today and the responses are all '0'.
TEST_F(ClientInfoTest, AddedByKeysFillsTheNextSlotInMemoryOnly) {
  const std::string before = DataFileBytes();
  const ClientInfoOutcome ok = Run(false, [](QWidget* form) {
    Enter("Jo Smith");
    Enter("33");
    Enter("02291980");
    Enter("F");
    Enter("NA");
    Enter("3");
    Enter("2");
    EXPECT_EQ(FocusName(), "cmdMenuChoice0");
    EXPECT_EQ(Child<QLabel>(form, "MsgPanel")->text(),
              "If information is correct press Enter or press Tab to change an entry.");
    // The last Enter in a field leaves the focus on the OK choice, so this Enter accepts.
    Press(Qt::Key_Return);
  });
  EXPECT_EQ(ok, ClientInfoOutcome::Accepted);
  EXPECT_TRUE(messages.boxes.empty());
  // The new client goes into slot 3, which becomes CurrentClient, while ClientCount stays at 2 and
  // the file is unchanged.
  EXPECT_EQ(state.Table.ClientCount, 2);
  EXPECT_EQ(state.Table.CurrentClient, 3);
  ClientRecord expected = MakeClient({.ClientName = "Jo Smith",
                                      .Age = "33",
                                      .Gender = "2",
                                      .DateOfBirth = "02/29/1980",
                                      .Race = "5",
                                      .MaritalStatus = "2",
                                      .Education = "3",
                                      .TestDate = "05/06/2024",
                                      .Responses = std::string(140, '0'),
                                      .EditCount = "0",
                                      .NameDeleted = "0"});
  EXPECT_EQ(state.Table.Clients[3], expected);
  EXPECT_EQ(DataFileBytes(), before);  // the test or the answer sheet saves it
}

TEST_F(ClientInfoTest, NotAvailableEverywhereIsStoredAsN) {
  Run(false, [](QWidget*) {
    // "N" names N/A only for the sex; the other lists take its code, 0.
    for (const char* typed : {"N", "n", "n", "n", "0", "0", "0"}) Enter(typed);
    // Enter on the OK choice, where the seventh Enter left the focus.
    Press(Qt::Key_Return);
  });
  // The fields are stored padded to their widths: N fills three characters for the age and ten for
  // the date, and each coded list holds "0".
  const ClientRecord& r = state.Table.Clients[3];
  EXPECT_EQ(r.ClientName.Trimmed(), "N");
  EXPECT_EQ(r.Age.str(), "N  ");
  EXPECT_EQ(r.DateOfBirth.str(), "N         ");
  EXPECT_EQ(r.Gender.str() + r.Race.str() + r.Education.str() + r.MaritalStatus.str(), "0000");
}

TEST_F(ClientInfoTest, InformationOkChecksFieldsLeftWithTheMouse) {
  Run(false, [this](QWidget* form) {
    Type("Jo");
    Focus(form, "txtAge");  // as with the mouse: no check on the way
    Type("5");
    // OK checks the fields from the top. The first bad one gets its box, is emptied and takes the
    // focus, so each press shows the next problem: the age, then the empty date, then the empty
    // sex.
    Choose(form, 0);
    EXPECT_TRUE(BoxShown(messages, 0, "Calyxen", kAgeMessage, MsgIcon::Critical));
    EXPECT_EQ(FocusName(), "txtAge");
    EXPECT_EQ(Text(form, "txtAge"), "");
    Type("45");
    Choose(form, 0);
    EXPECT_TRUE(BoxShown(messages, 1, "Calyxen", kDateMessage, MsgIcon::Critical));
    EXPECT_EQ(FocusName(), "mebDateOfBirth");
    Type("N");
    Choose(form, 0);
    EXPECT_TRUE(BoxShown(messages, 2, "Calyxen",
                         "Press down arrow to select sex or N for not available. Press Enter to continue.",
                         MsgIcon::Critical));
    EXPECT_EQ(FocusName(), "cmbGender");
    Choose(form, 1);
  });
  EXPECT_EQ(outcome, ClientInfoOutcome::Cancelled);
  EXPECT_EQ(state.Table.CurrentClient, 1);  // "Cancel Input" adds no client
  EXPECT_EQ(state.Table.ClientCount, 2);
}

TEST_F(ClientInfoTest, EditShowsTheRecordAndAnUnchangedOneIsNotWritten) {
  state.Table.CurrentClient = 1;
  const std::string before = DataFileBytes();
  // In edit mode any box fails the test, because an unchanged record must not warn.
  messages.onShow = [](const ScriptedMessages::Box& b) { ADD_FAILURE() << "box " << b.title; };
  const ClientInfoOutcome ok = Run(true, [](QWidget* form) {
    // Edit mode opens on the OK choice with every field filled from slot 1 and no caption bold.
    EXPECT_EQ(FocusName(), "cmdMenuChoice0");
    EXPECT_EQ(Text(form, "txtName"), "Ann");
    EXPECT_EQ(Text(form, "txtAge"), "40");
    EXPECT_EQ(Text(form, "mebDateOfBirth"), "03/04/1984");
    EXPECT_EQ(Text(form, "cmbGender"), "Male");
    EXPECT_EQ(Text(form, "cmbRace"), "Black");
    EXPECT_EQ(Text(form, "cmbEducation"), "H.S. Graduate");
    EXPECT_EQ(Text(form, "cmbMarital"), "Divorced");
    for (int i = 0; i <= 6; ++i)
      EXPECT_FALSE(Child<QLabel>(form, QString("lblInfo%1").arg(i).toLatin1())->font().bold()) << i;
    // Through every field and out again without a change: nothing counts.
    Press(Qt::Key_Tab);
    Press(Qt::Key_Tab);  // round to the name
    EXPECT_EQ(FocusName(), "txtName");
    // Seven Enters walk through the seven fields back to the OK choice without changing anything.
    for (int i = 0; i < 7; ++i) Press(Qt::Key_Return);
    EXPECT_EQ(FocusName(), "cmdMenuChoice0");
    Press(Qt::Key_Return);
  });
  EXPECT_EQ(ok, ClientInfoOutcome::Accepted);
  // The file is not rewritten and the edit count stays 0.
  EXPECT_EQ(DataFileBytes(), before);
  EXPECT_EQ(state.Table.Clients[1], Stored("Ann"));
}

TEST_F(ClientInfoTest, AnEditWritesExactlyThatRecordBack) {
  state.Table.CurrentClient = 2;
  const std::string before = DataFileBytes();
  Run(true, [](QWidget* form) {
    Focus(form, "mebDateOfBirth");
    Enter("11121985");
    // Tab moves on from the date without changing the sex.
    Press(Qt::Key_Tab);  // on through the sex
    Focus(form, "cmdMenuChoice0");
    Press(Qt::Key_Return);
  });
  EXPECT_EQ(outcome, ClientInfoOutcome::Accepted);
  // A changed record raises the edit count by one. Only slot 2 is written, so the file is record 1
  // unchanged followed by the new record 2.
  ClientRecord expected = Stored("Bo", "2");  // one counted edit more
  expected.DateOfBirth = "11/12/1985";
  EXPECT_EQ(state.Table.Clients[2], expected);
  EXPECT_EQ(DataFileBytes(), before.substr(0, kRecordSize) + RecordBytes(expected));
  EXPECT_EQ(state.Table.ClientCount, 2);
}

TEST_F(ClientInfoTest, EditCountingUpToTheLimit) {
  state.Table.CurrentClient = 2;  // Bo, edited once before
  Run(true, [this](QWidget* form) {
    Focus(form, "txtName");
    // The edit count rises each time a changed field is left. The third change hits the limit,
    // shows the box and disables all seven fields, and Tab then cycles between the two choices
    // only.
    Enter("Bob");  // counted when the name is left: 2
    EXPECT_TRUE(messages.boxes.empty());
    Focus(form, "txtName");
    Enter("Bo");  // changed back in a later visit: 3, the limit
    EXPECT_TRUE(BoxShown(messages, 0, "Edit Limit Reached",
                         "This client's information has been edited\r3 times already. Further editing of this\r"
                         "information is no longer permitted.",
                         MsgIcon::Information));
    for (const char* f : {"txtName", "txtAge", "mebDateOfBirth", "cmbGender", "cmbRace", "cmbEducation", "cmbMarital"})
      EXPECT_FALSE(Child<QWidget>(form, f)->isEnabled()) << f;
    EXPECT_EQ(FocusName(), "cmdMenuChoice0");
    EXPECT_EQ(Child<QLabel>(form, "MsgPanel")->text(),
              "No further editing permitted. Press Enter to save and continue.");
    Press(Qt::Key_Tab);
    EXPECT_EQ(FocusName(), "cmdMenuChoice1");
    Press(Qt::Key_Tab);
    EXPECT_EQ(FocusName(), "cmdMenuChoice0");  // only the two choices take the focus now
    Press(Qt::Key_Return);
  });
  // The name ended as it was stored, so the record did not change and nothing is written.
  EXPECT_EQ(state.Table.Clients[2], Stored("Bo", "1"));
  // The bytes after the first record are Bo's record, still with its edit count of 1.
  EXPECT_EQ(testing::ReadBytes(state.Location.DataFile).substr(kRecordSize), RecordBytes(Stored("Bo", "1")));
}

TEST_F(ClientInfoTest, TheEditThatReachesTheLimitIsStoredAndTheNextOpeningIsLocked) {
  state.Table.CurrentClient = 2;
  Run(true, [](QWidget* form) {
    Focus(form, "txtAge");
    Enter("41");  // 2
    Focus(form, "txtAge");
    // The change that reaches the limit is kept and written to the file with count 3.
    Enter("42");  // 3: the change stays
    Press(Qt::Key_Return);
  });
  ClientRecord expected = Stored("Bo", "3");
  expected.Age = "42";
  EXPECT_EQ(state.Table.Clients[2], expected);
  EXPECT_EQ(testing::ReadBytes(state.Location.DataFile).substr(kRecordSize), RecordBytes(expected));

  messages.boxes.clear();
  const std::string before = DataFileBytes();
  Run(true, [this](QWidget* form) {
    // On reopening, the locked box comes up at once. After the box, the name is checked as
    // disabled and Enter accepts without writing anything.
    testing::WhenTrue([this] { return !messages.boxes.empty(); },
                      [form] {
                        EXPECT_FALSE(Child<QWidget>(form, "txtName")->isEnabled());
                        Press(Qt::Key_Return);
                      });
  });
  EXPECT_TRUE(BoxShown(messages, 0, "Edit Limit Reached",
                       "This client's information has been changed 3 times.\rNo further editing is permitted. Press "
                       "Enter to continue.",
                       MsgIcon::Information));
  EXPECT_EQ(outcome, ClientInfoOutcome::Accepted);
  EXPECT_EQ(DataFileBytes(), before);
}

TEST_F(ClientInfoTest, FieldsLockedByTheThirdEditAreStillCheckedBeforeStoring) {
  state.Table.CurrentClient = 2;  // edited once before
  const std::string before = DataFileBytes();
  Run(true, [this](QWidget* form) {
    Focus(form, "txtName");
    Enter("Bob");  // 2
    // The refused age is left without its check yet still counts as the third change, which locks
    // every field.
    Type("5");     // an age that is refused, left as with the mouse: 3, the limit
    Focus(form, "txtName");
    ASSERT_FALSE(Child<QWidget>(form, "txtAge")->isEnabled());
    messages.boxes.clear();
    // OK still checks the locked age and refuses it, so the record cannot be stored and only
    // Cancel Input is left.
    Choose(form, 0);
    EXPECT_TRUE(BoxShown(messages, 0, "Calyxen", kAgeMessage, MsgIcon::Critical));
    EXPECT_TRUE(form->isVisible());  // nothing stored; only "Cancel Input" is left
    Choose(form, 1);
  });
  EXPECT_EQ(outcome, ClientInfoOutcome::Cancelled);
  EXPECT_EQ(state.Table.Clients[2], Stored("Bo", "1"));
  EXPECT_EQ(DataFileBytes(), before);
}

struct DeletedNameTest : ClientInfoTest {
  // A single record whose NameDeleted flag is 1.
  DeletedNameTest() : ClientInfoTest({Stored("Xq#k", "0", "1")}) {}
};

TEST_F(DeletedNameTest, OpensLockedWithTheNameDeletedNotice) {
  state.Table.CurrentClient = 1;
  const std::string before = DataFileBytes();
  Run(true, [this](QWidget* form) {
    testing::WhenTrue([this] { return !messages.boxes.empty(); },
                      [form] {
                        for (const char* f : {"txtName", "txtAge", "cmbMarital"})
                          EXPECT_FALSE(Child<QWidget>(form, f)->isEnabled()) << f;
                        EXPECT_EQ(Child<QLabel>(form, "MsgPanel")->text(),
                                  "Client name has been deleted. Editing is not permitted. Press Enter to continue.");
                        Press(Qt::Key_Return);
                      });
  });
  EXPECT_TRUE(BoxShown(messages, 0, "Name Deleted",
                       "This client's name has been deleted.\rEditing this information is no longer permitted.",
                       MsgIcon::Information));
  // Only the name-deleted notice appears, with no edit-limit box.
  EXPECT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(outcome, ClientInfoOutcome::Accepted);
  EXPECT_EQ(DataFileBytes(), before);
}

TEST_F(ClientInfoTest, ASwappedDataDiskKeepsTheOtherDisksRecord) {
  state.Table.CurrentClient = 1;
  // Another data disk in place of the first, with a client of its own in slot 1.
  const std::string other = RecordBytes(Stored("Zed")) + RecordBytes(Stored("Yu"));
  Run(true, [&](QWidget* form) {
    Focus(form, "txtName");
    Enter("Annie");
    // The disk is swapped while the form is open, after the edit and before OK, so the write meets
    // a different disk with its own slot 1.
    std::filesystem::rename(site.disk, site.root / "first");
    Site::MakeDisk(site.disk, {});
    testing::WriteBytes(site.disk + "/DATA401.CX", other);
    Focus(form, "cmdMenuChoice0");
    Press(Qt::Key_Return);
  });
  // The other disk is left untouched, the second box is the data-disk-not-found box, and the table
  // keeps Ann as the first disk held her.
  EXPECT_EQ(testing::ReadBytes(site.disk + "/DATA401.CX"), other);
  ASSERT_EQ(messages.boxes.size(), 2u);
  EXPECT_EQ(messages.boxes[1].text, DataDiskBoxText(DataDiskBox::NotFound));
  EXPECT_EQ(outcome, ClientInfoOutcome::DataDiskGone);
  EXPECT_EQ(state.Table.Clients[1], Stored("Ann"));
}

TEST_F(ClientInfoTest, AWriteProtectedDiskLeavesTheTableAsTheDiskHasIt) {
  state.Table.CurrentClient = 1;
  const std::string before = DataFileBytes();
  medium.writeProtected = true;
  // The only answer is for the write-protected box. Cancel ends the save with NotSaved and the
  // table goes back to the disk's record.
  messages.answers = {MsgResult::Cancel};  // "Data disk write protected!": give up
  Run(true, [](QWidget* form) {
    Focus(form, "txtName");
    Enter("Annie");
    Focus(form, "cmdMenuChoice0");
    Press(Qt::Key_Return);
  });
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(messages.boxes[0].text, DiskWriteProtectedText());
  EXPECT_EQ(outcome, ClientInfoOutcome::NotSaved);
  EXPECT_EQ(state.Table.Clients[1], Stored("Ann"));
  EXPECT_EQ(DataFileBytes(), before);
}

}  // namespace
}  // namespace calyxen
