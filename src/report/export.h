#pragma once
// Results that leave the program for program evaluation and statistics packages: every client
// of a data location with its record fields, its six scale results and its 140 answers, as CSV
// (RFC 4180, UTF-8, one header row) or as a JSON array of objects with the same keys.
// De-identified unless names are asked for: no name and no date of birth.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "inventory/questions.h"
#include "inventory/test_layout.h"
#include "scoring/scoring.h"
#include "store/client_table.h"

namespace calyxen {

// One client of the data location, scored.
struct ScoredClient {
  int slot = 0;
  ClientRecord record;
  ScoringRun run;
};
// Every client 1..ClientCount of `table`, in slot order.
std::vector<ScoredClient> ScoreClients(const ClientTable& table, const ScoringTables& tables);

// The words of each item's answer choices: text[item][code] for items 1..140 and codes 1..5;
// empty where the item has no such choice.
struct ItemChoiceTexts {
  std::array<std::array<std::string, kMaxChoices + 1>, kItemCount + 1> text{};
};
// The choices of a language table of the question database (UTF-8). Throws FileError when the
// table is missing or unreadable.
ItemChoiceTexts ReadChoiceTexts(Database& db, std::string_view language);
// The rows of a language table, in stored order. Throws FileError when the table is missing or
// unreadable.
std::vector<QuestionRow> ReadQuestionRows(Database& db, std::string_view language);
// The word of an answer code of an item: empty for 0 (no answer), the code itself when the item
// has no such choice.
std::string AnswerWord(const ItemChoiceTexts& choices, int item, int code);

// Answer code of item 1..140 as exported: the stored digit; anything else counts as 0 (no
// answer), as scoring counts it.
int ExportedAnswerCode(const ClientRecord& record, int item);

// A date stored as "mm/dd/yyyy" in ISO 8601 form ("2026-01-12"); nothing for any other text.
std::optional<std::string> IsoDate(std::string_view stored);

// Names of the export's scales in column names and in FHIR ("StressCoping" / "Stress Coping").
extern const std::array<const char*, kScaleCount + 1> kExportScaleKeys;
extern const std::array<const char*, kScaleCount + 1> kExportScaleNames;

struct ExportOptions {
  bool withNames = false;  // ClientName and DateOfBirth after Slot
  bool labels = false;     // words instead of codes (needs the item choices)
};

// The header: Slot, [ClientName, DateOfBirth,] TestDate, Age, Gender, Race, Education,
// MaritalStatus, EditCount, NameDeleted, per scale <Scale>Percentile, <Scale>Raw, <Scale>Range,
// <Scale>Scored, then Item1 .. Item140.
std::vector<std::string> ExportColumns(bool withNames);

// CSV: header row and one row per client, CR LF line ends. `choices` is needed with labels.
std::string ExportCsv(const std::vector<ScoredClient>& clients, const ExportOptions& options,
                      const ItemChoiceTexts* choices = nullptr);
// JSON: an array of one object per client with the header's keys; numbers as numbers, true and
// false as booleans, a value that is missing (a scale not scored, a date not given) as null.
std::string ExportJson(const std::vector<ScoredClient>& clients, const ExportOptions& options,
                       const ItemChoiceTexts* choices = nullptr);

}  // namespace calyxen
