#pragma once
// Scoring tables shared by the scoring tests.
#include <vector>

#include "scoring/scoring.h"

namespace calyxen::testing {

// Small tables whose numbers make each rule visible:
// - Truthfulness items 11..19, a True answer earns 1 point;
// - Alcohol 2, 7, 42, 113, 114, 123, 30, 31; Drugs 4, 9, 87, 115, 122, 32, 33, 30 (item 30 in
//   both); Depression 40, 41, 43, 44; Suicide 50, 51, 52. On scales 2..5 answer code a earns
//   a points for a = 1, 3, 4 and nothing for 2, so ItemPoints follow the answers;
// - norms: percentile = raw + 10 x (race group - 1) + 30 x (gender - 1), 40 raw scores each;
// - stress breakpoints 6, 12, ..., 270; interval k scores k + the same group offsets;
// - pattern entries all item 140, which no scale holds, unless a case sets them.
inline ScoringTables BaseTables() {
  ScoringTables t;
  const auto setList = [&](int scale, std::vector<int> items) {
    t.ScaleItemCounts[scale] = static_cast<int>(items.size());
    for (std::size_t k = 0; k < items.size(); ++k) t.ScaleItemLists[scale][k + 1] = items[k];
  };
  setList(1, {11, 12, 13, 14, 15, 16, 17, 18, 19});
  setList(2, {2, 7, 42, 113, 114, 123, 30, 31});
  setList(3, {4, 9, 87, 115, 122, 32, 33, 30});
  setList(4, {40, 41, 43, 44});
  setList(5, {50, 51, 52});
  setList(6, {1, 2});
  t.AnswerKeys[1][1] = std::string(9, '1');
  for (int s = 2; s <= 5; ++s) {
    const auto n = static_cast<std::size_t>(t.ScaleItemCounts[s]);
    t.AnswerKeys[1][s] = std::string(n, '1');
    t.AnswerKeys[2][s] = std::string(n, '0');
    t.AnswerKeys[3][s] = std::string(n, '3');
    t.AnswerKeys[4][s] = std::string(n, '4');
  }
  t.MarkerItemCounts[1] = 2;
  t.MarkerItemLists[1][1] = 40;
  t.MarkerItemLists[1][2] = 41;
  t.MarkerItemCounts[2] = 1;
  t.MarkerItemLists[2][1] = 50;
  for (int s = 1; s <= 5; ++s)
    for (int c = 1; c <= 3; ++c)
      for (int g = 1; g <= 2; ++g) {
        t.NormCounts[s][c][g] = 40;
        for (int r = 1; r <= 40; ++r) t.Norms[s][r][c][g] = r + 10 * (c - 1) + 30 * (g - 1);
      }
  for (int k = 1; k <= 45; ++k) t.StressBreakpoints[k] = 6 * k;
  for (int k = 1; k <= 44; ++k)
    for (int c = 1; c <= 3; ++c)
      for (int g = 1; g <= 2; ++g) t.StressNorms[k][c][g] = k + 10 * (c - 1) + 30 * (g - 1);
  for (int k = 1; k <= 91; ++k) t.PatternItems[k] = 140;
  return t;
}

}  // namespace calyxen::testing
