#pragma once
// The question tables of CX_32.mdb: one table per presentation language, one row per item.
// Which languages are offered, the two row sets the screens walk, one item's row as a struct,
// the checks that a table can carry a presentation, and the CSV form sites edit tables in.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "inventory/database.h"
#include "inventory/test_layout.h"
#include "store/site_files.h"

namespace calyxen {

inline constexpr std::string_view kEnglish = "English";
inline constexpr std::string_view kSpanish = "Spanish";

// The answer sheet keys by item number and answer type, which always come from the English table.
inline constexpr std::string_view kAnswerSheetQuery = "SELECT * FROM English Order by id Asc";
// The rows of a language table in stored order; the name is quoted, so any table name is safe.
std::string PresentationQuery(std::string_view language);

// The languages offered: the table names that are exactly "English" or "Spanish", in table order.
std::vector<std::string> LanguagesOffered(const std::vector<std::string>& tableNames);
std::vector<std::string> LanguagesOffered(Database& db);

Recordset OpenPresentation(Database& db, std::string_view language);
Recordset OpenAnswerSheet(Database& db);

// One item's row. Field names are matched without regard to case.
struct QuestionRow {
  int ID = 0;
  std::optional<std::string> TestQuestion;
  std::optional<std::string> QuestionAudio;
  std::array<std::optional<std::string>, kMaxChoices> ANSWER;       // ANSWER1..ANSWER5 at 0..4
  std::array<std::optional<std::string>, kMaxChoices> ChoiceAudio;  // ChoiceAudio1..5 at 0..4
};

// Reads the current row. A Null ID reads as 0; an ID that is not a whole number throws 3464.
QuestionRow ReadQuestionRow(const Recordset& rs);

// Choice k (1..5) is shown: choices 1 and 2 always, 3..5 each when its text is neither Null nor
// empty, independently of the others.
bool ChoicePresent(const QuestionRow& row, int k);
// The choice numbers shown, in order (e.g. {1, 2, 4}).
std::vector<int> PresentChoices(const QuestionRow& row);
int ChoiceCount(const QuestionRow& row);

// The item's answer type from its ANSWER2.
int AnswerTypeOf(const QuestionRow& row, const SectionBoundsTable& SectionBounds = kStandardSectionBounds);

// Item and answer type of every row of the answer-sheet row set, first to last.
struct ItemAnswerType {
  int item;
  int answerType;
};
std::vector<ItemAnswerType> DeriveAnswerTypes(Recordset& rs, const SectionBoundsTable& SectionBounds = kStandardSectionBounds);

// Problems that keep a language table from carrying an on-screen presentation: missing fields,
// rows that are not items 1..140 in stored order, a missing first or second choice, a sound name
// that would leave the sound folder. Empty when the table is fit.
std::vector<std::string> CheckPresentationTable(Database& db, std::string_view language);
// Problems that keep the English table from giving each item its answer type: those of the
// presentation check, and items whose type is not the kind their section asks for.
std::vector<std::string> CheckAnswerSheetTable(Database& db);

// Every problem of CX_32.mdb in the program folder, for check-site; a missing database is one.
std::vector<SiteProblem> CheckQuestionDatabase(const std::string& programDir);

// ---- CSV form of a question table ----------------------------------------------------------------

// The header line of a question table's CSV form, the column order of every row.
inline constexpr std::array<std::string_view, 13> kQuestionColumns = {
    "ID",           "TestQuestion", "QuestionAudio", "ANSWER1",      "ANSWER2",      "ANSWER3",     "ANSWER4",
    "ANSWER5",      "ChoiceAudio1", "ChoiceAudio2",  "ChoiceAudio3", "ChoiceAudio4", "ChoiceAudio5"};

// The table as CSV: UTF-8, CR LF line ends, RFC 4180 quoting. A Null field is an empty cell and
// an empty text is "" so the two stay apart.
std::string ExportQuestionsCsv(Database& db, std::string_view language);

// Problems of a CSV file as "FILE:LINE: problem" (via SiteProblem); `rows` gets the table's rows
// when there are none.
std::vector<SiteProblem> ParseQuestionsCsv(const std::string& fileName, std::string_view bytes,
                                           std::vector<QuestionRow>& rows);

// Replaces the rows of a language table in one transaction. An existing table keeps its place
// in the table order (its rows are deleted and the new ones inserted; missing columns are added);
// a new table is created with ID INTEGER and the other columns TEXT.
void ReplaceQuestionTable(Database& db, std::string_view language, const std::vector<QuestionRow>& rows);

// Imports the CSV text of `fileName` into the language table of the database at `databasePath`,
// creating the database when it does not exist. Every row is checked first: with any problem the
// problems are returned and the database is left as it was (and not created). Engine failures
// throw FileError, after the transaction has undone its changes.
std::vector<SiteProblem> ImportQuestionsCsv(const std::string& databasePath, std::string_view language,
                                            const std::string& fileName, std::string_view bytes);

}  // namespace calyxen
