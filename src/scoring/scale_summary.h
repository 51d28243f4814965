#pragma once
// The short score list the answer sheet's "Check" shows: one line per scale with its percentile
// and raw points, so staff see at once whether the keyed answers score as expected.
#include <array>
#include <string>

#include "scoring/scoring.h"

namespace calyxen {

// One scale's result as every output of the scores gives it: the tool's score --json and the
// exports read these, so their figures cannot differ.
struct ScaleResult {
  int scale = 0;             // 1..6
  const char* name = "";     // report heading, "TRUTHFULNESS" ... "STRESS COPING"
  int raw = 0;               // after the truth correction
  int rawUncorrected = 0;    // before it
  int omitted = 0;
  int endorsed = 0;
  int percentile = 0;        // 0..99
  RiskRangeResult range;     // of the percentile
  bool scored = false;       // false with too many omitted items: the percentile is no score
};
std::array<ScaleResult, kScaleCount> ScaleResults(const ScoringRun& run);

// "Scale, %ile, Raw Points", then for scales 1..6 "NAME,  P%,  R", each line ended by a carriage
// return. A scale with too many omitted items reads "NAME,  not scored,  R": its 99 is no score.
std::string ScaleSummaryText(const ScoringRun& run);

// The scores "Check" shows for answers keyed on the sheet: `record` scored in memory against the
// program folder's CXB.TXT. Nothing is written, neither the client's record nor REPORT.PRN, so a
// new client checked and then given up leaves no trace. Throws as LoadScoringTables.
ScoringRun ScoreKeyedAnswers(const std::string& programDir, const ClientRecord& record,
                             FileSystem& fs = LocalFileSystem());

}  // namespace calyxen
