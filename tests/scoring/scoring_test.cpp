/*
 * Runs ScoreClient against the small BaseTables through a list of edge cases. Each Case edits a
 * fresh copy of the tables and of BaseClient, scores it, and compares only the ScoringRun fields
 * it names, which Actual looks up. The remaining tests check how LoadCurrentClient formats the
 * header and decodes answers, that ScorePercentiles gives the same raw scores from two copies of
 * one RawScoring, and the boundaries of RiskRange and TruthBandOf. A percentile of 99 in the
 * expectations is how the run marks a scale that could not be scored.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "scoring/scoring.h"
#include "scoring/sample_tables.h"

namespace calyxen {
namespace {

using testing::BaseTables;

// Everything False in section 1, "Sometimes" (2) elsewhere: no scale points, nothing omitted.
ClientRecord BaseClient() {
  ClientRecord r;
  r.ClientName = "Test Client";
  r.Gender = "1";
  r.Race = "1";
  r.TestDate = "03/05/2026";
  // With every item at 2, Stress Coping comes out at raw 60 (60 x 18 / 18). That equals breakpoint
  // 10, so it falls in interval 9 and reads percentile 9 in group 1/1, the 9 that several cases
  // expect.
  r.Responses = std::string(140, '2');
  return r;
}

// Items are numbered from 1, so item n is character n - 1 of Responses. The code is a character
// such as '1' or '0', not a number.
void Answer(ClientRecord& r, int item, char code) { r.Responses[static_cast<std::size_t>(item - 1)] = code; }
void Answer(ClientRecord& r, std::initializer_list<int> items, char code) {
  for (int i : items) Answer(r, i, code);
}
// Sets items 1..n to `code`.
void AnswerFirst(ClientRecord& r, int n, char code) {
  for (int i = 1; i <= n; ++i) Answer(r, i, code);
}
// Sets every Stress Coping item (90..110) to `code`.
void AnswerStress(ClientRecord& r, char code) {
  for (int i = 90; i <= 110; ++i) Answer(r, i, code);
}

// Names the ScoringRun field that an expectation reads. Actual maps it to the value and WhatName
// to the label printed on failure.
enum class What { Raw, RawUncorrected, Omitted, Endorsed, Percentile, Points, Scored };
struct Expect {
  What what;
  int index;  // scale, or item for Points
  // For Scored the value is 1 or 0, so every expectation compares ints.
  int value;
};
// Short aliases keep the rows of kCases to one line each.
constexpr What Raw = What::Raw, Uncorrected = What::RawUncorrected, Omitted = What::Omitted,
               Endorsed = What::Endorsed, Pct = What::Percentile, Points = What::Points, Scored = What::Scored;

// tables and client are edits, not values. EdgeCases applies them to new copies for each case, so
// no case sees another's changes.
struct Case {
  const char* name;
  std::function<void(ScoringTables&)> tables;
  std::function<void(ClientRecord&)> client;
  std::vector<Expect> expect;
};

const auto kNoTableChange = [](ScoringTables&) {};

int Actual(const ScoringRun& run, const Expect& e) {
  const auto i = static_cast<std::size_t>(e.index);
  switch (e.what) {
    case What::Raw: return run.RawScores[i];
    case What::RawUncorrected: return run.RawScoresUncorrected[i];
    case What::Omitted: return run.OmittedCounts[i];
    case What::Endorsed: return run.EndorsedCounts[i];
    case What::Percentile: return run.ScaleScores[i];
    case What::Points: return run.ItemPoints[i];
    case What::Scored: return run.Scored(e.index) ? 1 : 0;
  }
  return -1;
}

const char* WhatName(What w) {
  switch (w) {
    case What::Raw: return "raw";
    case What::RawUncorrected: return "raw uncorrected";
    case What::Omitted: return "omitted";
    case What::Endorsed: return "endorsed";
    case What::Percentile: return "percentile";
    case What::Points: return "item points";
    case What::Scored: return "scored";
  }
  return "?";
}

// Truthfulness raw 5 (items 11..15 True) maps to `percentile` in group 1/1.
auto TruthAt(int percentile) {
  // Only the group 1/1 norm for raw 5 is changed. FiveTrue reaches raw 5 because each True
  // Truthfulness item earns 1 point.
  return [percentile](ScoringTables& t) { t.Norms[1][5][1][1] = percentile; };
}
void FiveTrue(ClientRecord& r) { Answer(r, {11, 12, 13, 14, 15}, '1'); }

const std::vector<Case> kCases = {
    {"blank answers: everything omitted, Stress Coping (60 x 9) / 36 = 15",
     kNoTableChange,
     [](ClientRecord& r) { r.Responses = std::string(140, ' '); },
     {{Omitted, 1, 9}, {Omitted, 2, 8}, {Omitted, 5, 3}, {Omitted, 6, 21}, {Uncorrected, 6, 15}, {Raw, 1, 0},
      {Pct, 1, 99}, {Pct, 2, 99}, {Pct, 6, 99}}},
    {"Stress Coping maximum: group A all 4, group B all 1 gives 240",
     kNoTableChange,
     [](ClientRecord& r) {
       // Group A sums to 9 x 4 = 36 and group B to 9 x 1 = 9, and 60 x 36 / 9 = 240. That is
       // breakpoint 40, so the interval is 39 and the percentile 39.
       Answer(r, {90, 92, 95, 97, 101, 102, 104, 108, 109}, '4');
       Answer(r, {91, 93, 94, 96, 98, 103, 105, 107, 110}, '1');
     },
     {{Uncorrected, 6, 240}, {Endorsed, 6, 9}, {Omitted, 6, 0}, {Pct, 6, 39}}},
    {"Stress Coping raw above 240 after its correction scores 1",
     [](ScoringTables& t) { t.TruthCorrections[6][1] = 1; },
     [](ClientRecord& r) {
       // Same answers, so raw is 240 + 1 = 241. The expected percentile of 1 holds even though the
       // breakpoints go on to 270.
       Answer(r, {90, 92, 95, 97, 101, 102, 104, 108, 109}, '4');
       Answer(r, {91, 93, 94, 96, 98, 103, 105, 107, 110}, '1');
     },
     {{Raw, 6, 241}, {Pct, 6, 1}}},
    {"Stress Coping raw 0 or less after its correction is not scorable",
     [](ScoringTables& t) { t.TruthCorrections[6][1] = -60; },
     [](ClientRecord& r) { AnswerStress(r, '2'); },  // (60 x 18) / 18 = 60
     {{Uncorrected, 6, 60}, {Raw, 6, 0}, {Pct, 6, 99}}},
    {"Stress Coping raw equal to a breakpoint falls in the interval ending there",
     [](ScoringTables& t) { t.StressBreakpoints[3] = 15; },  // 6, 12, 15, 24, ...
     [](ClientRecord& r) { AnswerStress(r, '0'); },
     {{Raw, 6, 15}, {Pct, 6, 2}}},
    {"four omitted Stress Coping items leave it scored, five do not",
     kNoTableChange,
     [](ClientRecord& r) { Answer(r, {99, 100, 106, 90}, '0'); },
     {{Omitted, 6, 4}, {Scored, 6, 1}}},
    {"five omitted Stress Coping items: not scored, its percentile still computed",
     kNoTableChange,
     [](ClientRecord& r) { Answer(r, {99, 100, 106, 90, 91}, '0'); },  // SumA 17, SumB 20: 1020 / 20 = 51
     {{Omitted, 6, 5}, {Scored, 6, 0}, {Raw, 6, 51}, {Pct, 6, 8}}},
    {"Stress Coping integer division drops the remainder",
     kNoTableChange,
     [](ClientRecord& r) {  // SumA 9 x 2 + 1 = 19, SumB 9 x 2 = 18: 1140 / 18 = 63
       AnswerStress(r, '2');
       // Item 90 is in group A, so this single 3 lifts SumA from 18 to 19.
       Answer(r, 90, '3');
     },
     {{Raw, 6, 63}, {Pct, 6, 10}}},
    {"84 True answers in section 1 leave Truthfulness scorable",
     kNoTableChange,
     [](ClientRecord& r) { AnswerFirst(r, 84, '1'); },
     {{Raw, 1, 9}, {Pct, 1, 9}}},
    {"85 True answers in section 1 make Truthfulness 99 and end the scoring",
     [](ScoringTables& t) { t.TruthCorrections[2][10] = 3; },
     [](ClientRecord& r) { AnswerFirst(r, 85, '1'); },
     {{Raw, 1, 99}, {Pct, 1, 99}, {Pct, 2, 99}, {Pct, 6, 99}, {Uncorrected, 2, 5}, {Raw, 2, 5 + 3}}},
    {"three omitted Truthfulness items: still scored",
     kNoTableChange,
     [](ClientRecord& r) { Answer(r, {11, 12, 13}, '0'); },
     {{Omitted, 1, 3}, {Pct, 1, 0}, {Pct, 6, 9}, {Scored, 1, 1}}},
    {"four omitted Truthfulness items: Truthfulness and every other scale 99",
     kNoTableChange,
     [](ClientRecord& r) { Answer(r, {11, 12, 13, 14}, '0'); },
     {{Omitted, 1, 4}, {Pct, 1, 99}, {Pct, 3, 99}, {Pct, 6, 99}, {Scored, 1, 0}, {Scored, 3, 1}}},
    {"Truthfulness 94 uses band 10 and the other scales are scored",
     [](ScoringTables& t) {
       TruthAt(94)(t);
       t.TruthCorrections[3][10] = 2;
       // Band 9's correction of 50 is there to show whether it gets used. Drugs raw must be 2 + 2
       // from band 10, giving 4, and Stress Coping 60 + 6 = 66, which falls in interval 10.
       t.TruthCorrections[3][9] = 50;
       t.TruthCorrections[6][10] = 6;
     },
     [](ClientRecord& r) {
       FiveTrue(r);
       Answer(r, {32, 33}, '1');  // Drugs: 2 endorsed, raw 2
     },
     {{Pct, 1, 94}, {Raw, 3, 4}, {Uncorrected, 3, 2}, {Pct, 3, 4}, {Raw, 6, 66}, {Pct, 6, 10}}},
    {"Truthfulness 95 marks every other scale 99 and adds band 10 to all of them",
     [](ScoringTables& t) {
       TruthAt(95)(t);
       // With Truthfulness at 95, band 10 is added even to scales with nothing endorsed. Alcohol
       // becomes 0 + 2 = 2, Suicide 0 + 5 = 5, and Stress Coping 60 + 6 = 66.
       for (int j = 2; j <= 6; ++j) t.TruthCorrections[j][10] = j;
     },
     FiveTrue,
     {{Pct, 1, 95}, {Pct, 2, 99}, {Pct, 5, 99}, {Pct, 6, 99}, {Raw, 2, 2}, {Raw, 5, 5}, {Raw, 6, 66}}},
    {"truth correction needs 2 endorsed items, Suicide only 1",
     [](ScoringTables& t) {
       // The same band-1 correction of 5 on three scales. Only the number of endorsed items
       // decides whether it is added: Depression 2 + 5 = 7, Suicide 1 + 5 = 6, Alcohol stays 1.
       t.TruthCorrections[2][1] = 5;
       t.TruthCorrections[4][1] = 5;
       t.TruthCorrections[5][1] = 5;
     },
     [](ClientRecord& r) {
       Answer(r, 30, '1');        // Alcohol 1 endorsed (and Drugs 1): no correction
       Answer(r, {40, 41}, '1');  // Depression 2 endorsed: corrected
       Answer(r, 51, '1');        // Suicide 1 endorsed: corrected
     },
     {{Raw, 2, 1}, {Raw, 4, 7}, {Raw, 5, 6}, {Uncorrected, 5, 1}}},
    {"Alcohol at 3 with C1 = 1: rule 1 lifts it to 5",
     [](ScoringTables& t) { t.Norms[2][1][1][1] = 3; },
     [](ClientRecord& r) { Answer(r, 2, '1'); },
     {{Pct, 2, 5}}},
    {"Alcohol at 5 with C1 = 1 and C4 = 2: rule 1 passed over, rule 14 gives 74",
     [](ScoringTables& t) {
       t.Norms[2][9][1][1] = 5;  // raw 1 + 4 + 4
       t.PatternItems[1] = 30;
       t.PatternItems[2] = 31;
     },
     [](ClientRecord& r) {
       Answer(r, 2, '1');
       Answer(r, {30, 31}, '4');
     },
     {{Raw, 2, 9}, {Pct, 2, 74}}},
    {"Alcohol item 123 counts by its answer: 1 as C4, its points ignored",
     [](ScoringTables& t) { t.PatternItems[5] = 123; },
     [](ClientRecord& r) { Answer(r, 123, '1'); },  // 1 point, C4 = 1 alone: rule 10
     {{Pct, 2, 56}}},
    {"Alcohol item 123 answered 3 counts as C3",
     [](ScoringTables& t) {
       t.PatternItems[5] = 123;
       t.AnswerKeys[3][2] = "";  // no points at all from answer 3
     },
     [](ClientRecord& r) { Answer(r, 123, '3'); },
     {{Raw, 2, 0}, {Pct, 2, 38}}},
    {"Alcohol entry 14 with points 2 is not counted while item 114 is answered 2",
     [](ScoringTables& t) {
       t.PatternItems[14] = 31;
       t.PatternItems[16] = 113;
       t.AnswerKeys[1][2] = "11111112";  // item 31 answered 1 earns 2 points
       t.AnswerKeys[2][2] = "00020000";  // item 113 answered 2 earns 2 points
     },
     [](ClientRecord& r) {
       Answer(r, 31, '1');
       Answer(r, 113, '2');
       // Item 114 decides by its answer, not its points. Answered 2 it earns nothing here, yet it
       // keeps entry 14 from counting.
       Answer(r, 114, '2');
     },
     {{Points, 31, 2}, {Points, 113, 2}, {Pct, 2, 17}}},  // C2 = 1 (entry 16 only): rule 3
    {"Alcohol entry 14 with points 2 counts when item 114 is not answered 2",
     [](ScoringTables& t) {
       t.PatternItems[14] = 31;
       t.PatternItems[16] = 113;
       t.AnswerKeys[1][2] = "11111112";
       t.AnswerKeys[2][2] = "00020000";
     },
     [](ClientRecord& r) {
       Answer(r, 31, '1');
       Answer(r, 113, '2');
       Answer(r, 114, '3');  // 3 points, but item 114 is no pattern entry
     },
     {{Pct, 2, 29}}},  // C2 = 2: rule 5
    {"Drugs C1 from its fixed items, Total of 8 or more gives rule 20",
     [](ScoringTables& t) {
       for (int k = 18; k <= 25; ++k) t.PatternItems[k] = 32;  // one item listed 8 times
     },
     [](ClientRecord& r) { Answer(r, 32, '3'); },
     {{Pct, 3, 91}}},
    {"Depression C1 from the first marker items",
     kNoTableChange,
     [](ClientRecord& r) { Answer(r, {40, 41}, '1'); },  // raw 2, C1 = 2: rule 2 gives 9
     {{Raw, 4, 2}, {Pct, 4, 9}}},
    {"only the first 7 Depression and the first 5 Suicide markers count toward C1",
     [](ScoringTables& t) {
       t.MarkerItemCounts[1] = 8;  // 140 x 6, 40, 41: item 41 is the 8th
       // Index 0 is unused because the lists count from 1.
       t.MarkerItemLists[1] = {0, 140, 140, 140, 140, 140, 140, 40, 41};
       t.MarkerItemCounts[2] = 6;  // 140 x 4, 50, 51: item 51 is the 6th
       t.MarkerItemLists[2] = {0, 140, 140, 140, 140, 50, 51};
     },
     [](ClientRecord& r) { Answer(r, {40, 41, 50, 51}, '1'); },  // raw 2 each; C1 = 1: rule 1
     {{Pct, 4, 4}, {Pct, 5, 4}}},
    {"Suicide cap: one endorsed item, corrected past 28, brought back to 28",
     [](ScoringTables& t) { t.TruthCorrections[5][1] = 39; },  // raw 1 + 39 = 40 -> percentile 40
     [](ClientRecord& r) { Answer(r, 52, '1'); },
     {{Raw, 5, 40}, {Endorsed, 5, 1}, {Pct, 5, 28}}},
    {"Alcohol cap: one endorsed item, raw less the correction at or below 0 reads percentile 0",
     [](ScoringTables& t) {
       t.TruthCorrections[2][1] = 5;  // not added (one endorsed item) but still subtracted for the cap
       // Raw 1 would read 50 from this norm. The expected 28 comes from the cap for one endorsed
       // item.
       t.Norms[2][1][1][1] = 50;
     },
     [](ClientRecord& r) { Answer(r, 30, '1'); },
     {{Raw, 2, 1}, {Pct, 2, 28}}},
    {"a 99 from four omissions is capped like any other score",
     kNoTableChange,
     [](ClientRecord& r) {
       Answer(r, {2, 7, 42, 113}, '0');
       // Four omitted Alcohol items give 99 and leave the scale not scored. Item 30 makes one
       // endorsed item, so the cap still brings the percentile to 28.
       Answer(r, 30, '1');
     },
     {{Omitted, 2, 4}, {Raw, 2, 1}, {Pct, 2, 28}, {Scored, 2, 0}}},
    {"cap at 38 with two endorsed items",
     [](ScoringTables& t) { t.TruthCorrections[4][1] = 38; },
     [](ClientRecord& r) { Answer(r, {43, 44}, '1'); },
     {{Raw, 4, 40}, {Pct, 4, 38}}},
    {"no cap when the raw score less the correction is beyond the norm table",
     [](ScoringTables& t) {
       t.TruthCorrections[5][1] = -1;
       t.NormCounts[5][1][1] = 3;  // raw 4 - (-1) = 5 is beyond: reads as 99
       t.Norms[5][3][1][1] = 60;
     },
     [](ClientRecord& r) { Answer(r, 52, '4'); },  // raw 4 - 1 = 3 -> 60, one endorsed item
     {{Raw, 5, 3}, {Pct, 5, 60}}},
    {"raw score beyond the norm count is not scorable",
     [](ScoringTables& t) {
       t.NormCounts[3][1][1] = 3;
       t.AnswerKeys[4][3] = "44444444";
     },
     [](ClientRecord& r) { Answer(r, {32, 33}, '4'); },  // raw 8, 2 endorsed; r = 8 -> 99, no cap
     {{Raw, 3, 8}, {Pct, 3, 99}, {Scored, 3, 1}}},
    {"race 3 and gender 2 have their own norms",
     kNoTableChange,
     [](ClientRecord& r) {
       r.Race = "3";
       r.Gender = "2";
       // Race 3 adds 20 and gender 2 adds 30 to the group 1/1 values. Truthfulness raw 2 gives 52
       // and Stress Coping's 9 gives 59.
       Answer(r, {11, 12}, '1');
     },
     {{Pct, 1, 2 + 20 + 30}, {Pct, 6, 9 + 20 + 30}}},
    {"race 4 and gender 0 score with group 1 norms",
     kNoTableChange,
     [](ClientRecord& r) {
       r.Race = "4";
       r.Gender = "0";
       // Race 4 and gender 0 both fall to the first column, so the values are the plain group 1/1
       // ones, 2 and 9.
       Answer(r, {11, 12}, '1');
     },
     {{Pct, 1, 2}, {Pct, 6, 9}}},
    {"race 0 and gender 2 score with group 1, gender 2",
     kNoTableChange,
     [](ClientRecord& r) {
       r.Race = "0";
       r.Gender = "2";
       // Race 0 takes race group 1 while gender 2 still adds 30, so raw 2 gives 32.
       Answer(r, {11, 12}, '1');
     },
     {{Pct, 1, 32}}},
    {"a key string shorter than its list gives 0 beyond its end",
     [](ScoringTables& t) { t.AnswerKeys[1][4] = "11"; },
     [](ClientRecord& r) { Answer(r, {40, 41, 43, 44}, '1'); },
     {{Raw, 4, 2}, {Endorsed, 4, 2}, {Points, 43, 0}, {Points, 41, 1}}},
    {"an item in two scales keeps the points of the later one",
     [](ScoringTables& t) { t.AnswerKeys[3][3] = "00000002"; },
     [](ClientRecord& r) { Answer(r, 30, '3'); },
     {{Raw, 2, 3}, {Raw, 3, 2}, {Points, 30, 2}}},
    {"answer code 5 earns nothing and is not omitted",
     kNoTableChange,
     [](ClientRecord& r) { Answer(r, {30, 31, 90}, '5'); },  // Stress Coping: SumA 8 x 2, SumB 18
     {{Raw, 2, 0}, {Omitted, 2, 0}, {Endorsed, 2, 0}, {Raw, 6, 960 / 18}, {Omitted, 6, 0}}},
};

TEST(Scoring, EdgeCases) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ScoringTables tables = BaseTables();
    // Table edits run first, and every case starts from a new BaseTables and BaseClient.
    c.tables(tables);
    ClientRecord record = BaseClient();
    c.client(record);
    // SCOPED_TRACE above adds the case name to any failure from these checks.
    const ScoringRun run = ScoreClient(tables, record);
    for (const Expect& e : c.expect)
      EXPECT_EQ(Actual(run, e), e.value) << WhatName(e.what) << " of " << e.index;
  }
}

TEST(Scoring, ClientHeaderAndAnswers) {
  ClientRecord r = BaseClient();
  r.DateOfBirth = " 1/02/1990";
  r.Age = "34";
  r.Responses = "1a 5";
  const LoadedClient c = LoadCurrentClient(r);
  // Slot 1 is the name padded to 25 characters (11 + 14), and the age is padded to 3.
  EXPECT_EQ(c.ClientHeader[1], "Test Client" + std::string(14, ' '));
  EXPECT_EQ(c.ClientHeader[2], "34 ");
  // The leading blank of the birth date is dropped.
  EXPECT_EQ(c.ClientHeader[3], "1/02/1990");
  // A four-digit-year date loses its leading zeros, while the short form on the next lines is kept
  // as given.
  EXPECT_EQ(c.ClientHeader[8], "3/5/2026");
  // In "1a 5" a letter and a blank both read as 0, and code 5 stays 5.
  EXPECT_EQ((std::vector<int>{c.ItemAnswers[1], c.ItemAnswers[2], c.ItemAnswers[3], c.ItemAnswers[4]}),
            (std::vector<int>{1, 0, 0, 5}));
  r.TestDate = "3/5/26";
  EXPECT_EQ(LoadCurrentClient(r).ClientHeader[8], "3/5/26");
}

TEST(Scoring, ScoringTwiceGivesTheSameRun) {
  const ScoringTables tables = [] {
    ScoringTables t = BaseTables();
    t.TruthCorrections[2][1] = 4;
    return t;
  }();
  ClientRecord r = BaseClient();
  Answer(r, {30, 31}, '1');
  const LoadedClient client = LoadCurrentClient(r);
  RawScoring raw = ScoreRawScales(tables, client);
  // The copy is taken before the first move, so both calls start from the same raw state.
  RawScoring copy = raw;
  const ScoringRun first = ScorePercentiles(tables, client, std::move(raw));
  const ScoringRun second = ScorePercentiles(tables, client, std::move(copy));
  // Items 30 and 31 make 2 endorsed Alcohol points. Truthfulness at percentile 0 is band 1, which
  // adds 4 once, giving 6.
  EXPECT_EQ(first.RawScores[2], 2 + 4);
  EXPECT_EQ(second.RawScores, first.RawScores);
}

TEST(Scoring, RiskRanges) {
  // Pairs sit on each side of a boundary: 0..39 LOW, 40..55 and 56..69 both range 2, 70..89
  // PROBLEM, and 90..94 and 95..99 both range 4.
  const std::vector<std::tuple<int, int, const char*>> cases = {
      {0, 1, "LOW"},         {39, 1, "LOW"},        {40, 2, "MEDIUM-LOW"},  {55, 2, "MEDIUM-LOW"},
      {56, 2, "MEDIUM-HIGH"}, {69, 2, "MEDIUM-HIGH"}, {70, 3, "PROBLEM"},     {89, 3, "PROBLEM"},
      {90, 4, "MAXIMUM-LOW"}, {94, 4, "MAXIMUM-LOW"}, {95, 4, "MAXIMUM-HIGH"}, {99, 4, "MAXIMUM-HIGH"}};
  for (const auto& [p, number, label] : cases) {
    EXPECT_EQ(RiskRange(p).number, number) << p;
    EXPECT_EQ(RiskRange(p).label, label) << p;
  }
  // Percentiles 0 and 9 fall in band 1, 10 in band 2, 89 in band 9, and 90 and 94 both in band 10.
  const std::vector<std::pair<int, int>> bands = {{0, 1}, {9, 1}, {10, 2}, {89, 9}, {90, 10}, {94, 10}};
  for (const auto& [p, band] : bands) EXPECT_EQ(TruthBandOf(p), band) << p;
}

}  // namespace
}  // namespace calyxen
