#include "scoring/scale_summary.h"

#include <gtest/gtest.h>

#include "forwarding_file_system.h"
#include "report/report.h"
#include "report/report_fixture.h"

namespace calyxen {
namespace {

TEST(ScaleSummary, OneLinePerScaleAndNoPercentileForAScaleNotScored) {
  ScoringRun run;
  run.ScaleScores = {0, 45, 99, 99, 70, 3, 99};
  run.RawScores = {0, 12, 8, 2, 14, 0, 130};
  run.OmittedCounts = {0, 0, 0, 4, 0, 3, 5};  // Drugs and Stress Coping have too many omissions
  EXPECT_EQ(ScaleSummaryText(run),
            "Scale, %ile, Raw Points\r"
            "TRUTHFULNESS,  45%,  12\r"
            "ALCOHOL,  99%,  8\r"
            "DRUGS,  not scored,  2\r"
            "DEPRESSION,  70%,  14\r"
            "SUICIDE,  3%,  0\r"
            "STRESS COPING,  not scored,  130\r");
}

// "Check" on a client being added: the scores of the keyed answers, as the report would give them,
// and not a byte written, so a client checked and then given up leaves no trace.
TEST(ScaleSummary, CheckScoresTheKeyedAnswersAndWritesNothing) {
  struct NothingWritten : testing::ForwardingFileSystem {
    int writes = 0;
    void CreateIfMissing(const std::string&) override { ++writes; }
    void WriteAt(const std::string&, std::uint64_t, std::string_view) override { ++writes; }
    void ReplaceFile(const std::string&, std::string_view) override { ++writes; }
    void WriteNewFile(const std::string&, std::string_view) override { ++writes; }
    void Remove(const std::string&) override { ++writes; }
    void Truncate(const std::string&, std::uint64_t) override { ++writes; }
  } fs;
  const ClientTable clients = testing::FixtureClients();
  for (int slot = 1; slot <= clients.ClientCount; ++slot) {
    const ClientRecord& keyed = clients.Clients[static_cast<std::size_t>(slot)];
    const ScoringRun checked = ScoreKeyedAnswers(testing::kReportSite, keyed, fs);
    const ScoringRun reported = ComposeClientReport(testing::kReportSite, keyed, slot).run;
    EXPECT_EQ(ScaleSummaryText(checked), ScaleSummaryText(reported)) << slot;
    EXPECT_EQ(checked.ScaleScores, reported.ScaleScores);
  }
  EXPECT_EQ(fs.writes, 0);
}

}  // namespace
}  // namespace calyxen
