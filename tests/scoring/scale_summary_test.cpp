#include "scoring/scale_summary.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace calyxen
