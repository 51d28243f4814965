/*
 * Turns question rows into items ready for the screen, finds their sound files in the language's
 * folder, and steps a test through them. A Presentation keeps the items, the row on screen, the
 * question number, the instruction text showing and the answers indexed by item ID. Start or
 * Resume begins; InstructionsRead, Choose and GoBack then each return a PresentationStep for the
 * screen. ShowRow is where the row on screen changes and a section's instructions begin, and
 * GetNextQuestion decides when the test is over; while instructions show or after the end, Choose
 * and GoBack do nothing.
 */
#include "inventory/presentation.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "store/site_files.h"

namespace calyxen {
namespace {

// Only A–Z are folded, so bytes of any other letter, such as accented UTF-8, must match exactly.
bool SameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

}  // namespace

PresentedItem PresentItem(const QuestionRow& row) {
  PresentedItem item;
  item.ID = row.ID;
  // A Null question still gets its number, e.g. "7. " for ID 7.
  item.question = std::to_string(row.ID) + ". " + row.TestQuestion.value_or("");
  item.questionSound = SoundFileName(row.QuestionAudio);
  for (int k = 1; k <= kMaxChoices; ++k) {
    const auto i = static_cast<std::size_t>(k - 1);
    // A skipped choice keeps empty optionals, which hide it and make Choose ignore it.
    if (!ChoicePresent(row, k)) continue;
    item.choiceText[i] = row.ANSWER[i].value_or("");
    item.choiceSound[i] = SoundFileName(row.ChoiceAudio[i]);
  }
  return item;
}

std::vector<QuestionRow> ReadPresentationRows(Database& db, std::string_view language) {
  Recordset rs = OpenPresentation(db, language);
  std::vector<QuestionRow> rows;
  // The row set already holds every row, so its count sizes the vector; reading runs from the
  // first row to EOF.
  rows.reserve(static_cast<std::size_t>(rs.RecordCount()));
  for (; !rs.IsEOF(); rs.MoveNext()) rows.push_back(ReadQuestionRow(rs));
  rs.Close();
  return rows;
}

// ---- Sounds ---------------------------------------------------------------------------------------

SoundCatalog::SoundCatalog(std::string folder, std::vector<std::string> fileNames)
    : folder_(std::move(folder)), names_(std::move(fileNames)) {}

SoundCatalog SoundCatalog::Read(std::string_view SoundPath, std::string_view language) {
  // The empty catalog makes every later Find return none.
  if (language.empty() || !IsSafeSoundName(language)) return {};
  const std::string folder = SoundFolder(SoundPath, language);
  std::vector<std::string> names;
  std::error_code ec;
  // Error-code overloads: a missing or unreadable folder ends the listing with what was found so
  // far instead of throwing; an entry whose type cannot be read is skipped.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code kind;
    if (it->is_regular_file(kind)) names.push_back(it->path().filename().string());
  }
  return SoundCatalog(folder, std::move(names));
}

std::optional<std::string> SoundCatalog::Find(const std::optional<std::string>& fileName) const {
  if (!fileName || fileName->empty() || !IsSafeSoundName(*fileName)) return std::nullopt;
  const std::string* match = nullptr;
  for (const auto& name : names_) {
    // An exact name returns at once; otherwise the first case-blind match in listing order is
    // used, e.g. with "q001.WAV" listed, asking for "Q001.wav" finds it.
    if (name == *fileName) return folder_ + name;
    if (!match && SameLetters(name, *fileName)) match = &name;
  }
  if (match) return folder_ + *match;
  return std::nullopt;
}

// ---- The course through the items -------------------------------------------------------------

Presentation::Presentation(const std::vector<QuestionRow>& rows, const SectionBoundsTable& SectionBounds)
    : SectionBounds_(SectionBounds) {
  items_.reserve(rows.size());
  for (const auto& row : rows) items_.push_back(PresentItem(row));
}

const PresentedItem& Presentation::Item() const {
  static const PresentedItem kNone;
  // With no rows, a static empty item: ID 0, no choices.
  return row_ < items_.size() ? items_[row_] : kNone;
}

PresentationStep Presentation::Start() {
  // Any section instructions ShowRow set for row 0 are replaced by the general ones (0);
  // InstructionsRead then brings section 1's.
  PresentationStep step = GetNextQuestion();
  GeneralInstructionsShown_ = true;
  instructions_ = 0;
  step.instructions = 0;
  return step;
}

