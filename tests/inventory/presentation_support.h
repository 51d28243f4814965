#pragma once
// The question rows of a whole test and a one-line account of a presentation step, shared by the
// tests of the presentation and of the journal that resumes it.
#include <string>
#include <vector>

#include "inventory/presentation.h"

namespace calyxen::testing {

// The number of choices of an item whose choices follow the section instructions.
inline int ChoicesOf(int item) {
  const int section = SectionOfItem(item);
  return (section == 2 || section == 3) ? 4 : 2;
}

// `count` items whose choices follow the section instructions (two, four, four, two).
inline std::vector<QuestionRow> Rows(int count = kItemCount) {
  std::vector<QuestionRow> rows;
  for (int i = 1; i <= count; ++i) {
    QuestionRow r;
    r.ID = i;
    r.TestQuestion = "Question " + std::to_string(i);
    r.QuestionAudio = " Q" + std::to_string(i) + " ";
    for (int k = 0; k < ChoicesOf(i); ++k) {
      r.ANSWER[static_cast<std::size_t>(k)] = "Choice " + std::to_string(k + 1);
      r.ChoiceAudio[static_cast<std::size_t>(k)] = "C" + std::to_string(i) + "_" + std::to_string(k + 1);
    }
    rows.push_back(r);
  }
  return rows;
}

// One step as a line: "beep", "note:section", "note:end", "closed", "instr:2", "item:90",
// "answer:2" (the earlier answer of the item shown), "finished".
inline std::string Describe(const Presentation& p, const PresentationStep& s) {
  std::string out;
  auto add = [&](const std::string& part) { out += (out.empty() ? "" : " ") + part; };
  if (s.refused) add("beep");
  if (s.note == PresentationNote::SectionEnd) add("note:section");
  if (s.note == PresentationNote::TestEnd) add("note:end");
  if (s.instructionsClosed) add("closed");
  if (s.instructions >= 0) add("instr:" + std::to_string(s.instructions));
  if (s.newItem) add("item:" + std::to_string(p.Item().ID));
  if (s.answer != 0) add("answer:" + std::to_string(s.answer));
  if (s.finished) add("finished");
  return out;
}

}  // namespace calyxen::testing
