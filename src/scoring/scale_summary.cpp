/*
 * Turns a scoring run into per-scale results and a short text summary, and scores a client record
 * in memory. ScaleResults and ScaleSummaryText only read the run. ScoreKeyedAnswers loads the
 * program folder's scoring tables on each call and passes them with the record to ScoreClient.
 */
#include "scoring/scale_summary.h"

#include "store/site_files.h"

namespace calyxen {

std::array<ScaleResult, kScaleCount> ScaleResults(const ScoringRun& run) {
  std::array<ScaleResult, kScaleCount> out;
  // The run's arrays are indexed from 1 and the result from 0, so scale s fills out[s - 1].
  for (int s = 1; s <= kScaleCount; ++s) {
    const auto i = static_cast<std::size_t>(s);
    out[i - 1] = {s,
                  ScaleNames[i],
                  run.RawScores[i],
                  run.RawScoresUncorrected[i],
                  run.OmittedCounts[i],
                  run.EndorsedCounts[i],
                  run.ScaleScores[i],
                  RiskRange(run.ScaleScores[i]),
                  run.Scored(s)};
  }
  return out;
}

std::string ScaleSummaryText(const ScoringRun& run) {
  std::string text = "Scale, %ile, Raw Points\r";
  for (int k = 1; k <= 6; ++k) {
    const std::string score = run.Scored(k) ? std::to_string(run.ScaleScores[k]) + "%" : "not scored";
    text += std::string(ScaleNames[k]) + ",  " + score + ",  " + std::to_string(run.RawScores[k]) + "\r";
  }
  return text;
}

ScoringRun ScoreKeyedAnswers(const std::string& programDir, const ClientRecord& record, FileSystem& fs) {
  return ScoreClient(LoadScoringTables(SiteFile(programDir, kScoringTablesFileName), fs), record);
}

}  // namespace calyxen
