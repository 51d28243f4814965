/*
 * Scores every client of a table, flattens each one into a row of typed values in a fixed column
 * order, and writes the rows as CSV or JSON. ExportColumns gives the header and RowValues the
 * values in the same order. Both writers pair names and values by position, so a column added to
 * one must be added to the other at the same place. When labels are asked for, choice texts read
 * from a question table turn answer codes into words. Each value carries its kind, so JSON can
 * tell null, numbers, booleans and text apart while CSV writes them all as text.
 */
#include "report/export.h"

#include <chrono>

#include "inventory/database.h"
#include "inventory/questions.h"
#include "report/json_text.h"
#include "scoring/scale_summary.h"
#include "store/cp1252.h"
#include "store/file_error.h"
#include "store/text.h"

namespace calyxen {

const std::array<const char*, kScaleCount + 1> kExportScaleKeys = {
    "", "Truthfulness", "Alcohol", "Drugs", "Depression", "Suicide", "StressCoping"};
const std::array<const char*, kScaleCount + 1> kExportScaleNames = {
    "", "Truthfulness", "Alcohol", "Drugs", "Depression", "Suicide", "Stress Coping"};

std::vector<ScoredClient> ScoreClients(const ClientTable& table, const ScoringTables& tables) {
  std::vector<ScoredClient> out;
  out.reserve(static_cast<std::size_t>(table.ClientCount));
  for (int slot = 1; slot <= table.ClientCount; ++slot) {
    const ClientRecord& record = table.Clients[static_cast<std::size_t>(slot)];
    out.push_back({slot, record, ScoreClient(tables, record)});
  }
  return out;
}

std::vector<QuestionRow> ReadQuestionRows(Database& db, std::string_view language) {
  if (!db.HasTable(language))
    throw FileError(kErrInputTableNotFound, "Cannot find the input table or query.", db.path(),
                    "no table \"" + std::string(language) + "\"");
  std::vector<QuestionRow> rows;
  for (Recordset rs = OpenPresentation(db, language); !rs.IsEOF(); rs.MoveNext()) rows.push_back(ReadQuestionRow(rs));
  return rows;
}

ItemChoiceTexts ReadChoiceTexts(Database& db, std::string_view language) {
  if (!db.HasTable(language))
    throw FileError(kErrInputTableNotFound, "Cannot find the input table or query.", db.path(),
                    "no table \"" + std::string(language) + "\"");
  // Only the columns the words come from: a row is looked up by field name.
  Recordset rs = db.OpenRecordset("SELECT ID, ANSWER1, ANSWER2, ANSWER3, ANSWER4, ANSWER5 FROM " +
                                  QuoteIdentifier(language));
  ItemChoiceTexts out;
  for (; !rs.IsEOF(); rs.MoveNext()) {
    QuestionRow row;
    row.ID = static_cast<int>(rs.IntField("ID").value_or(0));
    // A row without a usable ID reads as 0 and is skipped, as is any ID past 140. A later row with
    // the same ID overwrites the choices it shows.
    if (row.ID < 1 || row.ID > kItemCount) continue;
    for (int k = 1; k <= kMaxChoices; ++k)
      row.ANSWER[static_cast<std::size_t>(k - 1)] = rs.Field("ANSWER" + std::to_string(k));
    // Only the choices that PresentChoices reports are stored; the rest stay empty, which
    // AnswerWord treats as having no word.
    for (int k : PresentChoices(row))
      out.text[static_cast<std::size_t>(row.ID)][static_cast<std::size_t>(k)] =
          SiteTextToUtf8(*row.ANSWER[static_cast<std::size_t>(k - 1)]);
  }
  return out;
}

std::string AnswerWord(const ItemChoiceTexts& choices, int item, int code) {
  if (code == kNoAnswer) return {};
  if (item >= 1 && item <= kItemCount && code >= 1 && code <= kMaxChoices) {
    const std::string& word = choices.text[static_cast<std::size_t>(item)][static_cast<std::size_t>(code)];
    if (!word.empty()) return word;
  }
  // A code without a word falls back to its digits: a stored 7 on an item with five choices
  // exports as "7".
  return std::to_string(code);
}

int ExportedAnswerCode(const ClientRecord& record, int item) {
  // A blank, any other non-digit, and an item past the end of the string all export as 0.
  return AnswerCodeAt(record.Responses.view(), item).value_or(kNoAnswer);
}

std::optional<std::string> IsoDate(std::string_view stored) {
  // Blanks and NUL bytes are trimmed first, so a field padded to its stored width still parses.
  stored = TrimText(stored, std::string_view(" \0", 2));
  if (stored.size() != 10 || stored[2] != '/' || stored[5] != '/') return std::nullopt;
  for (std::size_t i : {0u, 1u, 3u, 4u, 6u, 7u, 8u, 9u})
    if (stored[i] < '0' || stored[i] > '9') return std::nullopt;
  const auto number = [&](std::size_t at, std::size_t n) { return std::stoi(std::string(stored.substr(at, n))); };
  const std::chrono::year_month_day date{std::chrono::year{number(6, 4)},
                                         std::chrono::month{static_cast<unsigned>(number(0, 2))},
                                         std::chrono::day{static_cast<unsigned>(number(3, 2))}};
  // year_month_day::ok rejects a month above 12 or a day past the end of its month, so the right
  // shape alone is not enough.
  if (!date.ok()) return std::nullopt;
  // The ISO text is spliced from the stored digits, so their leading zeros are kept.
  return std::string(stored.substr(6, 4)) + "-" + std::string(stored.substr(0, 2)) + "-" +
         std::string(stored.substr(3, 2));
}

std::vector<std::string> ExportColumns(bool withNames) {
  std::vector<std::string> c = {"Slot"};
  if (withNames) c.insert(c.end(), {"ClientName", "DateOfBirth"});
  c.insert(c.end(), {"TestDate", "Age", "Gender", "Race", "Education", "MaritalStatus", "EditCount", "NameDeleted"});
  for (int s = 1; s <= kScaleCount; ++s) {
    const std::string key = kExportScaleKeys[static_cast<std::size_t>(s)];
    // These are four columns per scale, in the order RowValues pushes them. The header is Slot,
    // eight record columns, four per scale and 140 items, plus two more with names.
    c.insert(c.end(), {key + "Percentile", key + "Raw", key + "Range", key + "Scored"});
  }
  for (int i = 1; i <= kItemCount; ++i) c.push_back("Item" + std::to_string(i));
  return c;
}

namespace {

// One value of a row. CSV writes each as text; JSON keeps the kinds apart.
struct Value {
  // A default Value is Null with empty text; CSV writes it as an empty field and JSON as null.
  enum Kind { Null, Number, Text, Bool } kind = Null;
  std::string text;  // UTF-8; for a number its digits, for a boolean "true" or "false"
};

Value Num(int n) { return {Value::Number, std::to_string(n)}; }
Value Bool(bool b) { return {Value::Bool, b ? "true" : "false"}; }
Value Text(std::string s) { return {Value::Text, std::move(s)}; }

// A stored field trimmed and decoded; "" when blank or never written.
std::string Stored(std::string_view field) {
  // Both blanks and NUL padding count as unwritten before the CP1252 bytes are decoded.
  return Cp1252ToUtf8(TrimText(field, std::string_view(" \0", 2)));
}

// A stored date: ISO 8601 when it is a date, missing when blank or "N" (not given), otherwise
// the stored text, so nothing the record holds is lost.
Value DateValue(std::string_view field) {
  if (auto iso = IsoDate(field)) return Text(*iso);
  std::string s = Stored(field);
  if (s.empty() || s == "N") return {};
  return Text(std::move(s));
}

Value AgeValue(std::string_view field) {
  std::string s = Stored(field);
  if (s.empty() || s == "N") return {};
  // Up to three digits become a number ("042" gives 42); any other text is kept as text.
  if (s.size() <= 3 && s.find_first_not_of("0123456789") == std::string::npos) return Num(std::stoi(s));
  return Text(std::move(s));
}

// A demographic code digit, or its words.
template <std::size_t N>
Value CodeValue(std::string_view field, const std::array<std::string, N>& names, bool labels) {
  // Only the first character is read, so a field holding "12" gives code 1.
  const char c = field.empty() ? ' ' : field[0];
  if (c < '0' || c > '9') return {};
  const std::size_t code = static_cast<std::size_t>(c - '0');
  if (!labels) return Num(static_cast<int>(code));
  // With labels, a code past the end of the table or one with an empty name falls back to its
  // digit as text.
  if (code < N && !names[code].empty()) return Text(std::string(TrimText(names[code])));
  return Text(std::string(1, c));
}

std::vector<Value> RowValues(const ScoredClient& client, const ExportOptions& options, const CodeTables& codes,
                             const ItemChoiceTexts* choices) {
  const ClientRecord& r = client.record;
  std::vector<Value> v;
  v.reserve(4 + 8 + 4 * kScaleCount + kItemCount);
  v.push_back(Num(client.slot));
  if (options.withNames) {
    // A deleted name is random letters: no name is left to export.
    const std::string name = r.NameDeleted.view() == "1" ? std::string() : Stored(r.ClientName.view());
    v.push_back(name.empty() ? Value{} : Text(name));
    v.push_back(DateValue(r.DateOfBirth.view()));
  }
  v.push_back(DateValue(r.TestDate.view()));
  v.push_back(AgeValue(r.Age.view()));
  v.push_back(CodeValue(r.Gender.view(), codes.GenderNames, options.labels));
  v.push_back(CodeValue(r.Race.view(), codes.RaceNames, options.labels));
  v.push_back(CodeValue(r.Education.view(), codes.EducationNames, options.labels));
  v.push_back(CodeValue(r.MaritalStatus.view(), codes.MaritalNames, options.labels));
  // Only the first character of EditCount counts; a non-digit gives null.
  const char edits = r.EditCount[0];
  v.push_back(edits >= '0' && edits <= '9' ? Num(edits - '0') : Value{});
  v.push_back(Bool(r.NameDeleted.view() == "1"));
  for (const ScaleResult& s : ScaleResults(client.run)) {
    // The raw score is always exported. Percentile and range are null when the scale was not
    // scored, and the Scored column records which case applies.
    v.push_back(s.scored ? Num(s.percentile) : Value{});
    v.push_back(Num(s.raw));
    v.push_back(s.scored ? Text(s.range.label) : Value{});
    v.push_back(Bool(s.scored));
  }
  for (int item = 1; item <= kItemCount; ++item) {
    const int code = ExportedAnswerCode(r, item);
    if (!options.labels) {
      // Without labels an unanswered item is 0. With labels it becomes null, because AnswerWord
      // returns empty for code 0.
      v.push_back(Num(code));
    } else {
      std::string word = AnswerWord(*choices, item, code);
      v.push_back(word.empty() ? Value{} : Text(std::move(word)));
    }
  }
  return v;
}

// A CSV field (RFC 4180): quoted when it holds a comma, quote or line break. A text that a
// spreadsheet would take for a formula (=, +, -, @ first) gets an apostrophe before it, which
// spreadsheets show as text and do not run.
std::string CsvField(const Value& value) {
  // Numbers, booleans and Null pass through bare; Null's empty text gives an empty field.
  if (value.kind != Value::Text) return value.text;
  const std::string& s = value.text;
  const bool formula = !s.empty() && (s[0] == '=' || s[0] == '+' || s[0] == '-' || s[0] == '@');
  bool quote = false;
  for (char c : s) quote = quote || c == ',' || c == '"' || c == '\r' || c == '\n';
  if (!formula && !quote) return s;
  std::string out;
  out.reserve(s.size() + 4);
  if (quote) out += '"';
  // The apostrophe goes inside the quotes: the text =A,B becomes "'=A,B". Embedded quotes are
  // doubled.
  if (formula) out += '\'';
  for (char c : s) {
    if (c == '"') out += '"';
    out += c;
  }
  if (quote) out += '"';
  return out;
}

void NeedChoices(const ExportOptions& options, const ItemChoiceTexts* choices) {
  // RowValues dereferences `choices` in label mode, so this check must run before any row is
  // built.
  if (options.labels && !choices) throw std::logic_error("an export with labels needs the items' choice texts");
}

}  // namespace

std::string ExportCsv(const std::vector<ScoredClient>& clients, const ExportOptions& options,
                      const ItemChoiceTexts* choices) {
  NeedChoices(options, choices);
  CodeTables codes;
  FillCodeTables(codes);
  std::string out;
  out.reserve(1200 + clients.size() * 600);
  const auto columns = ExportColumns(options.withNames);
  // Every field after the first gets a leading comma. Column names are not quoted, since
  // ExportColumns builds them only from letters and digits.
  for (std::size_t c = 0; c < columns.size(); ++c) (out += c ? "," : "") += columns[c];
  out += "\r\n";
  for (const auto& client : clients) {
    const auto values = RowValues(client, options, codes, choices);
    for (std::size_t c = 0; c < values.size(); ++c) (out += c ? "," : "") += CsvField(values[c]);
    out += "\r\n";
  }
  return out;
}

std::string ExportJson(const std::vector<ScoredClient>& clients, const ExportOptions& options,
                       const ItemChoiceTexts* choices) {
  NeedChoices(options, choices);
  CodeTables codes;
  FillCodeTables(codes);
  const auto columns = ExportColumns(options.withNames);
  std::vector<std::string> keys;
  keys.reserve(columns.size());
  // Keys are quoted once and reused for every object; keys[c] pairs with values[c] by position.
  for (const auto& c : columns) keys.push_back(JsonQuoted(c) + ": ");
  std::string out = "[";
  out.reserve(16 + clients.size() * 4000);
  for (std::size_t n = 0; n < clients.size(); ++n) {
    const auto values = RowValues(clients[n], options, codes, choices);
    out += n ? ",\n {" : "\n {";
    for (std::size_t c = 0; c < values.size(); ++c) {
      (out += c ? ", " : "") += keys[c];
      if (values[c].kind == Value::Text) {
        AppendJsonQuoted(out, values[c].text);
      } else {
        out += values[c].kind == Value::Null ? std::string_view("null") : std::string_view(values[c].text);
      }
    }
    out += "}";
  }
  // An empty export is "[]" on one line. Otherwise each object starts its own line and the closing
  // bracket follows on a new line.
  out += clients.empty() ? "]\n" : "\n]\n";
  return out;
}

}  // namespace calyxen
