/*
 * Checks the question-table layer against a database built on disk: which answer columns count as
 * choices, which table names are offered as languages, the answer types taken from the answer
 * sheet, the CSV export and import with their problem reports, and the site check that lists what
 * keeps a table from the presentation. Most tests fill the table with ReplaceQuestionTable or
 * ImportQuestionsCsv, then alter it with raw SQL through RunSql, so the layer under test reads
 * data it did not write itself. Problems are compared as the strings FormatSiteProblem gives, in
 * the order they are returned.
 */
#include "inventory/questions.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

#include "store/cp1252.h"
#include "store/file_error.h"
#include "run_sql.h"
#include "test_support.h"

namespace calyxen {
namespace {

using testing::ReadBytes;
using testing::RunSql;
using testing::TempDir;

// 140 items whose choices follow the section instructions.
std::vector<QuestionRow> StandardRows() {
  // Each item gets as many choices as its section's list: four ratings for section 2, four counts
  // for section 3, True and False elsewhere; the remaining ANSWER and ChoiceAudio slots keep their
  // default, which item 1's CSV line shows as empty cells.
  std::vector<QuestionRow> rows;
  for (int i = 1; i <= kItemCount; ++i) {
    QuestionRow r;
    r.ID = i;
    r.TestQuestion = "Question " + std::to_string(i);
    r.QuestionAudio = "q" + std::to_string(i);
    const int section = SectionOfItem(i);
    const std::vector<std::string> choices =
        section == 2 ? std::vector<std::string>{"Rare or Never", "Sometimes", "Often", "Very Often"}
        : section == 3 ? std::vector<std::string>{"none", "one", "two", "more"}
                       : std::vector<std::string>{"True", "False"};
    for (std::size_t k = 0; k < choices.size(); ++k) {
      r.ANSWER[k] = choices[k];
      // Sound names follow c<item>_<choice> with choices numbered from 1, e.g. c6_2 for item 6's
      // second choice; the bad-row test later searches for these exact names.
      r.ChoiceAudio[k] = "c" + std::to_string(i) + "_" + std::to_string(k + 1);
    }
    rows.push_back(r);
  }
  return rows;
}

std::string CsvOf(const std::vector<QuestionRow>& rows, const std::string& table = "English") {
  // Writes the rows into a throwaway database and exports them, so the returned CSV is always what
  // the exporter itself produces from a table.
  TempDir dir;
  Database db = Database::OpenOrCreate(dir / "CX_32.mdb");
  ReplaceQuestionTable(db, table, rows);
  return ExportQuestionsCsv(db, table);
}

std::vector<std::string> Formatted(const std::vector<SiteProblem>& problems) {
  std::vector<std::string> out;
  for (const auto& p : problems) out.push_back(FormatSiteProblem(p));
  return out;
}

TEST(Questions, NullAndEmptyChoicesAreBothAbsentEachOnItsOwn) {
  TempDir dir;
  const std::string path = dir / "CX_32.mdb";
  // The table is made by raw SQL so cells can hold true SQL NULL beside empty strings; only ID and
  // the ANSWER columns are filled.
  RunSql(path,
         "CREATE TABLE English (ID INTEGER, TestQuestion TEXT, QuestionAudio TEXT, ANSWER1 TEXT, ANSWER2 TEXT,"
         " ANSWER3 TEXT, ANSWER4 TEXT, ANSWER5 TEXT, ChoiceAudio1 TEXT, ChoiceAudio2 TEXT, ChoiceAudio3 TEXT,"
         " ChoiceAudio4 TEXT, ChoiceAudio5 TEXT);"
         "INSERT INTO English (ID, ANSWER1, ANSWER2, ANSWER3, ANSWER4, ANSWER5) VALUES"
         " (1, 'a', 'b', NULL, 'd', ''), (2, 'a', 'b', '', NULL, 'e'), (3, 'a', 'b', 'c', 'd', 'e'),"
         " (4, 'a', 'b', NULL, NULL, NULL), (5, 'a', 'b', '', '', '');");
  Database db = Database::Open(path, true);
  Recordset rs = OpenPresentation(db, "English");
  // The 1-based positions of present choices per row: row 1 has NULL in ANSWER3 and '' in ANSWER5,
  // leaving {1, 2, 4}; rows 4 and 5 show that NULL and empty each drop a choice alone.
  const std::vector<std::vector<int>> want = {{1, 2, 4}, {1, 2, 5}, {1, 2, 3, 4, 5}, {1, 2}, {1, 2}};
  for (const auto& choices : want) {
    const QuestionRow row = ReadQuestionRow(rs);
    EXPECT_EQ(PresentChoices(row), choices) << "item " << row.ID;
    EXPECT_EQ(ChoiceCount(row), static_cast<int>(choices.size()));
    rs.MoveNext();
  }
  // Back to the first row, to show that reading keeps NULL and empty apart even though both count
  // as absent.
  rs.MoveFirst();
  const QuestionRow first = ReadQuestionRow(rs);
  EXPECT_EQ(first.ANSWER[2], std::nullopt);   // Null stays Null...
  EXPECT_EQ(first.ANSWER[4], std::string());  // ...and empty stays empty
}

TEST(Questions, OnlyExactLanguageNamesAreOfferedInTableOrder) {
  // Only names spelled exactly English or Spanish pass, in the order given: ENGLISH, english and
  // Spanish2 are all dropped.
  EXPECT_EQ(LanguagesOffered({"Spanish", "ENGLISH", "French", "english", "English", "Spanish2"}),
            (std::vector<std::string>{"Spanish", "English"}));
  TempDir dir;
  const std::string path = dir / "CX_32.mdb";
  // In a real file, a table that is no language and a differently cased ENGLISH are both left out.
  RunSql(path, "CREATE TABLE Spanish (ID INTEGER); CREATE TABLE Notes (x); CREATE TABLE ENGLISH (ID INTEGER);");
  Database db = Database::Open(path, true);
  EXPECT_EQ(LanguagesOffered(db), std::vector<std::string>{"Spanish"});
}

TEST(Questions, AnswerTypesOfTheAnswerSheetRows) {
  TempDir dir;
  Database db = Database::OpenOrCreate(dir / "CX_32.mdb");
  ReplaceQuestionTable(db, "English", StandardRows());
  Recordset rs = OpenAnswerSheet(db);
  const auto types = DeriveAnswerTypes(rs);
  ASSERT_EQ(types.size(), 140u);
  // Item and expected answer type at the edges of each run: 1..89 type 0, 90..112 type 3, 113..127
  // type 2, 128..140 type 1.
  const struct { int item, type; } cases[] = {{1, 0}, {89, 0}, {90, 3}, {112, 3}, {113, 2}, {127, 2}, {128, 1}, {140, 1}};
  for (const auto& c : cases) {
    // The result is indexed from 0, so item n sits at n-1 and carries its own item number.
    EXPECT_EQ(types[static_cast<std::size_t>(c.item - 1)].item, c.item);
    EXPECT_EQ(types[static_cast<std::size_t>(c.item - 1)].answerType, c.type) << "item " << c.item;
  }
}

TEST(QuestionsCsv, RoundTripKeepsEveryTextAndNullApartFromEmpty) {
  auto rows = StandardRows();
  // Commas, quotes that must be doubled, and both kinds of line break all have to survive quoting.
  rows[0].TestQuestion = "Commas, \"quotes\" and\nline\r\nbreaks";
  rows[1].TestQuestion = "";           // empty text
  rows[2].TestQuestion = std::nullopt;  // Null
  rows[2].QuestionAudio = "  q3  ";
  rows[100].ANSWER[3] = "";
  rows[115].ANSWER[2] = "Más, ó «menos»";
  const std::string csv = CsvOf(rows);
  // The first line, up to the first CRLF, is the fixed header of thirteen columns.
  EXPECT_EQ(csv.substr(0, csv.find("\r\n")),
            "ID,TestQuestion,QuestionAudio,ANSWER1,ANSWER2,ANSWER3,ANSWER4,ANSWER5,ChoiceAudio1,ChoiceAudio2,"
            "ChoiceAudio3,ChoiceAudio4,ChoiceAudio5");
  // Item 1's line: the quoted cell keeps its bare LF and its CRLF inside the quotes, and unused
  // choice and sound slots are empty cells.
  EXPECT_NE(csv.find("\r\n1,\"Commas, \"\"quotes\"\" and\nline\r\nbreaks\",q1,True,False,,,,c1_1,c1_2,,,\r\n"),
            std::string::npos);
  // Empty text is written as a pair of quotes, while NULL (item 3) is an empty cell, and spaces
  // around a text are kept without quoting.
  EXPECT_NE(csv.find("\r\n2,\"\",q2,"), std::string::npos);
  EXPECT_NE(csv.find("\r\n3,,  q3  ,"), std::string::npos);

  TempDir dir;
  const std::string path = dir / "CX_32.mdb";
  // The path has no database yet; an empty problem list means the import was accepted and the file
  // made.
  ASSERT_TRUE(ImportQuestionsCsv(path, "English", "q.csv", csv).empty());
  Database db = Database::Open(path, true);
  // Exporting after the import gives back the same bytes, so the round trip is exact.
  EXPECT_EQ(ExportQuestionsCsv(db, "English"), csv);
  Recordset rs = OpenPresentation(db, "English");
  for (const auto& want : rows) {
    const QuestionRow got = ReadQuestionRow(rs);
    EXPECT_EQ(got.ID, want.ID);
    EXPECT_EQ(got.TestQuestion, want.TestQuestion) << "item " << want.ID;
    EXPECT_EQ(got.QuestionAudio, want.QuestionAudio) << "item " << want.ID;
    EXPECT_EQ(got.ANSWER, want.ANSWER) << "item " << want.ID;
    EXPECT_EQ(got.ChoiceAudio, want.ChoiceAudio) << "item " << want.ID;
    rs.MoveNext();
  }
  // All 140 rows came back, and no more.
  EXPECT_TRUE(rs.IsEOF());
}

// A table may hold a text an older editor stored as Windows-1252 beside UTF-8 ones: the export
// stays UTF-8, so reading it back keeps both texts as they read on screen.
TEST(QuestionsCsv, ExportIsUtf8WhenACellIsWindows1252) {
  auto rows = StandardRows();
  rows[0].TestQuestion = "\xBFQu\xE9 d\xED" "a?";  // "¿Qué día?" in Windows-1252
  rows[1].TestQuestion = "Más o menos";
  const std::string csv = CsvOf(rows);
  // Valid UTF-8 although item 1 was stored as Windows-1252 bytes; parsing it back gives both texts
  // as UTF-8.
  EXPECT_TRUE(IsValidUtf8(csv));
  std::vector<QuestionRow> back;
  ASSERT_TRUE(ParseQuestionsCsv("q.csv", csv, back).empty());
  EXPECT_EQ(back[0].TestQuestion, "¿Qué día?");
  EXPECT_EQ(back[1].TestQuestion, "Más o menos");
}

TEST(QuestionsCsv, BadRowsAreReportedAndTheDatabaseIsLeftAlone) {
  TempDir dir;
  const std::string path = dir / "CX_32.mdb";
  const std::string good = CsvOf(StandardRows());
  ASSERT_TRUE(ImportQuestionsCsv(path, "English", "good.csv", good).empty());
  // The file's bytes before the bad import, to show that a refused import changes nothing.
  const std::string before = ReadBytes(path);

  std::string bad = good;
  // Edits only the first match; the ASSERT inside returns from the lambda alone, but a pattern not
  // found still fails the test.
  auto replace = [&](const std::string& from, const std::string& to) {
    const auto at = bad.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    bad.replace(at, from.size(), to);
  };
  replace("\r\n3,Question 3,", "\r\nthree,Question 3,");       // line 4
  replace(",True,False,,,,c6_1,", ",True,,,,,c6_1,");          // line 7: no second choice
  replace(",c9_1,c9_2,", ",c9_1,../../c9_2,");                 // line 10: leaves the sound folder
  replace("\r\n12,Question 12,", "\r\n12,Question 12,extra,");  // line 13: 14 cells
  // All four bad rows are reported from one pass, each with file name and line.
  const auto problems = Formatted(ImportQuestionsCsv(path, "English", "bad.csv", bad));
  EXPECT_EQ(problems, (std::vector<std::string>{
                          "bad.csv:4: ID \"three\" is not a whole number",
                          "bad.csv:7: ANSWER2 is missing; every item has at least two choices",
                          "bad.csv:10: ChoiceAudio2 \"../../c9_2\" is not a plain file name; sounds must stay in "
                          "the sound folder",
                          "bad.csv:13: 14 cells; a row has 13 (ID,TestQuestion,QuestionAudio,ANSWER1,ANSWER2,ANSWER3,"
                          "ANSWER4,ANSWER5,ChoiceAudio1,ChoiceAudio2,ChoiceAudio3,ChoiceAudio4,ChoiceAudio5)",
                      }));
  // Nothing was written: the database is byte for byte as before.
  EXPECT_EQ(ReadBytes(path), before);

  // A directory with no database in it, to check that a refused import creates no file.
  const std::string fresh = dir / "new/CX_32.mdb";
  std::filesystem::create_directory(dir / "new");
  EXPECT_FALSE(ImportQuestionsCsv(fresh, "English", "bad.csv", bad).empty());
  EXPECT_FALSE(std::filesystem::exists(fresh));  // nothing is created for a refused file
}

TEST(QuestionsCsv, RowsOutOfOrderOrMissingAndBrokenQuotes) {
  const std::string header =
      "ID,TestQuestion,QuestionAudio,ANSWER1,ANSWER2,ANSWER3,ANSWER4,ANSWER5,ChoiceAudio1,ChoiceAudio2,"
      "ChoiceAudio3,ChoiceAudio4,ChoiceAudio5\n";
  std::string body;
  // Items 1..140 except item 50, one line each after the header, so each item above 50 falls on
  // the line of its own number.
  for (int i = 1; i <= kItemCount; ++i)
    if (i != 50) body += std::to_string(i) + ",Q,,True,False,,,,,,,,\n";  // item 50 left out
  std::vector<QuestionRow> rows;
  // Both the order break on item 51's line and the count on the last line are reported, and rows
  // is left empty.
  EXPECT_EQ(Formatted(ParseQuestionsCsv("q.csv", header + body, rows)),
            (std::vector<std::string>{
                "q.csv:51: ID 51 where item 50 belongs; the rows must be items 1..140 in order",
                "q.csv:140: 139 items; the table needs the 140 items, one row each",
            }));
  EXPECT_TRUE(rows.empty());

  EXPECT_EQ(Formatted(ParseQuestionsCsv("q.csv", "ID,Question\n", rows)).front(),
            "q.csv:1: the header must be exactly " + header.substr(0, header.size() - 1));
  const auto broken = Formatted(ParseQuestionsCsv("q.csv", header + "1,\"open,,True,False,,,,,,,,\n2,\"Q\"x,\n", rows));
  EXPECT_EQ(broken.front(), "q.csv:2: a quoted cell runs on to line 3 and text follows its closing quote; is a closing quote missing?");
}

TEST(QuestionsImport, ReplacesInOneTransactionAndKeepsTheTablePlace) {
  TempDir dir;
  const std::string path = dir / "CX_32.mdb";
  auto rows = StandardRows();
  // English and then Spanish are imported, so their order in the file can be checked after English
  // is replaced.
  ASSERT_TRUE(ImportQuestionsCsv(path, "English", "e.csv", CsvOf(rows)).empty());
  ASSERT_TRUE(ImportQuestionsCsv(path, "Spanish", "s.csv", CsvOf(rows, "Spanish")).empty());

  rows[0].TestQuestion = "Changed";
  ASSERT_TRUE(ImportQuestionsCsv(path, "English", "e.csv", CsvOf(rows)).empty());
  {
    Database db = Database::Open(path, true);
    // Replacing English keeps it before Spanish in TableNames.
    EXPECT_EQ(db.TableNames(), (std::vector<std::string>{"English", "Spanish"}));
    EXPECT_EQ(OpenPresentation(db, "English").Field("TestQuestion"), "Changed");
  }

  // A failure halfway through the rows undoes the whole import.
  RunSql(path,
         "CREATE TRIGGER Refuse BEFORE INSERT ON English WHEN NEW.ID = 100 "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
  rows[0].TestQuestion = "Changed again";
  // The insert the trigger aborts surfaces as FileError; afterwards the table still holds the
  // previous 140 rows with item 1 reading Changed.
  EXPECT_THROW(ImportQuestionsCsv(path, "English", "e.csv", CsvOf(rows)), FileError);
  Database db = Database::Open(path, true);
  Recordset rs = OpenPresentation(db, "English");
  EXPECT_EQ(rs.RecordCount(), 140);
  EXPECT_EQ(rs.Field("TestQuestion"), "Changed");
}

TEST(QuestionDatabaseCheck, ReportsWhatKeepsATableFromThePresentation) {
  TempDir dir;
  const std::string path = dir / "CX_32.mdb";
  // Before any database exists, the check reports the missing file in the program's error form.
  EXPECT_EQ(Formatted(CheckQuestionDatabase(dir.path())),
            std::vector<std::string>{"CX_32.mdb: Error 3024:Could not find file"});

  auto rows = StandardRows();
  {
    Database db = Database::OpenOrCreate(path);
    ReplaceQuestionTable(db, "English", rows);
  }
  // A freshly written standard table has no problems.
  EXPECT_TRUE(CheckQuestionDatabase(dir.path()).empty());

  // Three faults at once: a backslash in a sound name, a wrong choice text on item 7, and a table
  // named SPANISH.
  RunSql(path,
         "UPDATE English SET ChoiceAudio1 = 'a\\b' WHERE ID = 4;"
         "UPDATE English SET ANSWER2 = 'Nope' WHERE ID = 7;"
         "CREATE TABLE SPANISH (ID INTEGER);");
  // Item 7's wrong choice is not among these; it is reported only at the end, once no row problem
  // is left.
  EXPECT_EQ(Formatted(CheckQuestionDatabase(dir.path())),
            (std::vector<std::string>{
                "CX_32.mdb: table \"SPANISH\" is not offered: a language table is named exactly \"English\" or \"Spanish\"",
                "CX_32.mdb: table \"English\": row 4: ChoiceAudio1 \"a\\b\" is not a plain file name; sounds must stay in "
                       "the sound folder",
            }));
  // Deleting item 30 leaves ID 31 in stored row 30 and only 139 rows; both are reported.
  RunSql(path, "UPDATE English SET ChoiceAudio1 = 'c4_1' WHERE ID = 4; DELETE FROM English WHERE ID = 30;");
  EXPECT_EQ(Formatted(CheckQuestionDatabase(dir.path())),
            (std::vector<std::string>{
                "CX_32.mdb: table \"SPANISH\" is not offered: a language table is named exactly \"English\" or \"Spanish\"",
                "CX_32.mdb: table \"English\": row 30: ID 31 where item 30 belongs; the rows must be items 1..140 in "
                       "stored order",
                "CX_32.mdb: table \"English\": 139 rows; a presentation needs the 140 items",
            }));
  RunSql(path, "INSERT INTO English (ID, ANSWER1, ANSWER2) VALUES (30, 'True', 'False');");
  // Row 30 is now stored last: the presentation would still show it out of turn.
  EXPECT_EQ(Formatted(CheckQuestionDatabase(dir.path())),
            (std::vector<std::string>{
                "CX_32.mdb: table \"SPANISH\" is not offered: a language table is named exactly \"English\" or \"Spanish\"",
                "CX_32.mdb: table \"English\": row 30: ID 31 where item 30 belongs; the rows must be items 1..140 in "
                       "stored order",
            }));
  // In item order again, the answer types are checked.
  RunSql(path,
         "CREATE TABLE E2 AS SELECT * FROM English ORDER BY ID; DROP TABLE English; ALTER TABLE E2 RENAME TO English;"
         "DROP TABLE SPANISH;");
  // Rebuilt in ID order and with SPANISH dropped, the only problem left is item 7's choice text.
  EXPECT_EQ(Formatted(CheckQuestionDatabase(dir.path())),
            std::vector<std::string>{"CX_32.mdb: table \"English\": item 7: ANSWER2 \"Nope\" gives answer type 2 but "
                                            "section 1 items are keyed as type 0"});
}

TEST(QuestionDatabaseCheck, RatingAndMultipleChoiceItemsHaveFourChoices) {
  TempDir dir;
  const std::string path = dir / "CX_32.mdb";  // check-site names the file by its name
  {
    Database db = Database::OpenOrCreate(path);
    ReplaceQuestionTable(db, "English", StandardRows());
  }
  // Item 115 loses its fourth choice, item 95 its third and fourth (empty and NULL alike), and
  // item 120 gets a fifth.
  RunSql(path,
         "UPDATE English SET ANSWER4 = NULL WHERE ID = 115;"
         "UPDATE English SET ANSWER3 = '', ANSWER4 = NULL WHERE ID = 95;"
         "UPDATE English SET ANSWER5 = 'extra' WHERE ID = 120;");
  // Only the short items are reported, by stored row; the fifth choice on item 120 raises nothing.
  EXPECT_EQ(Formatted(CheckQuestionDatabase(dir.path())),
            (std::vector<std::string>{
                "CX_32.mdb: table \"English\": row 95: rating item 95 has 2 choices; it needs four (answers 1 to 4)",
                "CX_32.mdb: table \"English\": row 115: multiple-choice item 115 has 3 choices; it needs four (answers 1 "
                "to 4)",
            }));
}

}  // namespace
}  // namespace calyxen
