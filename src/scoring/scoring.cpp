#include "scoring/scoring.h"

namespace calyxen {
namespace {

constexpr int kSectionOneLastItem = kStandardSectionBounds[1];  // last true/false item of section 1
// Stress Coping: fixed items of section 2. All 21 of 90..110 count as omitted when blank;
// 99, 100 and 106 earn nothing.
constexpr int kStressFirstItem = 90;
constexpr int kStressLastItem = 110;
constexpr std::array<int, 9> kStressGroupA = {90, 92, 95, 97, 101, 102, 104, 108, 109};
constexpr std::array<int, 9> kStressGroupB = {91, 93, 94, 96, 98, 103, 105, 107, 110};
constexpr int kStressRawMax = 240;
constexpr int kStressBreakpointsRead = 45;
constexpr int kHighestAnswerCode = 4;  // codes above (answer types 4 and 5) earn no points

int Digit(char c) { return (c >= '0' && c <= '9') ? c - '0' : 0; }

bool IsDigits(std::string_view s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos; }

std::string WithoutLeadingZeros(std::string_view digits) {
  const auto first = digits.find_first_not_of('0');
  return first == std::string_view::npos ? "0" : std::string(digits.substr(first));
}

// "mm/dd/yyyy" becomes "m/d/yyyy"; any other text is kept, trimmed.
std::string ReportDate(const FixedText<10>& stored) {
  const std::string_view v = stored.view();
  if (IsDigits(v.substr(0, 2)) && v[2] == '/' && IsDigits(v.substr(3, 2)) && v[5] == '/' && IsDigits(v.substr(6, 4)))
    return WithoutLeadingZeros(v.substr(0, 2)) + "/" + WithoutLeadingZeros(v.substr(3, 2)) + "/" +
           std::string(v.substr(6, 4));
  return stored.Trimmed();
}

// Minimum percentiles of the cascade, per rule (1..20) for Alcohol, Drugs, Depression, Suicide.
constexpr std::array<std::array<int, 4>, 20> kCascadeMinimums = {{
    {5, 3, 4, 4},      {11, 8, 9, 7},     {17, 15, 14, 16},  {23, 21, 20, 20},  {29, 28, 27, 29},
    {38, 36, 35, 35},  {42, 40, 39, 41},  {47, 45, 44, 44},  {53, 51, 50, 52},  {56, 54, 53, 54},
    {61, 59, 58, 57},  {68, 66, 65, 65},  {71, 70, 69, 69},  {74, 73, 72, 72},  {77, 75, 74, 75},
    {79, 77, 76, 78},  {82, 80, 79, 81},  {85, 83, 82, 84},  {88, 85, 84, 86},  {92, 91, 89, 89},
}};

struct PatternCounts {
  int C1 = 0, C2 = 0, C3 = 0, C4 = 0;
  int Total() const { return C2 + C3 + C4; }
};

bool RuleHolds(int rule, const PatternCounts& p) {
  switch (rule) {
    case 1: return p.C1 == 1;
    case 2: return p.C1 == 2;
    case 3: return p.C2 == 1;
    case 4: return p.C2 == 1 && p.C1 == 1;
    case 5: return p.C2 == 2;
    case 6: return p.C3 == 1;
    case 7: return p.C3 == 1 && p.C1 == 1;
    case 8: return p.C3 == 1 && p.C2 == 1;
    case 9: return p.C3 == 2;
    case 10: return p.C4 == 1 && p.C1 == 0 && p.C2 == 0 && p.C3 == 0;
    case 11: return p.C4 == 1 && p.C1 == 1;
    case 12: return p.C4 == 1 && p.C2 == 1;
    case 13: return p.C4 == 1 && p.C3 == 1;
    case 14: return p.C4 == 2;
    case 15: return p.Total() == 3;
    case 16: return p.Total() == 4;
    case 17: return p.Total() == 5;
    case 18: return p.Total() == 6;
    case 19: return p.Total() == 7;
    case 20: return p.Total() >= 8;
    default: return false;
  }
}

// The first rule that holds and whose minimum is above the score sets it; a rule that holds
// with a minimum at or below the score is passed over.
int ApplyCascade(int scale, int score, const PatternCounts& p) {
  for (int rule = 1; rule <= 20; ++rule) {
    const int minimum = kCascadeMinimums[static_cast<std::size_t>(rule - 1)][static_cast<std::size_t>(scale - 2)];
    if (RuleHolds(rule, p) && minimum > score) return minimum;
  }
  return score;
}

// Category counts of scales 2..5 from the points items earned (points 1..4 act as categories).
PatternCounts CountPatterns(const ScoringTables& t, const ScoringRun& run, int scale) {
  const auto points = [&](int item) { return run.ItemPoints[static_cast<std::size_t>(item)]; };
  const auto answer = [&](int item) { return static_cast<int>(run.client.ItemAnswers[static_cast<std::size_t>(item)]); };
  PatternCounts p;
  const auto countCategory = [&](int item) {
    switch (points(item)) {
      case 2: ++p.C2; break;
      case 3: ++p.C3; break;
      case 4: ++p.C4; break;
      default: break;
    }
  };
  const auto countOnes = [&](auto items, int n) {
    for (int k = 0; k < n; ++k)
      if (points(items[static_cast<std::size_t>(k)]) == 1) ++p.C1;
  };
  switch (scale) {
    case Alcohol: {
      countOnes(std::array<int, 4>{2, 7, 42, 113}, 4);
      for (int k = 1; k <= 17; ++k) {
        const int item = t.PatternItems[static_cast<std::size_t>(k)];
        if (item == 123) {  // scored by its answer, not its points
          if (answer(123) == 1) ++p.C4;
          else if (answer(123) == 3) ++p.C3;
        } else if (points(item) == 2) {
          if (k != 14 || answer(114) != 2) ++p.C2;
        } else {
          countCategory(item);
        }
      }
      break;
    }
    case Drugs:
      countOnes(std::array<int, 5>{4, 9, 87, 115, 122}, 5);
      for (int k = 18; k <= 37; ++k) countCategory(t.PatternItems[static_cast<std::size_t>(k)]);
      break;
    case Depression:
      for (int k = 38; k <= 57; ++k) countCategory(t.PatternItems[static_cast<std::size_t>(k)]);
      countOnes(t.MarkerItemLists[1].begin() + 1, 7);
      break;
    case Suicide:
      for (int k = 58; k <= 91; ++k) countCategory(t.PatternItems[static_cast<std::size_t>(k)]);
      countOnes(t.MarkerItemLists[2].begin() + 1, 5);
      break;
    default: break;
  }
  return p;
}

}  // namespace

const std::array<const char*, 7> ScaleNames = {"",        "TRUTHFULNESS", "ALCOHOL",      "DRUGS",
                                               "DEPRESSION", "SUICIDE",   "STRESS COPING"};

LoadedClient LoadCurrentClient(const ClientRecord& record) {
  LoadedClient c;
  c.ClientHeader[1] = record.ClientName.str();
  c.ClientHeader[2] = record.Age.str();
  c.ClientHeader[3] = record.DateOfBirth.Trimmed();
  c.ClientHeader[4] = record.Gender.str();
  c.ClientHeader[5] = record.Race.str();
  c.ClientHeader[6] = record.Education.str();
  c.ClientHeader[7] = record.MaritalStatus.str();
  c.ClientHeader[8] = ReportDate(record.TestDate);
  for (int i = 1; i <= kItemCount; ++i)
    c.ItemAnswers[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(Digit(record.Responses[static_cast<std::size_t>(i - 1)]));
  return c;
}

RawScoring ScoreRawScales(const ScoringTables& t, const LoadedClient& client) {
  RawScoring r;  // every count and every item's points start at 0 for each client
  const auto answer = [&](int item) { return static_cast<int>(client.ItemAnswers[static_cast<std::size_t>(item)]); };

  for (std::size_t s = 1; s <= 5; ++s) {
    for (int k = 1; k <= t.ScaleItemCounts[s]; ++k) {
      const int item = t.ScaleItemLists[s][static_cast<std::size_t>(k)];
      const int a = answer(item);
      if (a == 0) ++r.OmittedCounts[s];
      int points = 0;
      if (a >= 0 && a <= kHighestAnswerCode) {
        const std::string& key = t.AnswerKeys[static_cast<std::size_t>(a)][s];
        if (static_cast<std::size_t>(k) <= key.size()) points = Digit(key[static_cast<std::size_t>(k - 1)]);
      }
      r.ItemPoints[static_cast<std::size_t>(item)] = points;
      r.RawScores[s] += points;
      if (points > 0) ++r.EndorsedCounts[s];
    }
  }

  // Stress Coping: a blank group-A item counts as 1 and a blank group-B item as 4, so a blank
  // sheet scores (60 x 9) / 36 = 15. A code above 4 adds nothing to either sum.
  for (int i = kStressFirstItem; i <= kStressLastItem; ++i)
    if (answer(i) == 0) ++r.OmittedCounts[StressCoping];
  const auto groupValue = [&](int item, int blank) {
    const int a = answer(item);
    return a == 0 ? blank : (a <= kHighestAnswerCode ? a : 0);
  };
  int sumA = 0, sumB = 0;
  for (int item : kStressGroupA) sumA += groupValue(item, 1);
  for (int item : kStressGroupB) sumB += groupValue(item, 4);
  if (sumB > 0) r.RawScores[StressCoping] = (60 * sumA) / sumB;
  r.EndorsedCounts[StressCoping] = 9;

  // Too many True answers in section 1 make Truthfulness unscorable.
  int trueCount = 0;
  for (int i = 1; i <= kSectionOneLastItem; ++i)
    if (answer(i) == 1) ++trueCount;
  if (trueCount > kSectionOneLastItem * 95 / 100) r.RawScores[Truthfulness] = 99;
  return r;
}

bool ScaleScored(int scale, int omittedCount) {
  return omittedCount < (scale == StressCoping ? 5 : 4);
}

bool ScoringRun::Scored(int scale) const {
  return ScaleScored(scale, OmittedCounts[static_cast<std::size_t>(scale)]);
}

int TruthBandOf(int percentile) {
  if (percentile >= 90) return 10;
  if (percentile < 10) return 1;
  return percentile / 10 + 1;
}

// Reads the raw scoring and builds a new run; nothing given is changed, so the truth
// correction is added exactly once to the raw scores of any one run.
ScoringRun ScorePercentiles(const ScoringTables& t, const LoadedClient& client, RawScoring&& raw) {
  ScoringRun run;
  run.client = client;
  run.RawScores = raw.RawScores;
  run.RawScoresUncorrected = raw.RawScores;
  run.OmittedCounts = raw.OmittedCounts;
  run.EndorsedCounts = raw.EndorsedCounts;
  run.ItemPoints = raw.ItemPoints;

  // Norm group: gender 2 has norms of its own, every other code scores as gender 1; race codes
  // 1, 2 and 3 have their own group, every other code uses group 1.
  const char gender = client.ClientHeader[4].empty() ? ' ' : client.ClientHeader[4][0];
  const char race = client.ClientHeader[5].empty() ? ' ' : client.ClientHeader[5][0];
  const std::size_t g = gender == '2' ? 2 : 1;
  const std::size_t c = (race == '2' || race == '3') ? static_cast<std::size_t>(race - '0') : 1;
  run.GenderGroup = static_cast<int>(g);
  run.RaceGroup = static_cast<int>(c);

  const auto norm = [&](std::size_t scale, int r) {
    if (r <= 0) return 0;  // the norm table starts at raw score 1
    if (r > t.NormCounts[scale][c][g]) return 99;
    return t.Norms[scale][static_cast<std::size_t>(r)][c][g];
  };

  int band = 0;
  for (std::size_t i = 1; i <= 5; ++i) {
    int score = (!run.Scored(static_cast<int>(i)) || run.RawScores[i] > t.NormCounts[i][c][g]) ? 99 : norm(i, run.RawScores[i]);

    if (i == Truthfulness) {
      run.ScaleScores[i] = score;
      if (score >= 95) {
        // Not truthful enough to interpret: every other scale is unscorable.
        for (std::size_t j = 2; j <= 6; ++j) {
          run.ScaleScores[j] = 99;
          run.RawScores[j] += t.TruthCorrections[j][10];
        }
        run.TruthBand = 0;
        return run;
      }
      band = TruthBandOf(score);
      run.TruthBand = band;
      for (std::size_t j = 2; j <= 6; ++j) {
        const int needed = j == Suicide ? 1 : 2;  // a correction needs endorsed items to act on
        if (run.EndorsedCounts[j] >= needed) run.RawScores[j] += t.TruthCorrections[j][static_cast<std::size_t>(band)];
      }
      continue;
    }

    // Caps: with few endorsed items the correction may not lift the scale past 28 or 38
    // unless the uncorrected raw score reaches there on its own.
    const int r = run.RawScores[i] - t.TruthCorrections[i][static_cast<std::size_t>(band)];
    if (run.EndorsedCounts[i] < 2 && score > 28) {
      if (norm(i, r) < 28) score = 28;
    } else if (run.EndorsedCounts[i] < 3 && score > 38) {
      if (norm(i, r) < 38) score = 38;
    }

    score = ApplyCascade(static_cast<int>(i), score, CountPatterns(t, run, static_cast<int>(i)));
    run.ScaleScores[i] = score;
  }

  // Stress Coping by raw-score interval: breakpoint k < raw <= breakpoint k + 1.
  const int raw6 = run.RawScores[StressCoping];
  if (raw6 <= 0) {
    run.ScaleScores[StressCoping] = 99;
  } else if (raw6 > kStressRawMax) {
    run.ScaleScores[StressCoping] = 1;
  } else {
    for (std::size_t k = 1; k < kStressBreakpointsRead; ++k) {
      if (t.StressBreakpoints[k] < raw6 && raw6 <= t.StressBreakpoints[k + 1]) {
        run.ScaleScores[StressCoping] = t.StressNorms[k][c][g];
        break;
      }
    }
  }
  return run;
}

ScoringRun ScoreClient(const ScoringTables& tables, const ClientRecord& record) {
  LoadedClient client = LoadCurrentClient(record);
  return ScorePercentiles(tables, client, ScoreRawScales(tables, client));
}

RiskRangeResult RiskRange(int percentile) {
  if (percentile <= 39) return {1, "LOW"};
  if (percentile <= 55) return {2, "MEDIUM-LOW"};
  if (percentile <= 69) return {2, "MEDIUM-HIGH"};
  if (percentile <= 89) return {3, "PROBLEM"};
  if (percentile <= 94) return {4, "MAXIMUM-LOW"};
  return {4, "MAXIMUM-HIGH"};
}

}  // namespace calyxen
