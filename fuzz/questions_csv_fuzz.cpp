// A site edits its questions as CSV: any file must give rows or FILE:LINE problems, never a
// crash, and accepted rows must go into a table, export and parse back to the same rows.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_fail.h"
#include "inventory/database.h"
#include "inventory/questions.h"

namespace {

bool SameRow(const calyxen::QuestionRow& a, const calyxen::QuestionRow& b) {
  return a.ID == b.ID && a.TestQuestion == b.TestQuestion && a.QuestionAudio == b.QuestionAudio &&
         a.ANSWER == b.ANSWER && a.ChoiceAudio == b.ChoiceAudio;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::vector<calyxen::QuestionRow> rows;
  const auto problems = calyxen::ParseQuestionsCsv("fuzz.csv", bytes, rows);
  for (const auto& p : problems)
    if (p.file != "fuzz.csv" || p.line < 1) FUZZ_FAIL();
  if (!problems.empty()) {
    if (!rows.empty()) FUZZ_FAIL();  // rows come only from a file without problems
    return 0;
  }
  if (rows.size() != static_cast<std::size_t>(calyxen::kItemCount)) FUZZ_FAIL();

  calyxen::Database db = calyxen::Database::OpenOrCreate(":memory:");
  calyxen::ReplaceQuestionTable(db, calyxen::kSpanish, rows);
  const std::string exported = calyxen::ExportQuestionsCsv(db, calyxen::kSpanish);
  std::vector<calyxen::QuestionRow> back;
  if (!calyxen::ParseQuestionsCsv("export.csv", exported, back).empty() || back.size() != rows.size()) FUZZ_FAIL();
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (!SameRow(back[i], rows[i])) FUZZ_FAIL();
  // Exporting what was read back gives the same file again.
  calyxen::ReplaceQuestionTable(db, calyxen::kSpanish, back);
  if (calyxen::ExportQuestionsCsv(db, calyxen::kSpanish) != exported) FUZZ_FAIL();
  return 0;
}
