/*
 * Turns answer-sheet rows into per-item code limits and runs double entry as a small state machine
 * over VerifySession. StartVerify pads the stored answers and queues all 140 items. Each VerifyKey
 * checks a digit against the limits, writes it into `keyed` and advances `position`. When the
 * first pass ends, the queue is replaced by the items that disagree with the stored string, and
 * those are keyed again over the same `keyed` text.
 */
#include "inventory/verification.h"

#include <algorithm>

#include "inventory/questions.h"

namespace calyxen {
namespace {

bool ValidItem(int item) { return item >= 1 && item <= kItemCount; }

char CharAt(std::string_view s, int item) {
  const auto i = static_cast<std::size_t>(item - 1);
  // Past the end of a short string an item reads as a blank, which never equals a keyed digit, so
  // DifferingItems reports that item.
  return i < s.size() ? s[i] : ' ';
}

}  // namespace

int StandardAnswerType(int item, const SectionBoundsTable& SectionBounds) {
  switch (SectionOfItem(item, SectionBounds)) {
    case 1: return 0;
    case 2: return 3;
    case 3: return 2;
    // Section 4 lands here, and so does an item outside every section (SectionOfItem gives 0);
    // both count as true/false.
    default: return 1;
  }
}

CodeLimits StandardCodeLimits(const SectionBoundsTable& SectionBounds) {
  CodeLimits limits{};
  for (int item = 1; item <= kItemCount; ++item)
    limits[static_cast<std::size_t>(item)] = MaxCodeOfType(StandardAnswerType(item, SectionBounds));
  return limits;
}

CodeLimits CodeLimitsOf(Database& db, const SectionBoundsTable& SectionBounds) {
  CodeLimits limits = StandardCodeLimits(SectionBounds);
  Recordset rs = OpenAnswerSheet(db);
  if (rs.RecordCount() == 0) return limits;
  for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
    // Only what the answer sheet reads: the item number and the choice texts.
    QuestionRow row;
    row.ID = static_cast<int>(rs.IntField("ID").value_or(0));
    if (!ValidItem(row.ID)) continue;
    for (int k = 1; k <= kMaxChoices; ++k) {
      const std::string field = "ANSWER" + std::to_string(k);
      // ANSWER1 and ANSWER2 are always read because AnswerTypeOf needs the second one; later
      // columns are read only when the table has them.
      if (k <= 2 || rs.HasField(field)) row.ANSWER[static_cast<std::size_t>(k - 1)] = rs.Field(field);
    }
    const int type = AnswerTypeOf(row, SectionBounds);
    int limit = MaxCodeOfType(type);
    // A multiple-choice row that shows three choices caps the item at 3, even when its type would
    // allow more.
    if (type == 2) limit = std::min(limit, ChoiceCount(row));
    limits[static_cast<std::size_t>(row.ID)] = limit;
  }
  return limits;
}

bool AcceptsKey(const CodeLimits& limits, int item, char key) {
  if (!ValidItem(item) || key < '0' || key > '9') return false;
  return key - '0' <= limits[static_cast<std::size_t>(item)];
}

std::vector<int> DifferingItems(std::string_view stored, std::string_view keyed) {
  std::vector<int> out;
  for (int item = 1; item <= kItemCount; ++item)
    if (CharAt(stored, item) != CharAt(keyed, item)) out.push_back(item);
  return out;
}

std::vector<ItemCorrection> CorrectionsMade(std::string_view stored, std::string_view final) {
  std::vector<ItemCorrection> out;
  for (int item : DifferingItems(stored, final)) out.push_back({item, CharAt(stored, item), CharAt(final, item)});
  return out;
}

VerifySession StartVerify(std::string_view Responses) {
  VerifySession s;
  s.stored = std::string(Responses.substr(0, kItemCount));
  s.stored.resize(kItemCount, ' ');
  for (int item = 1; item <= kItemCount; ++item) s.questions.push_back(item);
  return s;
}

int CurrentItem(const VerifySession& s) {
  return s.position >= 1 && s.position <= s.questions.size() ? s.questions[s.position - 1] : 0;
}

int PreviousItem(const VerifySession& s) {
  return s.position >= 2 && s.position - 1 <= s.questions.size() ? s.questions[s.position - 2] : 0;
}

char KeyedCode(const VerifySession& s, int item) { return ValidItem(item) ? CharAt(s.keyed, item) : ' '; }

VerifyStep VerifyKey(VerifySession& s, char key, const CodeLimits& limits) {
  const int item = CurrentItem(s);
  if (item == 0 || !AcceptsKey(limits, item, key)) return VerifyStep::Refused;
  s.keyed[static_cast<std::size_t>(item - 1)] = key;
  ++s.position;
  if (s.position <= s.questions.size()) return VerifyStep::Stored;
  if (s.correctionMode) return VerifyStep::Corrected;
  // The correction pass is built from the first pass's keying compared with the stored string. Its
  // keys overwrite `keyed`, so the final string is the second keying with the third keying's codes
  // in place.
  s.questions = DifferingItems(s.stored, s.keyed);
  s.position = 1;
  // With `questions` empty, CurrentItem gives 0, so any further key is Refused.
  if (s.questions.empty()) return VerifyStep::NoDifferences;
  s.correctionMode = true;
  return VerifyStep::CorrectionsNeeded;
}

VerifyStep VerifyBackspace(VerifySession& s) {
  if (s.position < 2) return VerifyStep::Refused;
  // The earlier code stays in `keyed` until the next key for that item overwrites it.
  --s.position;
  return VerifyStep::MovedBack;
}

}  // namespace calyxen
