/*
 * Drives the on-screen test form end to end with key presses, on the sample site's English and
 * Spanish question tables. The PresentTest fixture writes a sound file for every instruction,
 * question and choice the tables name, begins a new client in slot 3 and keeps a copy of the data
 * file's bytes. Each test arms a WhenModal script before calling Present, which opens the form and
 * returns its outcome once the form closes. The helpers read the form through named child widgets
 * and step through items by the number before the first period of the question text. Tests then
 * check the outcome, the message boxes, the recorded sound calls and the client table in memory
 * and on disk.
 */
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>

#include "inventory/presentation.h"
#include "screen_support.h"
#include "screens/frmPresentQA.h"
#include "store/client_table.h"
#include "store/data_location.h"

namespace calyxen {
namespace {

using testing::Child;
using testing::FocusName;
using testing::Press;
using testing::ProgramSite;
using testing::ReadBytes;
using testing::ScreenTest;
using testing::TempDir;
using testing::WhenModal;
using testing::WriteBytes;

// Opens the question database read-only and returns the rows of one language's table, in the form
// the presentation takes them.
std::vector<QuestionRow> TableRows(const std::string& databasePath, const std::string& language) {
  Database db = Database::Open(databasePath, false);
  return ReadPresentationRows(db, language);
}

// The choice count of each item of the sample site's tables (two, four, four, two by section).
int ChoicesOf(int item) {
  // Sections 2 and 3 give four choices and every other section gives two. Pattern relies on this
  // so that its answer always exists on screen.
  const int section = SectionOfItem(item);
  return section == 2 || section == 3 ? 4 : 2;
}

// The sample site with a sound folder holding every sound its tables name, and a new client
// (slot 3) begun as the client form leaves it.
struct PresentTest : ScreenTest {
  // The sample site opened as the data disk. It holds two clients, so a new client goes to slot 3.
  ProgramSite site;
  TempDir sounds;
  // The data file's bytes just after the new client is begun. ExpectNothingSaved compares against
  // them to prove that nothing reached the disk.
  std::string dataBefore;

  PresentTest() {
    OpenDisk(site);
    state.SoundPath = sounds.path();
    // Both languages get a full sound folder, so no sound is skipped as missing unless a test
    // deletes one.
    for (const char* language : {"English", "Spanish"}) {
      const std::string folder = SoundFolder(sounds.path(), language);
      std::filesystem::create_directories(folder);
      // Instruction sounds 0 to 4 cover the general instructions and the four sections. Each file
      // needs only to exist.
      for (int k = 0; k <= 4; ++k) WriteBytes(folder + InstructionSoundName(k), "RIFF");
      // Every question and choice sound that a row names is created. PresentItem says which
      // entries are empty, and those are left out.
      for (const auto& row : TableRows(state.DatabasePath, language)) {
        const PresentedItem item = PresentItem(row);
        if (item.questionSound) WriteBytes(folder + *item.questionSound, "RIFF");
        for (const auto& c : item.choiceSound)
          if (c) WriteBytes(folder + *c, "RIFF");
      }
    }
    // The test date here matches the TestDate that the entry-method tests expect for a client
    // added through the screens.
    BeginNewClient(state.Table, std::chrono::year{2024} / 5 / 6);
    state.Table.Clients[3].ClientName = "Cy";
    // Taken after BeginNewClient, so the snapshot holds only what the disk had before the test
    // began.
    dataBefore = ReadBytes(state.Location.DataFile);
  }

  // The test of the new client in `language`, on the rows its table holds, as the entry method
  // hands them over.
  TestOutcome Present(const std::string& language) {
    // Rereads the table on each call, so a test that rewrites the table beforehand presents its
    // own rows.
    return screens.PresentQA(nullptr, language, TableRows(state.DatabasePath, language));
  }

  // The full path of a sound file, in the form the recording player logs it in sound.started.
  std::string Sound(const std::string& language, const std::string& name) const {
    return SoundFolder(sounds.path(), language) + name;
  }

  // The presentation while it is on screen, else null.
  static QWidget* Form() {
    QWidget* modal = QApplication::activeModalWidget();
    // Matches on objectName as well, so a message box opened over the form does not count as the
    // form.
    return modal && modal->isVisible() && modal->objectName() == "frmPresentQA" ? modal : nullptr;
  }
  // Looks up the widgets by name on each call, so the result always reflects the current item.
  static bool InstructionsShown() { return Child<QWidget>(Form(), "fraInstructions")->isVisible(); }
  static QString Question() { return Child<QPlainTextEdit>(Form(), "txtQuestion")->toPlainText(); }
  static QString Help() { return Child<QLabel>(Form(), "MsgPanel")->text(); }

