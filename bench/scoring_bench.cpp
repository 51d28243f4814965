// Loading the scoring tables and scoring one client, on full-size generated tables.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "scoring/scoring.h"

namespace calyxen {
namespace {

// Every list at its largest, every norm table 123 long: the most a CXB.TXT can hold.
ScoringTables FullTables() {
  // A fixed seed, so every run builds the same tables and the timings compare across runs.
  std::mt19937 rnd(42);
  // Each drawn item number falls in 1..140, and the same item may be drawn more than once.
  const auto item = [&] { return static_cast<int>(rnd() % 140) + 1; };
  const auto digit = [&] { return static_cast<char>('0' + rnd() % 5); };
  ScoringTables t;
  for (int s = 1; s <= 6; ++s) {
    t.ScaleItemCounts[s] = 42;
    for (int k = 1; k <= 42; ++k) t.ScaleItemLists[s][k] = item();
  }
  for (int m = 1; m <= 2; ++m) {
    t.MarkerItemCounts[m] = 12;
    for (int k = 1; k <= 12; ++k) t.MarkerItemLists[m][k] = item();
  }
  for (int a = 0; a <= 4; ++a)
    for (int s = 1; s <= 5; ++s)
      for (int k = 0; k < 42; ++k) t.AnswerKeys[a][s] += digit();
  for (int c = 1; c <= 4; ++c) {
    t.CategoryItemCounts[c] = 83;
    for (int k = 1; k <= 83; ++k) t.CategoryItemLists[c][k] = item();
  }
  for (int s = 1; s <= 5; ++s)
    for (int c = 1; c <= 3; ++c)
      for (int g = 1; g <= 2; ++g) {
        t.NormCounts[s][c][g] = 123;
        // Each norm is r*99/60 capped at 99: r = 30 gives 49, r = 60 gives 99, and rows 61 to 123
        // all stay at 99.
        for (int r = 1; r <= 123; ++r) t.Norms[s][r][c][g] = std::min(99, r * 99 / 60);
      }
  // Breakpoints rise in steps of 5, from 15 at k = 1 to 235 at k = 45.
  for (int k = 1; k <= 45; ++k) t.StressBreakpoints[k] = 10 + 5 * k;
  for (int k = 1; k <= 44; ++k)
    for (int c = 1; c <= 3; ++c)
      for (int g = 1; g <= 2; ++g) t.StressNorms[k][c][g] = k * 2;
  for (int l = 1; l <= 5; ++l) {
    t.CheckoutItemCounts[l] = 40;
    for (int k = 1; k <= 40; ++k) t.CheckoutItemLists[l][k] = item();
  }
  for (int k = 1; k <= 91; ++k) t.PatternItems[k] = item();
  for (int s = 1; s <= 6; ++s)
    for (int b = 1; b <= 10; ++b) t.TruthCorrections[s][b] = static_cast<int>(rnd() % 9) - 2;
  return t;
}

void BM_LoadScoringTables(benchmark::State& state) {
  // The full tables are formatted and written once before timing, so each iteration measures only
  // reading and parsing the file; it is removed after the loop.
  const std::string path = (std::filesystem::temp_directory_path() / "calyxen-bench-CXB.TXT").string();
  std::ofstream(path, std::ios::binary) << FormatScoringTables(FullTables());
  for (auto _ : state) benchmark::DoNotOptimize(LoadScoringTables(path));
  std::remove(path.c_str());
}
BENCHMARK(BM_LoadScoringTables);

void BM_ScoreClient(benchmark::State& state) {
  const ScoringTables tables = FullTables();
  std::mt19937 rnd(7);
  ClientRecord record;
  record.Gender = "2";
  record.Race = "3";
  record.TestDate = "03/05/2026";
  std::string responses;
  // Each of the 140 answers is a digit 0..4 from its own fixed seed, so every iteration scores the
  // same record.
  for (int i = 0; i < 140; ++i) responses += static_cast<char>('0' + rnd() % 5);
  record.Responses = responses;
  for (auto _ : state) benchmark::DoNotOptimize(ScoreClient(tables, record));
}
BENCHMARK(BM_ScoreClient);

}  // namespace
}  // namespace calyxen
