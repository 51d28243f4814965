/*
 * Reads, checks and rewrites the per-language question tables, and moves them to and from a CSV
 * form. ReadQuestionRow turns the current recordset row into a QuestionRow, which the choice
 * helpers and RowProblems then inspect. CheckPresentationTable and CheckAnswerSheetTable walk a
 * table row by row and return message strings. CheckQuestionDatabase collects those messages as
 * problems of the database file, and runs the answer-sheet check only when the English table is
 * absent or has passed its presentation check. For CSV, ExportQuestionsCsv writes a table out;
 * ImportQuestionsCsv runs ParseQuestionsCsv and then ReplaceQuestionTable, and any parse problem
 * stops it before the database is opened.
 */
#include "inventory/questions.h"
#include "store/text.h"

#include <sqlite3.h>

#include <filesystem>
#include <system_error>

#include "store/cp1252.h"
#include "store/file_error.h"

namespace calyxen {
namespace {

// Wraps the text in double quotes as it stands, to set names and values apart inside problem
// messages.
std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Null and empty text both count as absent: an ANSWER3 of "" leaves choice 3 unshown, exactly as a
// Null one does.
bool Present(const std::optional<std::string>& text) { return text && !text->empty(); }

// The sound-name fields of a row with their column names.
std::vector<std::pair<std::string, const std::optional<std::string>*>> SoundFields(const QuestionRow& row) {
  // The pointers point into `row`, so the result is good only while that row lives. RowProblems
  // uses it at once. The order is QuestionAudio, then ChoiceAudio1..kMaxChoices.
  std::vector<std::pair<std::string, const std::optional<std::string>*>> out{{"QuestionAudio", &row.QuestionAudio}};
  for (int k = 1; k <= kMaxChoices; ++k)
    out.emplace_back("ChoiceAudio" + std::to_string(k), &row.ChoiceAudio[static_cast<std::size_t>(k - 1)]);
  return out;
}

// Problems of one item's row that do not depend on its place: the two choices every item has,
// and sound names that stay inside the sound folder.
std::vector<std::string> RowProblems(const QuestionRow& row) {
  std::vector<std::string> out;
  // Only ANSWER1 and ANSWER2 are required. ChoicePresent shows those two whatever their text, so
  // this check is what keeps a blank first or second choice off the screen.
  for (int k = 1; k <= 2; ++k)
    if (!Present(row.ANSWER[static_cast<std::size_t>(k - 1)]))
      out.push_back("ANSWER" + std::to_string(k) + " is missing; every item has at least two choices");
  // A Null sound field is skipped. Any present text, even empty text, is checked once its
  // surrounding spaces are trimmed.
  for (const auto& [name, value] : SoundFields(row))
    if (*value && !IsSafeSoundName(std::string(TrimText(**value, " "))))
      out.push_back(name + " " + Quoted(**value) + " is not a plain file name; sounds must stay in the sound folder");
  return out;
}

// The answer type an item of each section is keyed with when its choices follow the section's
// instructions: true/false, frequency rating, item-specific multiple choice, true/false.
constexpr int kSectionAnswerType[kSectionCount + 1] = {-1, 0, 3, 2, 1};

// ---- CSV ----

struct CsvCell {
  // Holds the characters between the quotes for a quoted cell; quotes are already undoubled.
  std::string text;
  // True once the cell opened with a quote. This keeps a quoted empty cell ("") apart from a bare
  // empty one, which ParseQuestionsCsv reads as Null.
  bool quoted = false;
};
struct CsvRecord {
  // The line on which the record starts, 1-based. A quoted cell may span several lines, and
  // messages still point at the record's first line.
  int line = 0;
  std::vector<CsvCell> cells;
  // The first fault found in the record; empty when the record is well formed.
  std::string error;
};

// RFC 4180 records. Line ends are CR LF or LF; a quoted cell may hold commas, doubled quotes and
// line ends. Blank lines are skipped. A malformed record is kept with its error and reading goes
// on at the next line.
std::vector<CsvRecord> ReadCsv(std::string_view s) {
  std::vector<CsvRecord> out;
  std::size_t i = 0;
  int line = 1;
  // Only LF, or CR followed by LF, ends a line. A lone CR is ordinary cell text.
  auto atLineEnd = [&](std::size_t j) { return j < s.size() && (s[j] == '\n' || (s[j] == '\r' && j + 1 < s.size() && s[j + 1] == '\n')); };
  auto skipLineEnd = [&] {
    // Call this only where atLineEnd(i) holds: it steps over 2 bytes for CR LF and 1 byte for LF.
    i += (s[i] == '\r') ? 2 : 1;
    ++line;
  };
  while (i < s.size()) {
    // Only a truly empty line is skipped. A line holding spaces becomes a record with one cell.
    if (atLineEnd(i)) {  // blank line
      skipLineEnd();
      continue;
    }
    CsvRecord rec;
    rec.line = line;
    CsvCell cell;
    bool done = false;
    while (!done) {
      if (i < s.size() && s[i] == '"') {
        cell.quoted = true;
        ++i;
        for (;;) {
          // An unclosed quote uses up the rest of the input as this one cell. The record is kept
          // with its error, and reading ends.
          if (i >= s.size()) {
            rec.error = "a quoted cell is not closed";
            done = true;
            break;
          }
          if (s[i] == '"') {
            // Inside quotes, a doubled quote stands for one literal quote, e.g. "a""b" reads as
            // a"b.
            if (i + 1 < s.size() && s[i + 1] == '"') {
              cell.text += '"';
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          // Line ends inside quotes are counted so that later records keep their true line
          // numbers. The CR of a CR LF stays in the cell text.
          if (s[i] == '\n') ++line;
          cell.text += s[i++];
        }
        if (done) break;
        if (i < s.size() && s[i] != ',' && !atLineEnd(i)) {
          rec.error = line > rec.line ? "a quoted cell runs on to line " + std::to_string(line) +
                                            " and text follows its closing quote; is a closing quote missing?"
                                      : "text after the closing quote of a cell";
        }
      }
      // Consumes the rest of the cell up to a comma or line end. Text trailing a quoted cell is
      // dropped, because its error is already set. A stray quote in a bare cell is kept as text
      // but flagged.
      while (i < s.size() && s[i] != ',' && !atLineEnd(i)) {
        // Only the first fault of a record is kept.
        if (s[i] == '"' && rec.error.empty()) rec.error = "a quote inside a cell that does not start with a quote";
        if (!cell.quoted) cell.text += s[i];
        ++i;
      }
      rec.cells.push_back(std::move(cell));
      // Resets the moved-from cell so the next one starts empty and unquoted.
      cell = CsvCell{};
      // A comma always starts another cell, so "a,b," gives three cells, the last one empty.
      if (i < s.size() && s[i] == ',') {
        ++i;
        continue;
      }
      // The last record may end at end of input with no line end; there is then nothing to skip.
      if (i < s.size()) skipLineEnd();
      done = true;
    }
    out.push_back(std::move(rec));
  }
  return out;
}

// Null gives an empty bare cell, and empty text gives "" (the non-empty test forces quoting), so
// the two read back apart. Text without commas, quotes, CR or LF is written bare. Other text is
// quoted with its quotes doubled, e.g. He said "hi" becomes "He said ""hi""".
std::string CsvCellText(const std::optional<std::string>& value) {
  if (!value) return {};
  if (!value->empty() && value->find_first_of(",\"\r\n") == std::string::npos) return *value;
  std::string out = "\"";
  for (char c : *value) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// A cell stored by an older editor as Windows-1252 is exported as UTF-8 like the rest: a file
// mixing the two would be read back wholly as Windows-1252, changing every other accented letter.
std::optional<std::string> Utf8Cell(std::optional<std::string> value) {
  // Only text that is not valid UTF-8 is converted. Null and valid text pass through unchanged.
  if (value && !IsValidUtf8(*value)) value = SiteTextToUtf8(*value);
  return value;
}

// At most 9 digits, so std::stoi cannot overflow an int. Signs, spaces and an empty ID are all
// rejected.
bool IsWholeNumber(std::string_view s) {
  return !s.empty() && s.size() <= 9 && s.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

std::string PresentationQuery(std::string_view language) { return "Select * from " + QuoteIdentifier(language); }

// The match is exact and case-sensitive. A table named "english" is not offered here;
// CheckQuestionDatabase reports it instead.
std::vector<std::string> LanguagesOffered(const std::vector<std::string>& tableNames) {
  std::vector<std::string> out;
  for (const auto& t : tableNames)
    if (t == kEnglish || t == kSpanish) out.push_back(t);
  return out;
}

std::vector<std::string> LanguagesOffered(Database& db) { return LanguagesOffered(db.TableNames()); }

Recordset OpenPresentation(Database& db, std::string_view language) {
  return db.OpenRecordset(PresentationQuery(language));
}

Recordset OpenAnswerSheet(Database& db) { return db.OpenRecordset(kAnswerSheetQuery); }

// Fields are read by name. A Null ID reads as 0, so callers that must tell Null from 0 check
// Field("ID") themselves.
QuestionRow ReadQuestionRow(const Recordset& rs) {
  QuestionRow row;
  row.ID = static_cast<int>(rs.IntField("ID").value_or(0));
  row.TestQuestion = rs.Field("TestQuestion");
  row.QuestionAudio = rs.Field("QuestionAudio");
  for (int k = 1; k <= kMaxChoices; ++k) {
    row.ANSWER[static_cast<std::size_t>(k - 1)] = rs.Field("ANSWER" + std::to_string(k));
    row.ChoiceAudio[static_cast<std::size_t>(k - 1)] = rs.Field("ChoiceAudio" + std::to_string(k));
  }
  return row;
}

// Numbers outside 1..kMaxChoices are never shown. Choices 1 and 2 are shown even when their text
// is missing; RowProblems reports that case.
bool ChoicePresent(const QuestionRow& row, int k) {
  if (k == 1 || k == 2) return true;
  if (k < 1 || k > kMaxChoices) return false;
  return Present(row.ANSWER[static_cast<std::size_t>(k - 1)]);
}

// Gaps are kept. With ANSWER3 empty, ANSWER4 "x" and ANSWER5 Null the result is {1, 2, 4}, and
// ChoiceCount is 3.
std::vector<int> PresentChoices(const QuestionRow& row) {
  std::vector<int> out;
  for (int k = 1; k <= kMaxChoices; ++k)
    if (ChoicePresent(row, k)) out.push_back(k);
  return out;
}

int ChoiceCount(const QuestionRow& row) { return static_cast<int>(PresentChoices(row).size()); }

// Index 1 is ANSWER2: the type comes from the second choice's text together with the item number.
int AnswerTypeOf(const QuestionRow& row, const SectionBoundsTable& SectionBounds) {
  return AnswerTypeOf(row.ANSWER[1], row.ID, SectionBounds);
}

std::vector<ItemAnswerType> DeriveAnswerTypes(Recordset& rs, const SectionBoundsTable& SectionBounds) {
  std::vector<ItemAnswerType> out;
  // The row set is checked for rows before MoveFirst is called. A row with a Null ID is listed as
  // item 0.
  if (rs.RecordCount() == 0) return out;
  for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
    const int item = static_cast<int>(rs.IntField("ID").value_or(0));
    out.push_back({item, AnswerTypeOf(rs.Field("Answer2"), item, SectionBounds)});
  }
  return out;
}

std::vector<std::string> CheckPresentationTable(Database& db, std::string_view language) {
  const std::string table = "table " + Quoted(language) + ": ";
  std::vector<std::string> out;
  // Returns early when the table or any field is missing, so the row reads below never ask for an
  // absent field.
  if (!db.HasTable(language)) return {"no table " + Quoted(language)};
  Recordset rs = OpenPresentation(db, language);
  for (auto column : kQuestionColumns)
    if (!rs.HasField(column)) out.push_back(table + "no field " + std::string(column));
  if (!out.empty()) return out;

  // After a misplaced row, rows shifted by the same gap are not reported again. For IDs 1,2,4,5
  // only row 3 is reported; row 4 holding 5 is not.
  bool inOrder = true;  // one problem per run of misplaced rows
  for (long n = 1; !rs.IsEOF(); rs.MoveNext(), ++n) {
    const std::string item = table + "row " + std::to_string(n) + ": ";
    QuestionRow row;
    try {
      // ReadQuestionRow throws FileError for an ID that is not a whole number. Such a row gets no
      // further checks and leaves inOrder as it was.
      row = ReadQuestionRow(rs);
    } catch (const FileError&) {
      out.push_back(item + "ID " + Quoted(rs.Field("ID").value_or("")) + " is not a whole number");
      continue;
    }
    // A Null ID reads as 0, so it is reported as missing rather than as misplaced.
    if (!rs.Field("ID")) {
      out.push_back(item + "ID is missing");
    } else if (row.ID != n && inOrder) {
      out.push_back(item + "ID " + std::to_string(row.ID) + " where item " + std::to_string(n) +
                    " belongs; the rows must be items 1..140 in stored order");
    }
    inOrder = row.ID == n;
    for (const auto& p : RowProblems(row)) out.push_back(item + p);
    // Rating and multiple-choice items are answered 1 to 4: the sheet is keyed and scored so.
    const int section = SectionOfItem(row.ID);
    // The test counts shown choices, not positions: choices 1, 2, 4 and 5 make four and pass.
    if ((section == 2 || section == 3) && ChoiceCount(row) < 4)
      out.push_back(item + (section == 2 ? "rating" : "multiple-choice") + " item " + std::to_string(row.ID) +
                    " has " + std::to_string(ChoiceCount(row)) + " choices; it needs four (answers 1 to 4)");
  }
  // Counted after the walk, so a wrong row count is reported along with the row problems.
  if (rs.RecordCount() != kItemCount)
    out.push_back(table + std::to_string(rs.RecordCount()) + " rows; a presentation needs the 140 items");
  return out;
}

std::vector<std::string> CheckAnswerSheetTable(Database& db) {
  if (!db.HasTable(kEnglish))
    return {"no table \"English\": the answer sheet takes item numbers and answer types from it"};
  std::vector<std::string> out;
  // Reads the English table sorted by ID, as the answer sheet does.
  Recordset rs = OpenAnswerSheet(db);
  for (auto column : {"ID", "ANSWER2"})
    if (!rs.HasField(column)) out.push_back("table \"English\": no field " + std::string(column));
  if (!out.empty()) return out;
  long n = 0;
  for (; !rs.IsEOF(); rs.MoveNext()) {
    ++n;
    std::optional<std::int64_t> id;
    try {
      // An ID that cannot be read as a number leaves `id` empty, and the check below reports it as
      // the wrong item.
      id = rs.IntField("ID");
    } catch (const FileError&) {
    }
    // Stops at the first row out of place, because every later row would be compared against the
    // wrong item's section.
    if (!id || *id != n) {
      out.push_back("table \"English\": sorted by ID, row " + std::to_string(n) + " is not item " + std::to_string(n) +
                    "; the answer sheet needs each item 1..140 once");
      return out;
    }
    const int type = AnswerTypeOf(rs.Field("ANSWER2"), static_cast<int>(n));
    const int section = SectionOfItem(static_cast<int>(n));
    // Items in no section have no expected type.
    if (section == 0) continue;
    const int want = kSectionAnswerType[section];
    if (type != want)
      out.push_back("table \"English\": item " + std::to_string(n) + ": ANSWER2 " +
                    Quoted(rs.Field("ANSWER2").value_or("")) + " gives answer type " + std::to_string(type) +
                    " but section " + std::to_string(section) + " items are keyed as type " + std::to_string(want));
  }
  // More rows than kItemCount, with IDs 141 onward, pass the walk and are caught only here.
  if (n != kItemCount)
    out.push_back("table \"English\": " + std::to_string(n) + " rows; the answer sheet needs the 140 items");
  return out;
}

std::vector<SiteProblem> CheckQuestionDatabase(const std::string& programDir) {
  const std::string path = SiteFile(programDir, kDatabaseFileName);
  std::vector<SiteProblem> out;
  auto add = [&, name = std::filesystem::path(path).filename().string()](std::string problem) {
    out.push_back({name, 0, std::move(problem)});
  };
  try {
    // Reading only: no need to keep the program from the file while checking.
    Database db = Database::Open(path, false);
    const auto tables = db.TableNames();
    const auto offered = LanguagesOffered(tables);
    // Tables such as "english" that match a language only without regard to case are never
    // offered, and they are reported.
    for (const auto& t : tables)
      if ((sqlite3_stricmp(t.c_str(), "English") == 0 || sqlite3_stricmp(t.c_str(), "Spanish") == 0) &&
          t != kEnglish && t != kSpanish)
        add("table " + Quoted(t) + " is not offered: a language table is named exactly \"English\" or \"Spanish\"");
    if (offered.empty()) add("no language table: the questions need a table named \"English\" or \"Spanish\"");
    bool englishFit = false;
    for (const auto& language : offered) {
      const auto problems = CheckPresentationTable(db, language);
      for (const auto& p : problems) add(p);
      if (language == kEnglish) englishFit = problems.empty();
    }
    // Answer types are checked once the rows themselves are in order, so one fault is told once.
    if (!db.HasTable(kEnglish) || englishFit)
      for (const auto& p : CheckAnswerSheetTable(db)) add(p);
  } catch (const FileError& e) {
    // A FileError from opening or querying becomes a single problem. Problems added before the
    // throw are kept.
    out.push_back(UnreadableSiteFile(e));
  }
  return out;
}

// ---- CSV ----------------------------------------------------------------------------------------

std::string ExportQuestionsCsv(Database& db, std::string_view language) {
  if (!db.HasTable(language))
    throw FileError(kErrInputTableNotFound, "Cannot find the input table or query.", db.path(),
                    "no table " + Quoted(language));
  // The rows come in stored order, the same order CheckPresentationTable expects.
  Recordset rs = db.OpenRecordset("SELECT * FROM " + QuoteIdentifier(language));
  std::string out;
  // The header line is the bare column names, which are never quoted.
  for (std::size_t c = 0; c < kQuestionColumns.size(); ++c) {
    if (c) out += ',';
    out += kQuestionColumns[c];
  }
  out += "\r\n";
  for (; !rs.IsEOF(); rs.MoveNext()) {
    for (std::size_t c = 0; c < kQuestionColumns.size(); ++c) {
      if (c) out += ',';
      // Each field is converted to UTF-8 before it is quoted, so the whole file is a single
      // encoding.
      out += CsvCellText(Utf8Cell(rs.Field(kQuestionColumns[c])));
    }
    out += "\r\n";
  }
  return out;
}

std::vector<SiteProblem> ParseQuestionsCsv(const std::string& fileName, std::string_view bytes,
                                           std::vector<QuestionRow>& rows) {
  std::vector<SiteProblem> problems;
  auto add = [&](int line, std::string p) { problems.push_back({fileName, line, std::move(p)}); };
  // The BOM is removed before conversion, so it never reaches the header cell.
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);  // spreadsheet programs write a BOM
  // Site files saved by older editors may be Windows-1252; the table is always UTF-8.
  const std::string text = SiteTextToUtf8(bytes);
  const auto records = ReadCsv(text);
  // A file holding only blank lines also has no records.
  if (records.empty()) {
    add(1, "empty file; the first line must be the header");
    return problems;
  }

  std::string header;
  for (std::size_t c = 0; c < kQuestionColumns.size(); ++c) header += (c ? "," : "") + std::string(kQuestionColumns[c]);
  const CsvRecord& head = records.front();
  // The header must match the column names exactly, letter case included. A quoted header cell
  // matches too, since only its text is compared.
  bool headerOk = head.error.empty() && head.cells.size() == kQuestionColumns.size();
  for (std::size_t c = 0; headerOk && c < kQuestionColumns.size(); ++c)
    headerOk = head.cells[c].text == kQuestionColumns[c];
  // A bad header is reported, but the rows are still read so that one pass lists every problem.
  if (!headerOk) add(head.line, "the header must be exactly " + header);

  std::vector<QuestionRow> parsed;
  bool inOrder = true;
  for (std::size_t r = 1; r < records.size(); ++r) {
    const CsvRecord& rec = records[r];
    // The position counts every record after the header, malformed ones included, so a bad record
    // still takes up its item's place.
    const int n = static_cast<int>(r);
    if (!rec.error.empty()) {
      add(rec.line, rec.error);
      continue;
    }
    // A record with the wrong cell count is not added to `parsed`. Its problem already keeps
    // `rows` from being replaced.
    if (rec.cells.size() != kQuestionColumns.size()) {
      add(rec.line, std::to_string(rec.cells.size()) + " cells; a row has 13 (" + header + ")");
      continue;
    }
    // A bare empty cell is Null; a quoted "" is empty text.
    auto value = [&](std::size_t c) -> std::optional<std::string> {
      const CsvCell& cell = rec.cells[c];
      if (!cell.quoted && cell.text.empty()) return std::nullopt;
      return cell.text;
    };
    QuestionRow row;
    const std::string& id = rec.cells[0].text;
    // A row with an unreadable ID keeps ID 0 and leaves inOrder as it was. Its other cells are
    // still checked.
    if (!IsWholeNumber(id)) {
      add(rec.line, "ID " + Quoted(id) + " is not a whole number");
    } else {
      row.ID = std::stoi(id);
      // One line per run of misplaced rows: a row left out shifts every row after it.
      if (row.ID != n && inOrder)
        add(rec.line, "ID " + id + " where item " + std::to_string(n) + " belongs; the rows must be items 1..140 in order");
      inOrder = row.ID == n;
    }
    row.TestQuestion = value(1);
    row.QuestionAudio = value(2);
    for (std::size_t k = 0; k < kMaxChoices; ++k) {
      // Cells 3..7 are ANSWER1..5 and cells 8..12 are ChoiceAudio1..5, as in kQuestionColumns.
      row.ANSWER[k] = value(3 + k);
      row.ChoiceAudio[k] = value(8 + k);
    }
    for (const auto& p : RowProblems(row)) add(rec.line, p);
    parsed.push_back(std::move(row));
  }
  const int items = static_cast<int>(records.size()) - 1;
  // With too many rows the message points at the first extra row (record kItemCount+1). With too
  // few it points at the last record.
  if (items != kItemCount)
    add(items > kItemCount ? records[kItemCount + 1].line : records.back().line,
        std::to_string(items) + " items; the table needs the 140 items, one row each");
  // The caller's rows change only when there is no problem at all, header problems included.
  if (problems.empty()) rows = std::move(parsed);
  return problems;
}

void ReplaceQuestionTable(Database& db, std::string_view language, const std::vector<QuestionRow>& rows) {
  const std::string table = QuoteIdentifier(language);
  // Every change below belongs to this one transaction, which is committed only after the last
  // insert.
  Transaction tx(db);
  bool exists = false;
  for (const auto& t : db.TableNames()) {
    if (t == language) {
      exists = true;
    } else if (sqlite3_stricmp(t.c_str(), std::string(language).c_str()) == 0) {
      throw FileError(kErrQuery, "Database engine error.", db.path(),
                      "table " + Quoted(t) + " differs from " + Quoted(language) +
                          " only in letter case and the database cannot hold both; rename or remove it first");
    }
  }
  if (exists) {
    // Deleting the rows rather than the table keeps the table's place in the language order.
    Recordset cols = db.OpenRecordset("PRAGMA table_info(" + table + ")");
    std::vector<std::string> have;
    for (; !cols.IsEOF(); cols.MoveNext()) have.push_back(cols.Field("name").value_or(""));
    for (auto column : kQuestionColumns) {
      bool found = false;
      for (const auto& h : have) found = found || sqlite3_stricmp(h.c_str(), std::string(column).c_str()) == 0;
      if (!found)
        db.Execute("ALTER TABLE " + table + " ADD COLUMN " + QuoteIdentifier(column) + (column == "ID" ? " INTEGER" : " TEXT"));
    }
    db.Execute("DELETE FROM " + table);
  } else {
    std::string create = "CREATE TABLE " + table + " (";
    for (std::size_t c = 0; c < kQuestionColumns.size(); ++c)
      create += (c ? ", " : "") + QuoteIdentifier(kQuestionColumns[c]) + (c == 0 ? " INTEGER" : " TEXT");
    db.Execute(create + ")");
  }
  std::string insert = "INSERT INTO " + table + " (";
  std::string slots;
  for (std::size_t c = 0; c < kQuestionColumns.size(); ++c) {
    insert += (c ? ", " : "") + QuoteIdentifier(kQuestionColumns[c]);
    // Numbered parameters ?1..?13 follow the column order.
    slots += (c ? ", ?" : "?") + std::to_string(c + 1);
  }
  insert += ") VALUES (" + slots + ")";
  // Null becomes SQL NULL, so Null and empty text stay apart in the table.
  auto sql = [](const std::optional<std::string>& v) -> SqlValue {
    if (v) return *v;
    return std::monostate{};
  };
  for (const auto& row : rows) {
    // The parameter order is ID, TestQuestion, QuestionAudio, ANSWER1..5, ChoiceAudio1..5,
    // matching the insert's columns.
    std::vector<SqlValue> params{std::int64_t{row.ID}, sql(row.TestQuestion), sql(row.QuestionAudio)};
    for (const auto& a : row.ANSWER) params.push_back(sql(a));
    for (const auto& a : row.ChoiceAudio) params.push_back(sql(a));
    db.Execute(insert, params);
  }
  tx.Commit();
}

std::vector<SiteProblem> ImportQuestionsCsv(const std::string& databasePath, std::string_view language,
                                            const std::string& fileName, std::string_view bytes) {
  std::vector<QuestionRow> rows;
  auto problems = ParseQuestionsCsv(fileName, bytes, rows);
  // Parsing comes first, so a bad file leaves the database untouched and never creates it.
  if (!problems.empty()) return problems;
  std::error_code ec;
  // Whether the file existed is recorded before OpenOrCreate, so a failure can tell whether this
  // call made the file.
  const bool existed = std::filesystem::exists(databasePath, ec);
  try {
    Database db = Database::OpenOrCreate(databasePath);
    ReplaceQuestionTable(db, language, rows);
  } catch (...) {
    // A database made for this import and left empty by its failure is not kept.
    if (!existed) std::filesystem::remove(databasePath, ec);
    throw;
  }
  return {};
}

}  // namespace calyxen