  // Answers the item on screen with `choice` by keys, from the question: Down to the choice,
  // then Enter.
  static void Answer(int choice) {
    // On a failed check, the question text is printed to show which item the focus went wrong on.
    EXPECT_EQ(FocusName(), "txtQuestion") << Question().toStdString();
    // Choice n is reached by n Down presses from the question, so choice 1 lands on
    // cmdMenuChoice0.
    for (int d = 0; d < choice; ++d) Press(Qt::Key_Down);
    EXPECT_EQ(FocusName(), QStringLiteral("cmdMenuChoice%1").arg(choice - 1));
    Press(Qt::Key_Return);
  }

  // Reads any instructions on screen with Enter; the first line of each is kept in `seen`.
  static void ReadInstructions(std::vector<std::string>* seen = nullptr) {
    // Loops because the general instructions are followed straight away by the first section's
    // instructions. Checking Form() first stops the loop cleanly once the form has closed.
    while (Form() && InstructionsShown()) {
      EXPECT_EQ(FocusName(), "txtInstructions");
      if (seen)
        seen->push_back(
            Child<QPlainTextEdit>(Form(), "txtInstructions")->toPlainText().section('\n', 0, 0).toStdString());
      Press(Qt::Key_Return);
    }
  }

  // Answers items up to (not including) `item`, each with choice `pattern(item)`.
  static void AnswerUpTo(int item, const std::function<int(int)>& pattern, std::vector<std::string>* seen = nullptr) {
    ReadInstructions(seen);
    // Parses the item number from text such as "90. …". Form() is tested first because the form
    // closes after the last item, and Question() is never called then. A limit of 141 therefore
    // answers every item through 140.
    while (Form() && Question().section('.', 0, 0).toInt() < item) {
      Answer(pattern(Question().section('.', 0, 0).toInt()));
      // Instructions read after an answer are those of the next section. Their first lines go into
      // `seen` in the order shown.
      ReadInstructions(seen);
    }
  }

  // Checks that the new client was undone, meaning the current client is back to 1, the count is
  // still the sample's 2 and slot 3 is blank, and that the data file is byte for byte as before.
  void ExpectNothingSaved() {
    EXPECT_EQ(state.Table.CurrentClient, 1);
    EXPECT_EQ(state.Table.ClientCount, 2);
    EXPECT_EQ(state.Table.Clients[3].ClientName.Trimmed(), "");
    EXPECT_EQ(state.Table.Clients[3].Responses.Trimmed(), "");
    EXPECT_EQ(ReadBytes(state.Location.DataFile), dataBefore);
  }
};

// Gives each item an answer that differs from its neighbours and always fits its choice count. For
// example, item 1 in a two-choice section gets 1 + 1 % 2 = 2, item 2 gets 1, and item 90 in a
// four-choice section gets 1 + 90 % 4 = 3.
int Pattern(int item) { return 1 + item % ChoicesOf(item); }

struct LanguageCase {
  std::string language;
  std::string caption;
  // firstLines holds the first line of each instruction text that ReadInstructions records,
  // starting with the general instructions.
  std::vector<std::string> firstLines;  // of each instruction text shown, in order
  std::string noteTitle, sectionNote, finalNote;
  std::string choiceHelp, arrowHelp;
};

// Names each parameter by its language in googletest output.
void PrintTo(const LanguageCase& c, std::ostream* os) { *os << c.language; }

class WholeTest : public PresentTest, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(WholeTest, AnsweredByKeysIsSavedAndCounted) {
  const LanguageCase& c = GetParam();
  std::vector<std::string> seen;
  WhenModal("frmPresentQA", [&](QWidget* form) {
    EXPECT_EQ(form->windowTitle().toStdString(), c.caption);
    // Stops on item 2, after the instructions and item 1, so the help lines are checked while a
    // question is on screen.
    AnswerUpTo(2, Pattern, &seen);
    // On a choice and on the question, the help line of the language.
    Press(Qt::Key_Down);
    EXPECT_EQ(Help().toStdString(), c.choiceHelp);
    Press(Qt::Key_Up);
    EXPECT_EQ(Help().toStdString(), c.arrowHelp);
    // Answers the rest, through item 140, which saves the test and closes the form.
    AnswerUpTo(141, Pattern, &seen);
  });
  EXPECT_EQ(Present(c.language), TestOutcome::Saved);
  EXPECT_EQ(seen, c.firstLines);
  // Four sections give three notes at the section ends, plus the final note after the last item.
  ASSERT_EQ(messages.boxes.size(), 4u);
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_TRUE(testing::BoxShown(messages, i, c.noteTitle, c.sectionNote, MsgIcon::Information));
  EXPECT_TRUE(testing::BoxShown(messages, 3, c.noteTitle, c.finalNote, MsgIcon::Information));