PresentationStep Presentation::Resume(const AnswerTable& answers) {
  // Only before any start; a second call or an empty table returns an empty step.
  if (!FirstQuestion_ || items_.empty()) return {};
  for (const auto& item : items_) {
    if (item.ID < 1 || item.ID > kItemCount) continue;
    const int code = answers[static_cast<std::size_t>(item.ID)];
    if (code >= 1 && code <= kMaxChoices && item.choiceText[static_cast<std::size_t>(code - 1)])
      Answers_[static_cast<std::size_t>(item.ID)] = static_cast<std::int16_t>(code);
  }
  auto answered = [this](const PresentedItem& item) {
    return item.ID >= 1 && item.ID <= kItemCount && Answers_[static_cast<std::size_t>(item.ID)] != 0;
  };
  // Items past 140 are never shown, as in a test taken without a break.
  std::size_t last = 0;
  while (last + 1 < items_.size() && items_[last + 1].ID <= kItemCount) ++last;
  // The first row up to `last` whose item has no answer, e.g. answers for items 1..57 give row 57,
  // item 58.
  std::size_t row = 0;
  while (row <= last && answered(items_[row])) ++row;
  // Start keeps Answers_, so answers to later items stay.
  if (row == 0) return Start();
  FirstQuestion_ = false;
  if (row > last) {
    // Interrupted after the last answer, before the save.
    row_ = last;
    QuestionNumber_ = items_[last].ID;
    finished_ = true;
    PresentationStep step;
    step.note = PresentationNote::TestEnd;
    step.finished = true;
    return step;
  }
  // GoingBack true keeps ShowRow from choosing instructions; the section's are set just below
  // instead.
  PresentationStep step = ShowRow(row, true);
  // The section's instructions again, so the client is reminded how its items are answered.
  if (const int section = SectionOfItem(QuestionNumber_, SectionBounds_); section > 0) {
    instructions_ = section;
    step.instructions = section;
  }
  return step;
}

PresentationStep Presentation::InstructionsRead() {
  PresentationStep step;
  if (instructions_ < 0 || finished_) return step;
  if (GeneralInstructionsShown_) {
    // Section 1's instructions follow the general ones.
    GeneralInstructionsShown_ = false;
    instructions_ = 1;
    step.instructions = 1;
    return step;
  }
  // -1 frees Choose and GoBack.
  instructions_ = -1;
  step.instructionsClosed = true;
  return step;
}

PresentationStep Presentation::Choose(int k) {
  if (finished_ || instructions_ >= 0 || items_.empty() || k < 1 || k > kMaxChoices) return {};
  const PresentedItem& item = Item();
  if (!item.choiceText[static_cast<std::size_t>(k - 1)]) return {};
  // Rows with an ID outside 1..kItemCount record nothing but still advance.
  if (item.ID >= 1 && item.ID <= kItemCount) {
    Answers_[static_cast<std::size_t>(item.ID)] = static_cast<std::int16_t>(k);
    if (recorder_) recorder_(item.ID, k);
  }

  PresentationNote note = PresentationNote::None;
  // Section s ends at SectionBounds_[s], matching ShowRow's start at the bound plus one; the last
  // section gives no SectionEnd.
  for (int s = 1; s < kSectionCount; ++s)
    if (item.ID == SectionBounds_[static_cast<std::size_t>(s)]) note = PresentationNote::SectionEnd;
  PresentationStep step = GetNextQuestion();
  // After the last item, or the last row of a table that stops short of it, the test is over.
  if (step.finished) note = PresentationNote::TestEnd;
  step.note = note;
  return step;
}

PresentationStep Presentation::GetNextQuestion() {
  if (FirstQuestion_) {
    FirstQuestion_ = false;
    QuestionNumber_ = 1;
    if (items_.empty()) return {};
    return ShowRow(0, false);
  }
  // Nothing past the last row is ever read.
  if (QuestionNumber_ + 1 > kItemCount || row_ + 1 >= items_.size()) {
    finished_ = true;
    PresentationStep step;
    step.finished = true;
    return step;
  }
  return ShowRow(row_ + 1, false);
}

PresentationStep Presentation::ShowRow(std::size_t row, bool GoingBack) {
  row_ = row;
  PresentationStep step;
  step.newItem = true;
  // Row 0 counts as question 1 whatever its ID.
  QuestionNumber_ = row == 0 ? 1 : items_[row].ID;
  if (items_[row].ID >= 1 && items_[row].ID <= kItemCount) step.answer = Answers_[static_cast<std::size_t>(items_[row].ID)];
  if (!GoingBack) {
    // A section's instructions come before its first item (section 1's after the general ones).
    for (int s = 2; s <= kSectionCount; ++s)
      if (QuestionNumber_ == SectionBounds_[static_cast<std::size_t>(s - 1)] + 1) {
        instructions_ = s;
        step.instructions = s;
      }
  }
  return step;
}

PresentationStep Presentation::GoBack() {
  PresentationStep step;
  if (finished_ || instructions_ >= 0 || items_.empty()) return step;
  // Refused on the first row, or on item 1 wherever it sits.
  if (row_ == 0 || Item().ID == 1) {
    step.refused = true;
    return step;
  }
  // The previous item's section instructions are not shown again; its earlier answer comes back in
  // step.answer.
  return ShowRow(row_ - 1, true);
}

}  // namespace calyxen
