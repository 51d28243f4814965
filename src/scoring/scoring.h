#pragma once
// Scale scoring: raw points per scale from a client's 140 answers and the scoring tables of
// CXB.TXT, then truth correction, percentiles against the norm group, validity rules, caps,
// minimum-percentile rules and risk ranges.
//
// Arrays are indexed as the tables are numbered: scales 1..6, items 1..140, race groups 1..3,
// genders 1..2; index 0 is unused unless said otherwise.
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "inventory/test_layout.h"  // kItemCount, SectionBounds
#include "store/client_record.h"
#include "store/file_system.h"
#include "store/site_files.h"

namespace calyxen {

inline constexpr int kScaleCount = 6;
enum Scale : int { Truthfulness = 1, Alcohol = 2, Drugs = 3, Depression = 4, Suicide = 5, StressCoping = 6 };

// Everything CXB.TXT holds.
struct ScoringTables {
  std::array<int, 7> ScaleItemCounts{};
  std::array<std::array<int, 43>, 7> ScaleItemLists{};  // (scale 1..6, k 1..42)
  std::array<int, 3> MarkerItemCounts{};
  std::array<std::array<int, 13>, 3> MarkerItemLists{};  // (list 1..2, k 1..12)
  std::array<std::array<std::string, 6>, 5> AnswerKeys{};  // (answer code 0..4, scale 1..5)
  std::array<int, 5> CategoryItemCounts{};
  std::array<std::array<int, 84>, 5> CategoryItemLists{};  // (category 1..4, k 1..83)
  std::array<std::array<std::array<int, 3>, 4>, 6> NormCounts{};  // (scale 1..5, race 1..3, gender 1..2)
  std::array<std::array<std::array<std::array<int, 3>, 4>, 124>, 6> Norms{};  // (scale, raw 1..123, race, gender)
  std::array<int, 53> StressBreakpoints{};  // 1..45 from the file; 46..52 stay 0
  std::array<std::array<std::array<int, 3>, 4>, 45> StressNorms{};  // (interval 1..44, race, gender)
  std::array<int, 7> CheckoutItemCounts{};
  std::array<std::array<int, 41>, 7> CheckoutItemLists{};  // (list 1..6, k 1..40); list 6 is built
  std::array<int, 92> PatternItems{};  // 1..91
  std::array<std::array<int, 11>, 7> TruthCorrections{};  // (scale 1..6, band 1..10)
};

inline constexpr std::string_view kScoringTablesFileName = "CXB.TXT";

// A malformed scoring-tables file: what() reads "CXB.TXT:57: norms, gender 1, race group 2,
// scale 3: expected the count (0..123), found "abc"".
class ScoringTablesError : public std::runtime_error {
 public:
  ScoringTablesError(std::string file, int line, std::string message);
  const std::string& file() const { return file_; }  // file name without its folder
  int line() const { return line_; }                 // 1-based
  const std::string& message() const { return message_; }  // block, expected value, what was found

 private:
  std::string file_;
  int line_;
  std::string message_;
};

// Reads CXB.TXT. A malformed file, or a norm outside 0..99, throws ScoringTablesError naming
// file, line, block and value; a missing or unreadable file throws FileError. Nothing is
// returned from a half-read file.
ScoringTables LoadScoringTables(const std::string& path, FileSystem& fs = LocalFileSystem());
// The same from text already in memory; `fileName` names it in errors.
ScoringTables ParseScoringTables(std::string_view text, const std::string& fileName = "CXB.TXT");

// The text of a CXB.TXT holding `tables` (list 6 of the checkout lists is built, so not written);
// ParseScoringTables reads it back unchanged.
std::string FormatScoringTables(const ScoringTables& tables);

// Checks CXB.TXT in the program folder for check-site: a file that cannot be read or parsed is
// one problem; a readable one is also checked for norm percentiles outside 0..99, stress
// breakpoints that do not ascend and answer keys that are not digit strings.
std::vector<SiteProblem> CheckScoringTables(const std::string& programDir);

// The client as scoring sees it.
struct LoadedClient {
  std::array<std::string, 9> ClientHeader{};  // 1 name, 2 age, 3 birth date, 4 gender, 5 race,
                                              // 6 education, 7 marital status, 8 test date m/d/yyyy
  std::array<std::int16_t, 141> ItemAnswers{};  // 1..140; 0 = omitted
};
LoadedClient LoadCurrentClient(const ClientRecord& record);

// Raw scoring of one client: the result of ScoreRawScales, input of ScorePercentiles.
struct RawScoring {
  std::array<int, 7> RawScores{};
  std::array<int, 7> OmittedCounts{};
  std::array<int, 7> EndorsedCounts{};
  std::array<int, 141> ItemPoints{};
};
RawScoring ScoreRawScales(const ScoringTables& tables, const LoadedClient& client);

// A finished scoring run: the whole working state of one client, made from scratch.
struct ScoringRun {
  LoadedClient client;
  std::array<int, 7> RawScores{};          // after the truth correction
  std::array<int, 7> RawScoresUncorrected{};  // as ScoreRawScales left them
  std::array<int, 7> OmittedCounts{};
  std::array<int, 7> EndorsedCounts{};
  std::array<int, 141> ItemPoints{};
  std::array<int, 7> ScaleScores{};  // percentile 0..99 per scale; 99 also marks "not scorable"
  int TruthBand = 0;                 // 1..10, 0 when Truthfulness is 95 or more
  int RaceGroup = 1;                 // norm group used, 1..3
  int GenderGroup = 1;               // 1..2

  // Whether scale 1..6 has a score at all (see ScaleScored).
  bool Scored(int scale) const;
};

// A scale with too many omitted items has no score, whatever its percentile reads: 4 or more
// omitted items on scales 1..5 (the omissions that set the percentile to 99), 5 or more of the
// 21 Stress Coping items. A 99 from a raw score beyond the norm table is a real score.
bool ScaleScored(int scale, int omittedCount);

// Turns raw points into percentiles. The truth correction is added to a copy inside the
// returned run (RawScores) while RawScoresUncorrected keeps the input; nothing given is changed,
// and a ScoringRun cannot be fed back in, so no raw score is ever corrected twice.
ScoringRun ScorePercentiles(const ScoringTables& tables, const LoadedClient& client, RawScoring&& raw);

// LoadCurrentClient, ScoreRawScales and ScorePercentiles in one step.
ScoringRun ScoreClient(const ScoringTables& tables, const ClientRecord& record);

struct RiskRangeResult {
  int number;         // 1..4
  std::string label;  // "LOW", "MEDIUM-LOW", "MEDIUM-HIGH", "PROBLEM", "MAXIMUM-LOW", "MAXIMUM-HIGH"
};
RiskRangeResult RiskRange(int percentile);

// Truthfulness band 1..10 of a Truthfulness percentile below 95 (0-9 gives 1, ..., 90-94 gives 10).
int TruthBandOf(int percentile);

// Report headings of scales 1..6 ("TRUTHFULNESS" ... "STRESS COPING"); index 0 empty.
extern const std::array<const char*, 7> ScaleNames;

}  // namespace calyxen
