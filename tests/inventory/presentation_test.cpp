/*
 * Checks Presentation, which walks a test of kItemCount items through general instructions,
 * section instructions, items and notes. Each call (Start, InstructionsRead, Choose, GoBack,
 * Resume) returns a PresentationStep, and Describe turns it into one line so a whole run compares
 * as a string. Drive replays short scripts of those calls, and parameterised cases cover going
 * back with F10 and resuming from a saved answer table. Further tests cover the answer callback,
 * choices an item lacks, tables shorter or longer than the test, and how items and sound files are
 * found.
 */
#include "inventory/presentation.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "presentation_support.h"
#include "test_support.h"

namespace calyxen {
namespace {

using testing::Describe;
using testing::Rows;
using testing::TempDir;
using testing::WriteBytes;

// Runs events: "S" start, "I" instructions read, "1".."5" a choice, "B" F10, "A" answers the item
// on screen with choice 1 and reads any instructions that follow, "A90" does so up to item 90.
// Returns each step's description, joined by " | ".
std::string Drive(Presentation& p, const std::string& script) {
  std::string log;
  // first keeps a leading separator off the first step, so every later step is joined with " | "
  // even when its description is empty.
  bool first = true;
  auto note = [&](const PresentationStep& s) {
    log += (first ? "" : " | ") + Describe(p, s);
    first = false;
  };
  std::size_t i = 0;
  while (i < script.size()) {
    const char c = script[i++];
    // Spaces only separate events; any other character not matched below is skipped as well.
    if (c == ' ') continue;
    if (c == 'S') note(p.Start());
    if (c == 'I') note(p.InstructionsRead());
    if (c == 'B') note(p.GoBack());
    if (c >= '1' && c <= '5') note(p.Choose(c - '0'));
    // A reads the number after it, then answers each item with choice 1 until that item is shown,
    // closing any instructions on the way. None of these steps are logged.
    if (c == 'A') {
      std::size_t end = i;
      while (end < script.size() && std::isdigit(static_cast<unsigned char>(script[end]))) ++end;
      const int upTo = std::stoi(script.substr(i, end - i));
      i = end;
      // The Finished check stops the loop when the target lies past the last row.
      while (!p.Finished() && p.Item().ID < upTo) {
        if (p.Instructions() >= 0) p.InstructionsRead();
        p.Choose(1);
      }
      while (p.Instructions() >= 0) p.InstructionsRead();
    }
  }
  return log;
}

TEST(Presentation, WholeTestShowsEachSectionsInstructionsAndNotesInTurn) {
  Presentation p(Rows());
  // Start shows general instructions 0 with item 1 behind them. Reading them opens section 1's
  // instructions, and reading those closes the panel.
  EXPECT_EQ(Drive(p, "S I I"), "instr:0 item:1 | instr:1 | closed");
  EXPECT_EQ(p.QuestionNumber(), 1);
  std::vector<std::string> events;
  std::string expected;
  for (int item = 1; item <= kItemCount; ++item) {
    ASSERT_EQ(p.Item().ID, item);
    EXPECT_EQ(p.Item().question, std::to_string(item) + ". Question " + std::to_string(item));
    // The choice cycles through the choices the item shows. Item 90, in a four-choice section,
    // gets 1 + 90 % 4 = 3; item 1 gets 1 + 1 % 2 = 2.
    const int choice = 1 + item % (SectionOfItem(item) == 2 || SectionOfItem(item) == 3 ? 4 : 2);
    const std::string d = Describe(p, p.Choose(choice));
    // Plain moves to the next item are dropped, so events keeps only the section ends and the end
    // of the test.
    if (d != "item:" + std::to_string(item + 1)) events.push_back(std::to_string(item) + ": " + d);
    if (p.Instructions() >= 0) {
      EXPECT_EQ(Describe(p, p.InstructionsRead()), "closed");
    }
    // Responses holds one digit per item, in item order: the code chosen for it.
    expected += static_cast<char>('0' + choice);
  }
  EXPECT_EQ(events, (std::vector<std::string>{"89: note:section instr:2 item:90", "112: note:section instr:3 item:113",
                                              "127: note:section instr:4 item:128", "140: note:end finished"}));
  EXPECT_TRUE(p.Finished());
  EXPECT_EQ(p.Responses(), expected);
  // Nothing moves once the test is over.
  EXPECT_EQ(Drive(p, "1 B I"), " |  | ");
}

// One F10 case. The part of script before '|' runs unlogged, the rest is logged and compared with
// log, and itemAfter is the item shown at the end.
struct BackCase {
  const char* name;
  const char* script;
  const char* log;  // of the events after the script's "|"
  int itemAfter;
};

// Makes gtest print a case by its name instead of by its bytes.
void PrintTo(const BackCase& c, std::ostream* os) { *os << c.name; }

class PresentationBack : public ::testing::TestWithParam<BackCase> {};

TEST_P(PresentationBack, F10) {
  const BackCase& c = GetParam();
  Presentation p(Rows());
  const std::string script = c.script;
  const auto bar = script.find('|');
  Drive(p, script.substr(0, bar));
  EXPECT_EQ(Drive(p, script.substr(bar + 1)), c.log);
  EXPECT_EQ(p.Item().ID, c.itemAfter);
}

// F10 beeps only on item 1 and does nothing while any instructions are open. Otherwise it shows
// the previous item with its earlier answer and replays no section instructions, though answering
// item 89 again ends its section again.
INSTANTIATE_TEST_SUITE_P(
    Cases, PresentationBack,
    ::testing::Values(
        BackCase{"OnItem1Beeps", "S I I | B", "beep", 1},
        BackCase{"OnItem2GoesToItem1WithItsAnswer", "S I I 2 | B", "item:1 answer:2", 1},
        BackCase{"DuringGeneralInstructionsDoesNothing", "S | B I", " | instr:1", 1},
        BackCase{"DuringSectionInstructionsDoesNothing", "S I I A89 1 | B", "", 90},
        BackCase{"OverTheSection2StartShowsItem89WithoutInstructions", "S I I A90 | B", "item:89 answer:1", 89},
        BackCase{"BackOntoTheFirstItemOfSection2DoesNotStartItAgain", "S I I A91 | B", "item:90 answer:1", 90},
        BackCase{"Item89AnsweredAgainEndsTheSectionAgain", "S I I A90 B | 2 I",
                 "note:section instr:2 item:90 | closed", 90},
        // Forward again over an item answered before shows that answer too.
        BackCase{"TwiceBackThenForwardWithinASection", "S I I A50 | B B 2 1",
                 "item:49 answer:1 | item:48 answer:1 | item:49 answer:1 | item:50", 50},
        BackCase{"OverTheSection4StartAndOnInto127", "S I I A128 | B B", "item:127 answer:1 | item:126 answer:1",
                 126}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Presentation, AnItemGoneBackToKeepsItsAnswerUntilANewOneReplacesIt) {
  Presentation p(Rows());
  Drive(p, "S I I A5 2 B");
  EXPECT_EQ(p.Item().ID, 5);
  // Answers is indexed by item number; going back left item 5's answer 2 in place.
  EXPECT_EQ(p.Answers()[5], 2);
  // A new choice replaces that answer and moves on to item 6.
  Drive(p, "1");
  EXPECT_EQ(p.Answers()[5], 1);
  EXPECT_EQ(p.Item().ID, 6);
}

// One resume case: items 1 to answered carry answer 1. The resume step is logged first, then the
// events of `then`.
struct ResumeCase {
  const char* name;
  int answered;       // items 1..answered carry answer 1
  const char* log;    // of the resume, then " || " and the events of `then`
  const char* then;
};

void PrintTo(const ResumeCase& c, std::ostream* os) { *os << c.name; }

class PresentationResume : public ::testing::TestWithParam<ResumeCase> {};

TEST_P(PresentationResume, GoesOnAtTheFirstItemWithoutAnAnswerBehindItsSectionsInstructions) {
  const ResumeCase& c = GetParam();
  // answers[i] belongs to item i, so index 0 is unused, and 0 means the item has no answer.
  AnswerTable answers{};
  for (int i = 1; i <= c.answered; ++i) answers[static_cast<std::size_t>(i)] = 1;
  Presentation p(Rows());
  const std::string log = Describe(p, p.Resume(answers));
  EXPECT_EQ(log + " || " + Drive(p, c.then), c.log);
  // Only items below 89 are checked, because cases that go back and answer item 89 again change
  // its answer.
  for (int i = 1; i <= c.answered && i < 89; ++i) ASSERT_EQ(p.Answers()[static_cast<std::size_t>(i)], 1) << i;
}

// Resume opens at the first unanswered item, behind its section's instructions. It shows the
// general instructions only when nothing is answered and goes straight to the end note when every
// item has an answer.
INSTANTIATE_TEST_SUITE_P(
    Cases, PresentationResume,
    ::testing::Values(
        ResumeCase{"NothingAnsweredStartsAfresh", 0, "instr:0 item:1 || instr:1 | closed", "I I"},
        ResumeCase{"WithinSection1", 49, "instr:1 item:50 || closed | item:49 answer:1", "I B"},
        ResumeCase{"AtTheLastItemOfSection1", 88, "instr:1 item:89 || closed | note:section instr:2 item:90", "I 2"},
        // F10 reaches the answers resumed; answering item 89 again ends its section again.
        ResumeCase{"AtTheStartOfSection2", 89, "instr:2 item:90 || closed | item:89 answer:1 | note:section instr:2 item:90",
                   "I B 2"},
        ResumeCase{"AtTheLastItem", 139, "instr:4 item:140 || closed | note:end finished", "I 1"},
        // Interrupted after the last answer, before the save: straight to the end, nothing moves.
        ResumeCase{"EveryItemAnswered", 140, "note:end finished ||  |  | ", "B 1 I"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Presentation, ResumeDropsAnswersTheItemsCannotTakeAndStopsWhereTheTableDoes) {
  AnswerTable answers{};
  for (int i = 1; i <= 10; ++i) answers[static_cast<std::size_t>(i)] = 2;
  answers[5] = 4;  // item 5 shows two choices
  Presentation p(Rows());
  // Item 5's answer 4 is more than its two choices, so it is dropped. Resuming stops at item 5
  // even though items 6 to 10 are answered, and item 6 keeps its 2.
  EXPECT_EQ(Describe(p, p.Resume(answers)), "instr:1 item:5");
  EXPECT_EQ(p.Answers()[5], 0);
  EXPECT_EQ(p.Answers()[6], 2);

  // A table that stops at item 100 is finished once its rows are answered.
  for (int i = 1; i <= 100; ++i) answers[static_cast<std::size_t>(i)] = 1;
  // With only 100 rows, answering all of them finishes the test, and Responses fills the 40 items
  // past the table with '0'.
  Presentation shortTable(Rows(100));
  EXPECT_EQ(Describe(shortTable, shortTable.Resume(answers)), "note:end finished");
  EXPECT_EQ(shortTable.Responses(), std::string(100, '1') + std::string(40, '0'));

  // Only before the presentation has opened.
  Presentation started(Rows());
  started.Start();
  // Resume on a presentation already started returns an empty step and loads no answers.
  EXPECT_EQ(Describe(started, started.Resume(answers)), "");
  EXPECT_EQ(started.Answers()[1], 0);
}

TEST(Presentation, EveryAnswerChosenIsRecordedInTurnF10AndTheNewAnswerIncluded) {
  Presentation p(Rows());
  std::vector<std::pair<int, int>> recorded;
  // The callback gets the item and code of each accepted choice, including choices made again
  // after F10. Choice 5 on two-choice item 2 records nothing.
  p.RecordAnswersTo([&](int item, int code) { recorded.emplace_back(item, code); });
  Drive(p, "S I I 1 2 B 2 B 5 1");
  EXPECT_EQ(recorded, (std::vector<std::pair<int, int>>{{1, 1}, {2, 2}, {2, 2}, {2, 1}}));
}

TEST(Presentation, ChoiceTheItemDoesNotShowIsIgnored) {
  Presentation p(Rows());
  Drive(p, "S I I");
  // Item 1 shows two choices, so 3 and 5 give empty steps and leave it unanswered.
  EXPECT_EQ(Drive(p, "3 5"), " | ");
  EXPECT_EQ(p.Item().ID, 1);
  EXPECT_EQ(p.Answers()[1], 0);
  // Item 90 has four choices; choice 4 is taken, 5 is not.
  Drive(p, "A90 5");
  EXPECT_EQ(p.Item().ID, 90);
  Drive(p, "4");
  EXPECT_EQ(p.Answers()[90], 4);
}

TEST(Presentation, TableStoppingShortEndsAtItsLastRowAndReadsNoFurther) {
  Presentation p(Rows(100));
  Drive(p, "S I I A100");
  ASSERT_EQ(p.Item().ID, 100);
  // Answering the table's last row ends the test, just as item 140 would.
  EXPECT_EQ(Drive(p, "2"), "note:end finished");
  // Positions 95 to 99 hold items 96 to 100: the four 1s from A100, then the 2. The 40 items past
  // the table stay '0'.
  EXPECT_EQ(p.Responses().substr(95), "11112" + std::string(40, '0'));
}

TEST(Presentation, RowsPastItem140AreNeverShown) {
  auto rows = Rows();
  // Answering item 140 ends the test, so the extra row numbered 141 is never shown and Responses
  // stays 140 long.
  rows.push_back(rows.back());
  rows.back().ID = 141;
  Presentation p(rows);
  Drive(p, "S I I A140");
  EXPECT_EQ(Drive(p, "1"), "note:end finished");
  EXPECT_EQ(p.Responses().size(), 140u);
}

TEST(Presentation, ItemShowsItsNumberTextAndOnlyTheChoicesItHas) {
  QuestionRow r;
  r.ID = 7;
  r.TestQuestion = "I sleep well.";
  r.QuestionAudio = "  Q007 ";
  r.ANSWER = {"Yes", "No", std::nullopt, "", "Maybe"};
  r.ChoiceAudio = {"Yes", std::nullopt, "C3", "C4", " C5"};
  // The question is prefixed with its number, and an empty choice text counts as absent. A sound
  // name is trimmed and given ".wav", and a choice gets a sound only when both its text and its
  // sound name are present.
  const PresentedItem item = PresentItem(r);
  EXPECT_EQ(item.question, "7. I sleep well.");
  EXPECT_EQ(item.questionSound, "Q007.wav");
  EXPECT_EQ(item.choiceText, (std::array<std::optional<std::string>, 5>{"Yes", "No", std::nullopt, std::nullopt, "Maybe"}));
  EXPECT_EQ(item.choiceSound,
            (std::array<std::optional<std::string>, 5>{"Yes.wav", std::nullopt, std::nullopt, std::nullopt, "C5.wav"}));
  // A sound name that climbs out of the folder yields no sound.
  r.QuestionAudio = "../../etc/passwd";
  EXPECT_EQ(PresentItem(r).questionSound, std::nullopt);
}

TEST(SoundCatalog, FindsFilesOnlyInsideTheLanguageFolder) {
  TempDir dir;
  // The folder holds a subfolder, two files whose names differ only in case, and a file one level
  // up beside it.
  const std::string folder = dir / "CXTest/sound/English";
  std::filesystem::create_directories(folder + "/sub");
  for (const char* f : {"Inst0.wav", "q001.WAV", "Q002.wav", "q002.wav", "sub/Q003.wav"}) WriteBytes(folder + "/" + f, "RIFF");
  WriteBytes(dir / "CXTest/sound/Q004.wav", "RIFF");
  // Find returns the full path of a file lying directly in the language folder. Letter case is
  // ignored unless an exact match exists. Names in subfolders, names with "..", files beside the
  // folder, and missing or empty names find nothing.
  const SoundCatalog c = SoundCatalog::Read(dir.path(), "English");
  struct Case {
    std::optional<std::string> name;
    std::optional<std::string> found;
  };
  for (const Case& k : std::vector<Case>{
           {"Inst0.wav", "Inst0.wav"},
           {"Q001.wav", "q001.WAV"},     // letter case aside
           {"q002.wav", "q002.wav"},     // an exact match wins
           {"Q002.wav", "Q002.wav"},
           {"Q003.wav", std::nullopt},   // in a subfolder
           {"sub/Q003.wav", std::nullopt},
           {"../Q004.wav", std::nullopt},  // beside the language folder
           {"Q004.wav", std::nullopt},
           {"Inst1.wav", std::nullopt},
           {std::nullopt, std::nullopt},
           {"", std::nullopt}}) {
    const auto expected = k.found ? std::optional<std::string>(folder + "/" + *k.found) : std::nullopt;
    EXPECT_EQ(c.Find(k.name), expected) << k.name.value_or("(none)");
  }
  // A language with no folder, or a language name that climbs out of the sound folder, gives an
  // empty catalog.
  EXPECT_EQ(SoundCatalog::Read(dir.path(), "Spanish").size(), 0u);
  EXPECT_EQ(SoundCatalog::Read(dir.path(), "../English").size(), 0u);
}

}  // namespace
}  // namespace calyxen
