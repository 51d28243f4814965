#pragma once
// The on-screen test's course through the items, apart from any screen: the general
// instructions, each section's instructions at its first item, one answer per item, F10 back one
// item without starting its section again, the section-end and final notes, and the response
// string at the end. The question rows and the sound file names are read once when the
// presentation opens; every step afterwards works in memory.
#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "inventory/database.h"
#include "inventory/questions.h"
#include "inventory/test_layout.h"

namespace calyxen {

// One item as the screen shows it.
struct PresentedItem {
  int ID = 0;
  std::string question;                                             // "ID. TestQuestion"
  std::optional<std::string> questionSound;                         // "Q001.wav"; none: nothing to play
  std::array<std::optional<std::string>, kMaxChoices> choiceText;   // none: the choice is hidden
  std::array<std::optional<std::string>, kMaxChoices> choiceSound;  // for the choices shown
};
PresentedItem PresentItem(const QuestionRow& row);

// Every row of the language's table, read once in stored order. Throws FileError (3078 for a
// table that does not exist).
std::vector<QuestionRow> ReadPresentationRows(Database& db, std::string_view language);

// The sound files of one presentation: the language's sound folder listed once. File names match
// without regard to letter case (an exact match wins), so recordings copied from another system
// play; only files directly inside that folder are ever found.
class SoundCatalog {
 public:
  SoundCatalog() = default;  // no sounds at all
  SoundCatalog(std::string folder, std::vector<std::string> fileNames);
  // Lists SoundFolder(SoundPath, language); a missing folder or an unsafe language gives none.
  static SoundCatalog Read(std::string_view SoundPath, std::string_view language);

  // The full path of a sound file name ("Inst0.wav", "Q001.wav"), or none when the folder holds
  // no such file.
  std::optional<std::string> Find(const std::optional<std::string>& fileName) const;
  std::size_t size() const { return names_.size(); }

 private:
  std::string folder_;
  std::vector<std::string> names_;
};

enum class PresentationNote {
  None,
  SectionEnd,  // "You have completed this part of the test. ..."
  TestEnd,     // "You have completed the test. ..."
};

// What the screen does after an event, in this order: beep when refused; show the note; close
// the instructions, or show instruction text `instructions` (and play its sound) over the item;
// show the new item; finish the test.
struct PresentationStep {
  bool refused = false;            // F10 that cannot go back: beep, nothing else changes
  PresentationNote note = PresentationNote::None;
  bool instructionsClosed = false; // the instructions give way to the item: its question gets the focus
  int instructions = -1;           // instruction text 0..4 to show, -1 none
  bool newItem = false;            // Item() is a different item now
  int answer = 0;                  // with newItem: the answer given before to that item (1..5), 0 none;
                                   // after F10 or a resume the screen lights that choice
  bool finished = false;           // the test is complete: Responses() is the client's
};

class Presentation {
 public:
  explicit Presentation(const std::vector<QuestionRow>& rows,
                        const SectionBoundsTable& SectionBounds = kStandardSectionBounds);

  // The presentation opens: item 1 prepared behind the general instructions.
  PresentationStep Start();
  // The presentation opens with the answers of an interrupted test (an answer to a choice its
  // item does not show is dropped) and goes on at the first item without one, behind its
  // section's instructions; with no answers it is Start(). When every item has an answer the
  // test is finished at once (the final note, then the save). F10 goes back into these answers.
  PresentationStep Resume(const AnswerTable& answers);
  // Called with item and code each time an answer is chosen, to journal it.
  void RecordAnswersTo(std::function<void(int item, int code)> recorder) { recorder_ = std::move(recorder); }
  // Enter or Tab on the instructions: section 1's follow the general ones, otherwise the item.
  PresentationStep InstructionsRead();
  // Choice k (1..5) of the item on screen. A choice the item does not show is ignored.
  PresentationStep Choose(int k);
  // F10: the previous item again, its earlier answer kept until a new one replaces it, and its
  // section not started again. Refused on the first item; ignored while instructions show.
  PresentationStep GoBack();

  const PresentedItem& Item() const;
  int QuestionNumber() const { return QuestionNumber_; }
  int Instructions() const { return instructions_; }  // text on screen, -1 none
  bool GeneralInstructionsShown() const { return GeneralInstructionsShown_; }
  bool Finished() const { return finished_; }
  const AnswerTable& Answers() const { return Answers_; }
  // The 140-character response string of the answers so far.
  std::string Responses() const { return BuildResponseString(Answers_); }
  std::size_t ItemCount() const { return items_.size(); }

 private:
  PresentationStep GetNextQuestion();
  // Puts row `row` on screen; its section starts unless the client is going back to it.
  PresentationStep ShowRow(std::size_t row, bool GoingBack);

  std::vector<PresentedItem> items_;
  SectionBoundsTable SectionBounds_;
  AnswerTable Answers_{};
  std::size_t row_ = 0;  // the item on screen, as a position in the table's rows
  int QuestionNumber_ = 0;
  bool FirstQuestion_ = true;
  bool GeneralInstructionsShown_ = false;
  int instructions_ = -1;
  bool finished_ = false;
  std::function<void(int item, int code)> recorder_;
};

}  // namespace calyxen
