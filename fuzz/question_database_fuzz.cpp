// CX_32.mdb is copied between sites and may be any file: checking it, walking its language
// tables as the question screens do and exporting them must give rows or file errors naming the
// database, never a crash; nothing may change the file; an export that reads back reads back
// the rows the table holds.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_fail.h"
#include "inventory/database.h"
#include "inventory/questions.h"
#include "store/cp1252.h"
#include "store/file_error.h"
#include "store/site_files.h"

namespace {

// A stored text that is not UTF-8 is an older editor's Windows-1252, and exports as UTF-8.
std::optional<std::string> Exported(const std::optional<std::string>& text) {
  if (!text || calyxen::IsValidUtf8(*text)) return text;
  return calyxen::SiteTextToUtf8(*text);
}

bool SameRow(const calyxen::QuestionRow& back, const calyxen::QuestionRow& stored) {
  bool same = back.ID == stored.ID && back.TestQuestion == Exported(stored.TestQuestion) &&
              back.QuestionAudio == Exported(stored.QuestionAudio);
  for (std::size_t k = 0; k < stored.ANSWER.size(); ++k)
    same = same && back.ANSWER[k] == Exported(stored.ANSWER[k]) && back.ChoiceAudio[k] == Exported(stored.ChoiceAudio[k]);
  return same;
}

void WalkLanguage(calyxen::Database& db, const std::string& language) {
  std::vector<calyxen::QuestionRow> stored;
  calyxen::Recordset rs = calyxen::OpenPresentation(db, language);
  for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
    stored.push_back(calyxen::ReadQuestionRow(rs));
    const auto shown = calyxen::PresentChoices(stored.back());
    if (shown.size() < 2 || shown[0] != 1 || shown[1] != 2 || shown.back() > calyxen::kMaxChoices) FUZZ_FAIL();
  }
  calyxen::CheckPresentationTable(db, language);
  const std::string csv = calyxen::ExportQuestionsCsv(db, language);
  std::vector<calyxen::QuestionRow> back;
  if (!calyxen::ParseQuestionsCsv("export.csv", csv, back).empty()) return;  // a table no import would take
  if (back.size() != stored.size()) FUZZ_FAIL();
  for (std::size_t i = 0; i < back.size(); ++i)
    if (!SameRow(back[i], stored[i])) FUZZ_FAIL();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string dir = [] {
    char tmpl[] = "/tmp/calyxen-fuzz-XXXXXX";
    return std::string(::mkdtemp(tmpl));
  }();
  const std::string path = calyxen::JoinPath(dir, calyxen::kDatabaseFileName);
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  for (const auto& p : calyxen::CheckQuestionDatabase(dir))
    if (p.file != calyxen::kDatabaseFileName) FUZZ_FAIL();
  for (const bool exclusive : {false, true}) {
    try {
      calyxen::Database db = calyxen::Database::Open(path, exclusive);
      for (const auto& language : calyxen::LanguagesOffered(db)) {
        try {
          WalkLanguage(db, language);
        } catch (const calyxen::FileError& e) {
          if (e.path() != path) FUZZ_FAIL();
        }
      }
      if (db.HasTable(calyxen::kEnglish)) {
        try {
          calyxen::Recordset sheet = calyxen::OpenAnswerSheet(db);
          calyxen::DeriveAnswerTypes(sheet);
        } catch (const calyxen::FileError& e) {
          if (e.path() != path) FUZZ_FAIL();
        }
        calyxen::CheckAnswerSheetTable(db);
      }
    } catch (const calyxen::FileError& e) {
      if (e.path() != path) FUZZ_FAIL();
    }
  }
  // Reading a database changes no byte of it and leaves no journal beside it.
  std::ifstream in(path, std::ios::binary);
  if (std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) != bytes) FUZZ_FAIL();
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.path().filename() != calyxen::kDatabaseFileName) {
      std::fprintf(stderr, "left beside the database: %s\n", entry.path().c_str());
      FUZZ_FAIL();
    }
  return 0;
}
