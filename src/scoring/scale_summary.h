#pragma once
// The short score list the answer sheet's "Check" shows: one line per scale with its percentile
// and raw points, so staff see at once whether the keyed answers score as expected.
#include <string>

#include "scoring/scoring.h"

namespace calyxen {

// "Scale, %ile, Raw Points", then for scales 1..6 "NAME,  P%,  R", each line ended by a carriage
// return. A scale with too many omitted items reads "NAME,  not scored,  R": its 99 is no score.
std::string ScaleSummaryText(const ScoringRun& run);

}  // namespace calyxen
