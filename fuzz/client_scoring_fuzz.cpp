// A client record comes from a data disk that may hold anything: scoring any record must give
// percentiles, norm groups and bands in their ranges, and its report must be whole CR LF lines.
//
// Input: byte 0 picks the scoring tables (the report fixture site's, whose arithmetic is plain,
// or the synthetic full-size sample), the next 194 bytes are the stored record (padded with NULs).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_fail.h"
#include "report/report.h"
#include "report/report_texts.h"
#include "scoring/scoring.h"
#include "store/client_record.h"
#include "store/site_files.h"

namespace {

const calyxen::ScoringTables& Tables(std::uint8_t pick) {
  static const calyxen::ScoringTables fixture =
      calyxen::LoadScoringTables(calyxen::SiteFile(CALYXEN_FUZZ_SITE, calyxen::kScoringTablesFileName));
  static const calyxen::ScoringTables sample = calyxen::LoadScoringTables(CALYXEN_FUZZ_SAMPLE_TABLES);
  return pick % 2 ? sample : fixture;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static const calyxen::ReportTexts texts = calyxen::LoadReportTexts(CALYXEN_FUZZ_SITE);
  const calyxen::ScoringTables& tables = Tables(data[0]);
  std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  bytes.resize(calyxen::kRecordSize, '\0');
  const calyxen::ClientRecord record = calyxen::DecodeRecord(bytes);

  const calyxen::ScoringRun run = calyxen::ScoreClient(tables, record);
  const calyxen::LoadedClient client = calyxen::LoadCurrentClient(record);
  if (calyxen::ScoreRawScales(tables, client).RawScores != run.RawScoresUncorrected) FUZZ_FAIL();
  if (run.RaceGroup < 1 || run.RaceGroup > 3 || run.GenderGroup < 1 || run.GenderGroup > 2) FUZZ_FAIL();
  const int truth = run.ScaleScores[calyxen::Truthfulness];
  if (run.TruthBand != (truth >= 95 ? 0 : calyxen::TruthBandOf(truth))) FUZZ_FAIL();
  for (int s = 1; s <= calyxen::kScaleCount; ++s) {
    const auto i = static_cast<std::size_t>(s);
    const int p = run.ScaleScores[i];
    if (p < 0 || p > 99) FUZZ_FAIL();
    const int range = calyxen::RiskRange(p).number;
    if (range < 1 || range > 4) FUZZ_FAIL();
    // Omitted and endorsed items are counted among the scale's items (Stress Coping rates 21).
    const int items = s == calyxen::StressCoping ? 21 : tables.ScaleItemCounts[i];
    if (run.OmittedCounts[i] < 0 || run.OmittedCounts[i] > items || run.EndorsedCounts[i] < 0 ||
        (s != calyxen::StressCoping && run.EndorsedCounts[i] > items))
      FUZZ_FAIL();
  }

  const std::string report = calyxen::ComposeReport(texts, tables, run, 1);
  if (report != calyxen::ComposeReport(texts, tables, calyxen::ScoreClient(tables, record), 1)) FUZZ_FAIL();
  if (report.size() < 2 || !report.ends_with("\r\n")) FUZZ_FAIL();
  for (std::size_t i = 0; i < report.size(); ++i) {
    if (report[i] == '\n' && (i == 0 || report[i - 1] != '\r')) FUZZ_FAIL();
    if (report[i] == '\r' && (i + 1 == report.size() || report[i + 1] != '\n')) FUZZ_FAIL();
  }
  return 0;
}
