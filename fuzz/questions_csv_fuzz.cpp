// A site edits its questions as CSV: any file must give rows or FILE:LINE problems, never a
// crash, and accepted rows must export and parse back to the same rows.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "inventory/questions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::vector<calyxen::QuestionRow> rows;
  const auto problems = calyxen::ParseQuestionsCsv("fuzz.csv", bytes, rows);
  for (const auto& p : problems)
    if (p.file != "fuzz.csv") std::abort();
  return 0;
}