  std::string expected;
  // The expected response string holds one digit per item, each from Pattern. It must match the
  // third record as it was read back from disk.
  for (int i = 1; i <= kItemCount; ++i) expected += static_cast<char>('0' + Pattern(i));
  EXPECT_EQ(state.Table.ClientCount, 3);
  ClientTable onDisk;
  ReadClients(onDisk, state.Location.DataFile);
  ASSERT_EQ(onDisk.ClientCount, 3);
  EXPECT_EQ(onDisk.Clients[3].Responses.str(), expected);
  EXPECT_EQ(onDisk.Clients[3].ClientName.Trimmed(), "Cy");
}

INSTANTIATE_TEST_SUITE_P(
    Languages, WholeTest,
    ::testing::Values(
        LanguageCase{
            "English",
            "Question Presentation",
            {"General Instructions", "Section 1", "Section 2", "Section 3", "Section 4"},
            "Presentation Note",
            "You have completed this part of the test. Press Enter to continue.",
            "You have completed the test. Thank you for your participation.\r\rPress Enter to continue.",
            "Press Enter to select this answer. Press Tab or Arrows to hear question again.",
            "Use Up or Down arrow keys to highlight answer, then press Enter. Press F10 to go back to previous "
            "question."},
        LanguageCase{
            "Spanish",
            "Presentación de preguntas",
            {"Instrucciones",
             "Las oraciones de esta sección deben contestarse con «Cierto» o «Falso». Si la oración es cierta, "
             "ilumine el área que dice «Cierto» y entonces apriete «Enter». Si la oración es falsa, ilumine el "
             " área que dice «Falso» y entonces apriete «Enter». Oprima la tecla «Enter» para comenzar.",
             "Escoja la respuesta que más le acierte a usted al presente. Ilumine la respuesta que usted escoja "
             "en la pantalla y luego oprima la tecla «Enter». Use la escala de valores siguiente:",
             "Las oraciones de esta sección deben describir su persona o circunstancias. Ilumine el número de "
             "la contestación que usted escoja y que más le acierte: 1, 2, 3 ó 4. Luego oprima la tecla "
             "«Enter».",
             "Las oraciones de esta sección deben contestarse con «Cierto» o «Falso». Si la oración es cierta, "
             "ilumine el área que dice «Cierto» y entonces apriete «Enter». Si la oración es falsa, ilumine el "
             " área que dice «Falso» y entonces apriete «Enter». Oprima la tecla «Enter» para comenzar."},
            "Nota de Presentación",
            "Usted ha terminado esta parte de la prueba. Oprima la tecla «Enter» para seguir.",
            "Usted ha terminado la prueba. Se le agradece su participación.\r\rOprima la tecla «Enter» para "
            "terminar.",
            "Ilumine la respuesta que usted escoja y luego oprima la tecla «Enter».",
            "Oprima las teclas de flechas Hacia Arriba o Hacia Abajo para iluminar su respuesta. Luego oprima "
            "la tecla «Enter». Oprima la tecla «F10» para ver la pregunta anterior."}),
    [](const auto& info) { return info.param.language; });

// Answering through item 89 ends section 1, which shows one note, and brings item 90 together with
// the section 2 instructions.
TEST_F(PresentTest, F10OnItem90ShowsItem89WithoutTheSectionInstructions) {
  std::vector<std::string> again;
  WhenModal("frmPresentQA", [&](QWidget*) {
    AnswerUpTo(90, Pattern);
    ASSERT_TRUE(Question().startsWith("90. "));
    Press(Qt::Key_F10);
    EXPECT_TRUE(Question().startsWith("89. "));
    EXPECT_FALSE(InstructionsShown());
    EXPECT_EQ(FocusName(), "txtQuestion");
    // Going back does not repeat the note. Only answering item 89 again does, and the next line
    // shows this.
    EXPECT_EQ(messages.boxes.size(), 1u);  // the note after item 89, once
    // Answered again, item 89 ends the section once more and section 2 starts again.
    Answer(1);
    EXPECT_EQ(messages.boxes.size(), 2u);
    // Records the instructions that reappear after item 89 is answered again. Only those of
    // section 2 are expected.
    AnswerUpTo(91, Pattern, &again);
    EXPECT_TRUE(Question().startsWith("91. "));
    Press(Qt::Key_F10);  // onto the first item of section 2: its instructions are not shown again
    EXPECT_TRUE(Question().startsWith("90. "));
    EXPECT_FALSE(InstructionsShown());
    // F10 on the first item beeps; F10 during instructions does nothing.
    Press(Qt::Key_F10, Qt::ShiftModifier | Qt::AltModifier);
  });
  // Ends with Shift+Alt+F10 pressed on item 90, so the test is abandoned rather than saved.
  EXPECT_EQ(Present("English"), TestOutcome::Abandoned);
  EXPECT_EQ(again, std::vector<std::string>{"Section 2"});
  // The second box is the repeated section note, not an error.
  EXPECT_EQ(messages.boxes.at(1).title, "Presentation Note");
}

TEST_F(PresentTest, F10OnTheFirstItemBeepsAndDuringInstructionsDoesNothing) {
  WhenModal("frmPresentQA", [&](QWidget*) {
    // Pressed while the general instructions are on screen. It neither leaves them nor beeps.
    Press(Qt::Key_F10);
    EXPECT_TRUE(InstructionsShown());
    EXPECT_EQ(messages.beeps, 0);
    ReadInstructions();
    Press(Qt::Key_F10);
    // Item 1 has no earlier item, so F10 only beeps once and the question stays.
    EXPECT_EQ(messages.beeps, 1);
    EXPECT_TRUE(Question().startsWith("1. "));
    Answer(2);
    Press(Qt::Key_F10);  // back from item 2 to item 1, its answer kept until replaced
    EXPECT_TRUE(Question().startsWith("1. "));
    Answer(1);
    AnswerUpTo(141, Pattern);
  });
  EXPECT_EQ(Present("English"), TestOutcome::Saved);
  // Item 1 was answered 2 and then replaced by 1. Items 2 and 3 follow Pattern (1 and 2), which
  // gives "112".
  EXPECT_EQ(state.Table.Clients[3].Responses.str().substr(0, 3), "112");
}

TEST_F(PresentTest, TwoChoiceItemThenFiveChoiceItem) {
  auto rows = TableRows(state.DatabasePath, "English");
  rows[1].ANSWER = {"Never", "Seldom", "Sometimes", "Often", "Always"};
  rows[1].ChoiceAudio = {"N1", "N2", "N3", "N4", "N5"};
  {
    Database db = Database::Open(state.DatabasePath, true);
    // The scope closes the writable database before the presentation opens its own connection.
    ReplaceQuestionTable(db, "English", rows);
  }
  for (const char* n : {"N1.wav", "N2.wav", "N3.wav", "N4.wav", "N5.wav"}) WriteBytes(Sound("English", n), "RIFF");
  // A choice counts as visible only when both its button and its text label can be seen within the
  // form.
  auto visible = [](int i) {
    return Child<QWidget>(Form(), QStringLiteral("cmdMenuChoice%1").arg(i).toLatin1().constData())
               ->isVisibleTo(Form()) &&
           Child<QWidget>(Form(), QStringLiteral("txtButtonText%1").arg(i).toLatin1().constData())->isVisibleTo(Form());
  };
  WhenModal("frmPresentQA", [&](QWidget*) {
    ReadInstructions();
    EXPECT_TRUE(visible(0) && visible(1));
    EXPECT_FALSE(visible(2) || visible(3) || visible(4));
    Answer(2);
    ASSERT_TRUE(Question().startsWith("2. "));
    // Item 2 shows all five buttons and labels, and item 3 goes back to two.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(visible(i)) << i;
    EXPECT_EQ(Child<QLabel>(Form(), "txtButtonText4")->text(), "Always");
    // Down walks the five choices and stops at the last; Tab past it comes round to the question.
    for (int i = 0; i < 6; ++i) Press(Qt::Key_Down);
    EXPECT_EQ(FocusName(), "cmdMenuChoice4");
    Press(Qt::Key_Tab);
    EXPECT_EQ(FocusName(), "txtQuestion");
    // Five Down presses from the question reach cmdMenuChoice4, the last of the five.
    Answer(5);
    ASSERT_TRUE(Question().startsWith("3. "));
    EXPECT_FALSE(visible(2) || visible(3) || visible(4));
    Press(Qt::Key_F10, Qt::ShiftModifier | Qt::AltModifier);
  });
  EXPECT_EQ(Present("English"), TestOutcome::Abandoned);
  // Arriving on item 3 plays its question sound last, just before the abandon.
  EXPECT_EQ(sound.started.back(), Sound("English", "Q003.wav"));
  // Shows that the fifth choice's own sound, N5.wav, was played while the walk passed it.
  EXPECT_NE(std::find(sound.started.begin(), sound.started.end(), Sound("English", "N5.wav")), sound.started.end());
}

struct AbandonCase {
  const char* name;
  // With atItem 0, nothing is answered and the abandon key is pressed during the general
  // instructions.
  int atItem;  // 0: during the general instructions
};

void PrintTo(const AbandonCase& c, std::ostream* os) { *os << c.name; }

class Abandon : public PresentTest, public ::testing::WithParamInterface<AbandonCase> {};

TEST_P(Abandon, ShiftAltF10LeavesNothingSavedAndCurrentClientOne) {
  WhenModal("frmPresentQA", [&](QWidget*) {
    // AnswerUpTo stops on item atItem, so the abandon happens while that item is on screen.
    if (GetParam().atItem > 0) AnswerUpTo(GetParam().atItem, Pattern);
    Press(Qt::Key_F10, Qt::ShiftModifier | Qt::AltModifier);
  });
  EXPECT_EQ(Present("English"), TestOutcome::Abandoned);
  ExpectNothingSaved();
  // Only a run that has passed item 89 has seen the section note, so any box before that point
  // fails the test.
  EXPECT_TRUE(messages.boxes.empty() || GetParam().atItem > 89);
}

INSTANTIATE_TEST_SUITE_P(When, Abandon,
                         ::testing::Values(AbandonCase{"DuringTheInstructions", 0}, AbandonCase{"MidTest", 95},
                                           AbandonCase{"OnTheLastItem", 140}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PresentTest, SoundsFollowTheFocusInOrder) {
  WhenModal("frmPresentQA", [&](QWidget*) {
    // The general instructions play their sound as soon as the form opens.
    EXPECT_EQ(sound.started, std::vector<std::string>{Sound("English", "Inst0.wav")});
    Press(Qt::Key_Return);
    Press(Qt::Key_Return);
    Press(Qt::Key_Down);  // choice 1
    Press(Qt::Key_Down);  // choice 2
    Press(Qt::Key_Up);    // choice 1
    Press(Qt::Key_Up);    // the question again
    Press(Qt::Key_Tab);   // choice 1
    Press(Qt::Key_Return);
    Press(Qt::Key_Down);
    Press(Qt::Key_F10, Qt::ShiftModifier | Qt::AltModifier);
  });
  Present("English");
  std::vector<std::string> expected;
  // The trace follows the keys: the two Enters give Inst1 and then Q001. Down, Down, Up and Up
  // give True, False, True and Q001. Tab gives True, Enter answers it to reach Q002, and a last
  // Down gives True.
  for (const char* n : {"Inst0.wav", "Inst1.wav", "Q001.wav", "True.wav", "False.wav", "True.wav", "Q001.wav",
                        "True.wav", "Q002.wav", "True.wav"})
    expected.push_back(Sound("English", n));
  EXPECT_EQ(sound.started, expected);
  // Each sound stops the one before; the last is stopped when the test is left.
  EXPECT_GE(sound.stops, static_cast<int>(expected.size()));
  EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(PresentTest, MissingSoundFileIsSkippedAndAPlayerErrorIsShownOnce) {
  // Q001.wav no longer exists, so reaching item 1's question plays nothing and shows no error.
  std::filesystem::remove(Sound("English", "Q001.wav"));
  // The player fails on False.wav. That call shows the error box and is not logged in
  // sound.started.
  sound.failing.insert(Sound("English", "False.wav"));
  WhenModal("frmPresentQA", [&](QWidget*) {
    ReadInstructions();
    Press(Qt::Key_Down);
    Press(Qt::Key_Down);  // False.wav fails
    EXPECT_EQ(messages.boxes.size(), 1u);
    // Enter on the second choice still records the answer, so the test goes on to item 2 after the
    // sound error.
    Press(Qt::Key_Return);  // the test goes on
    EXPECT_TRUE(Question().startsWith("2. "));
    Press(Qt::Key_F10, Qt::ShiftModifier | Qt::AltModifier);
  });
  Present("English");
  EXPECT_EQ(sound.started, (std::vector<std::string>{Sound("English", "Inst0.wav"), Sound("English", "Inst1.wav"),
                                                     Sound("English", "True.wav"), Sound("English", "Q002.wav")}));
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_TRUE(testing::BoxShown(messages, 0, "Sound Error",
                                "Error 263:The specified device is not open or is not recognized", MsgIcon::Critical));
}

TEST_F(PresentTest, MachineWithoutSoundTakesTheTestSilently) {
  // With no usable sound device, no sound is started or stopped and the help line leaves out the
  // hint about hearing the question again.
  sound.usable = false;
  WhenModal("frmPresentQA", [&](QWidget*) {
    ReadInstructions();
    Press(Qt::Key_Down);
    EXPECT_EQ(Help(), "Press Enter to select this answer.");
    Press(Qt::Key_Up);
    AnswerUpTo(141, Pattern);
  });
  EXPECT_EQ(Present("English"), TestOutcome::Saved);
  EXPECT_TRUE(sound.started.empty());
  EXPECT_EQ(sound.stops, 0);
  EXPECT_EQ(messages.boxes.size(), 4u);  // the notes only
}

TEST_F(PresentTest, AnswersKeptWhileTheDiskIsWriteProtectedAndSavedWhenItIsNot) {
  WhenModal("frmPresentQA", [&](QWidget*) {
    // Stops on item 140, having already shown the three section notes.
    AnswerUpTo(140, Pattern);
    medium.writeProtected = true;
    // "Data disk write protected!": Cancel; the answers are not lost: the disk is made writable
    // and OK saves them.
    messages.answers = {MsgResult::Ok, MsgResult::Cancel, MsgResult::Ok};
    messages.onShow = [this](const ScriptedMessages::Box& box) {
      // The disk becomes writable only when the retry prompt appears, so the OK on that prompt is
      // what saves the answers.
      if (box.text.starts_with("The client's answers are not saved yet.")) medium.writeProtected = false;
    };
    Answer(1);
  });
  EXPECT_EQ(Present("English"), TestOutcome::Saved);
  // The count is three section notes, the final note, the disk error and the retry prompt.
  ASSERT_EQ(messages.boxes.size(), 6u);
  EXPECT_EQ(messages.boxes[4].title, "Data Disk Error");
  EXPECT_EQ(messages.boxes[5].text,
            "The client's answers are not saved yet.\rPut the data disk back and press OK to "
            "save them, or Cancel to give them up.");
  ClientTable onDisk;
  ReadClients(onDisk, state.Location.DataFile);
  EXPECT_EQ(onDisk.ClientCount, 3);
}

TEST_F(PresentTest, TableWithoutItemsLetsTheNewClientGo) {
  // An empty row list shows the error and returns before any form opens, so WhenModal is not
  // needed.
  EXPECT_EQ(screens.PresentQA(nullptr, "English", {}), TestOutcome::NotGiven);
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_TRUE(testing::BoxShown(messages, 0, "", "CX_32.mdb: the table English holds no items.", MsgIcon::Critical));
  ExpectNothingSaved();
}

}  // namespace
}  // namespace calyxen

namespace calyxen {
namespace {

// Escape, the window's close request and unrelated letters are ignored both during the
// instructions and on the question. Only Shift+Alt+F10 ends the test.
TEST_F(PresentTest, EscAndTheWindowsCloseButtonDoNotEndTheTest) {
  WhenModal("frmPresentQA", [&](QWidget* form) {
    Press(Qt::Key_Escape);
    form->close();
    // close() is refused, so the form stays up and the script can go on.
    EXPECT_TRUE(form->isVisible());
    ReadInstructions();
    Press(Qt::Key_Escape);
    Press(Qt::Key_A);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(FocusName(), "txtQuestion");
    EXPECT_TRUE(Question().startsWith("1. "));
    Press(Qt::Key_F10, Qt::ShiftModifier | Qt::AltModifier);
  });
  EXPECT_EQ(Present("English"), TestOutcome::Abandoned);
  ExpectNothingSaved();
}

}  // namespace
}  // namespace calyxen
