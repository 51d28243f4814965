// The wording of the report: risk paragraphs, not-scorable statements, the summary, and the
// review narrative filled from the site's template.
#include <algorithm>
#include <functional>

#include "report/report_parts.h"

namespace calyxen {
namespace {

constexpr int kLineWidth = 71;

const std::array<const char*, 7> kScaleDisplayNames = {"",        "Truthfulness", "Alcohol",      "Drugs",
                                                       "Depression", "Suicide",   "Stress Coping"};

// Summary statements per scale 1..6 and band 0..5; each ends with two spaces.
const std::array<std::array<const char*, 6>, 7> kSummaryStatements = {{
    {},
    {"These Calyxen scale scores are accurate, truthful and valid.  ",
     "Calyxen scale scores are accurate, candid and credible.  ",
     "Calyxen results are accurate, yet some denial is present.  ",
     "Denial is evident, but Truth-Corrected scale scores are accurate.  ",
     "Calyxen test results are not accurate due to client denial.  ",
     "These Calyxen results are not accurate or valid due to denial.  "},
    {"Few, if any, indicators of alcohol use or abuse are present.  ",
     "Social drinking is likely, but it does not present as a problem.  ",
     "Some indicators of alcohol use and possible abuse are present.  ",
     "Drinking is problematic, but a pattern of abuse is not obvious.  ",
     "A history and pattern of alcohol abuse is likely.  Rule out \"recovering.\"  ",
     "Alcoholism is indicated, but rule out the possibility of \"recovering.\"  "},
    {"Few, if any, indicators of illicit drug abuse are present at this time.  ",
     "Some light drug use may exist, yet it may be historical or experimental.  ",
     "Some drug use is indicated. Review the client's history and pattern of use.  ",
     "Drug use is problematic.  Carefully review this client's drug history.  ",
     "A history and pattern of drug abuse is evident.  Rule out \"recovering.\"  ",
     "Serious drug abuse problems are present.  Rule out \"recovering.\"  "},
    {"Few symptoms of depression, pain or suffering are evident.  ",
     "Depression is not a serious or focal issue at this time.  ",
     "Some depression is problematic and is of increasing concern to this person.  ",
     "Depression is problematic and is of increasing concern to this person.  ",
     "Depression is serious and acute.  Review the impact of other scales.  ",
     "This individual is experiencing acute, critical and severe Depression.  "},
    {"Very little, if any, suicidal ideation is evident.  ",
     "Suicidal ideation is not an area of concern at this time.  ",
     "Although not alarming, some suicidal ideation is present.  ",
     "Suicidal ideation is problematic and warrants monitoring.  ",
     "Serious suicidal ideation and perseveration are present.  ",
     "This person is suicidal and needs prompt intervention.  "},
    {"This individual typically handles experienced stress well.  ",
     "Under normal conditions this person handles stress well.  ",
     "Although stress coping problems exist, they aren't major issues.  ",
     "Handling stress is problematic and is now a definite concern.  ",
     "This individual is overwhelmed and can't cope with stress.  ",
     "Poor stress coping abilities exacerbate other problems.  "},
}};

// The Truthfulness statement of the review, from most candid to most defensive.
const std::array<const char*, 6> kTruthOpenings = {
    "This individual's Truthfulness Scale score (", "This client's Truthfulness Scale score (",
    "This person's Truthfulness Scale score (",     "This Truthfulness Scale score (",
    "This Truthfulness Scale score (",              "This Truthfulness Scale score ("};
const std::array<const char*, 6> kTruthClosings = {
    // The full stop closes the sentence before the review text that follows it.
    " percentile) confirms their frank, candid and honest answers.  Other Calyxen scales are truthful and "
    "accurate.",
    " percentile) reflects their straightforward and honest answers.  Other Calyxen scale scores are open, "
    "honest and accurate.",
    " percentile) corroborates their credible and accurate answer.  Other Calyxen scale scores are "
    "forthright, generally candid and valid.",
    " percentile) reflects problem minimization and denial. However, other Truth-Corrected scale scores "
    "should be credible and accurate.",
    " percentile) exposes a lot of denial and problem minimization.  Truth-Corrected scale scores should be "
    "accurate but review them carefully.",
    " percentile) exposes extreme denial, problem minimization and attempts to \"fake good\"."};

void ReplaceAll(std::string& text, std::string_view what, std::string_view with) {
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

std::string JoinList(const std::vector<std::string>& names) {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += i + 1 == names.size() ? " and " : ", ";
    out += names[i];
  }
  return out;
}

// The scale of scales 2..6 (other than `except`) with the highest percentile; on a tie the
// lower scale number stays.
int HighestScale(const std::array<int, 7>& p, int except) {
  int best = 0;
  for (int s = 2; s <= 6; ++s)
    if (s != except && (best == 0 || p[static_cast<std::size_t>(s)] > p[static_cast<std::size_t>(best)])) best = s;
  return best;
}

// The first and second scale the review discusses.
int FirstDiscussed(const std::array<int, 7>& p) { return p[Suicide] >= 70 ? static_cast<int>(Suicide) : HighestScale(p, 0); }
int SecondDiscussed(const std::array<int, 7>& p) { return HighestScale(p, FirstDiscussed(p)); }

struct ReviewCounts {
  int elevated = 0;  // scales 2..6 at 70-89
  int severe = 0;    // scales 2..6 at 90 and above
};
ReviewCounts CountReview(const std::array<int, 7>& p) {
  ReviewCounts c;
  for (int s = 2; s <= 6; ++s) {
    const int v = p[static_cast<std::size_t>(s)];
    if (v >= 90) ++c.severe;
    else if (v >= 70) ++c.elevated;
  }
  return c;
}

std::string Capitalised(std::string s) {
  if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
  return s;
}

// Widens a line to the full width: each pass runs from the left and gives every gap between
// words one more space, stopping as soon as the line is wide enough, so a line that needs less
// than a full pass is widened on its left.
std::string Justify(std::string line) {
  if (line.find(' ') == std::string::npos) return line;
  while (static_cast<int>(line.size()) < kLineWidth) {
    for (std::size_t i = 1; i < line.size() && static_cast<int>(line.size()) < kLineWidth; ++i) {
      if (line[i] == ' ' && line[i - 1] != ' ') {
        line.insert(i, 1, ' ');
        while (i < line.size() && line[i] == ' ') ++i;
      }
    }
  }
  return line;
}

// Lines centred in a 70-column field; a text longer than the field is broken at a space, before
// its parenthesis when that fits, so a list of names stays whole.
std::vector<std::string> CentredLines(const std::string& text) {
  std::vector<std::string> pieces = {text};
  if (text.size() > 70) {
    std::size_t cut = text.find(" (");
    if (cut == std::string::npos || cut > 70 || text.size() - cut - 1 > 70) cut = text.rfind(' ', 70);
    if (cut != std::string::npos) pieces = {text.substr(0, cut), text.substr(cut + 1)};
  }
  for (auto& piece : pieces) piece.insert(0, static_cast<std::size_t>(std::max(0, (70 - static_cast<int>(piece.size())) / 2)), ' ');
  return pieces;
}

void WriteCounted(ReportWriter& w, const std::vector<std::string>& lines) {
  for (const auto& line : lines) {
    w.Text(line);
    w.EndLine();
    ++w.LineCount;
  }
}

// The texts of a category for a sentence: without their leading item numbers (the listing
// below the narrative gives those), joined like a spoken list; " none" for no texts.
std::string SigItemFill(const std::vector<CategoryEntry>& entries,
                        const std::function<bool(const CategoryEntry&)>& wanted = {}) {
  std::vector<std::string> texts;
  for (const auto& e : entries) {
    if (wanted && !wanted(e)) continue;
    std::string t = e.text;
    std::size_t digits = 0;
    while (digits < t.size() && t[digits] >= '0' && t[digits] <= '9') ++digits;
    if (digits > 0 && t.compare(digits, 2, ". ") == 0) t.erase(0, digits + 2);
    texts.push_back(t);
  }
  return texts.empty() ? " none" : " " + JoinList(texts);
}

// Suicide admissions of thoughts of suicide and plans for it: the rating and multiple-choice
// items that ask about them (112, 117, 119, 120, 127) and the true/false items of the item bank
// that do (death wishes, ways to die, a plan, the means). Item 120's second answer reports
// homicidal thoughts, not suicidal ones.
constexpr std::array<int, 16> kSuicideIdeationItems = {14, 21, 28, 38, 44, 49, 74, 79, 112, 117, 119, 120, 127,
                                                       132, 137, 138};
constexpr int kRecentThoughtsItem = 120;
constexpr int kHomicidalAnswer = 2;
constexpr std::array<int, 1> kIsolationItems = {99};
constexpr std::array<int, 2> kHelplessnessItems = {100, 111};

bool Among(const auto& items, int item) { return std::find(items.begin(), items.end(), item) != items.end(); }

}  // namespace

std::string NumberWord(int n) {
  static const char* kWords[] = {"no",  "one",   "two", "three", "four",   "five",  "six",
                                 "seven", "eight", "nine", "ten", "eleven", "twelve"};
  return n >= 0 && n <= 12 ? kWords[n] : "";
}

std::string OrdinalText(int n) {
  const int lastTwo = std::abs(n) % 100;
  const char* suffix = "th";
  if (lastTwo < 11 || lastTwo > 13) {
    switch (lastTwo % 10) {
      case 1: suffix = "st"; break;
      case 2: suffix = "nd"; break;
      case 3: suffix = "rd"; break;
      default: break;
    }
  }
  return std::to_string(n) + suffix;
}

// The other elevated scales of a discussion may be none at all; the sentence still needs a word.
std::string OrNone(std::string names) { return names.empty() ? "none" : names; }

std::string JoinElevatedNames(const std::array<int, 7>& p, int except) {
  std::vector<std::string> names;
  for (int s = 2; s <= 6; ++s)
    if (s != except && p[static_cast<std::size_t>(s)] >= 70) names.push_back(kScaleDisplayNames[static_cast<std::size_t>(s)]);
  return JoinList(names);
}

int StatementBand(int percentile) {
  if (percentile >= 95) return 5;
  if (percentile >= 90) return 4;
  if (percentile >= 70) return 3;
  if (percentile >= 55) return 2;
  if (percentile >= 40) return 1;
  return 0;
}

std::array<int, 7> InterpretedScores(const ScoringRun& run) {
  std::array<int, 7> p = run.ScaleScores;
  for (int s = 1; s <= 6; ++s)
    if (!run.Scored(s)) p[static_cast<std::size_t>(s)] = kNotScored;
  return p;
}

std::string SummaryText(const std::array<int, 7>& p) {
  std::string text;
  for (std::size_t s = 1; s <= 6; ++s)
    text += p[s] == kNotScored
                ? "The " + std::string(kScaleDisplayNames[s]) + " Scale was not scored because too many items were omitted.  "
                : kSummaryStatements[s][static_cast<std::size_t>(StatementBand(p[s]))];
  return text;
}

std::string ReviewNote(const std::array<int, 7>& p) {
  const auto [E, S] = CountReview(p);
  if (p[Suicide] >= 70) {
    // The notes speak of the scales beside Suicide, so a severe Suicide score does not count
    // as "the severe scale" it is discussed along with.
    const int otherSevere = S - (p[Suicide] >= 90 ? 1 : 0);
    const int otherElevated = E - (p[Suicide] < 90 ? 1 : 0);
    if (otherSevere == 1) return "An elevated Suicide Scale is discussed along with the severe scale below.";
    if (otherSevere >= 2) return "An elevated Suicide Scale is discussed along with the highest severe scale below.";
    if (otherElevated == 0) return "An elevated Suicide Scale is discussed below.";
    return "An elevated Suicide Scale is discussed along with the highest elevated scale below.";
  }
  if (S == 1 && E == 1) return "These two Calyxen scale scores are discussed below.";
  if (S == 0 && E == 1) return "The elevated scale score is discussed below.";
  if (S == 0 && E == 2) return "The two elevated scale scores are discussed below.";
  if (S == 0 && E >= 3) return "The two scales with the highest scores are discussed below.";
  if (S == 1 && E == 0) return "The severe scale score is discussed below.";
  if (S == 2) return "The two severe Calyxen scale scores are discussed below.";
  if (S >= 3) return "The two severe scales, with the highest scale scores, are discussed below.";
  if (S == 1) return "The severe scale and the highest elevated scale are discussed below.";
  return "";  // nothing elevated: the note is left out
}

std::vector<std::string> FormatParagraph(std::string_view text) {
  std::vector<std::string> lines;
  auto trimLeft = [](std::string_view s) {
    const auto i = s.find_first_not_of(' ');
    return i == std::string_view::npos ? std::string_view{} : s.substr(i);
  };
  auto trimRight = [](std::string_view s) {
    const auto i = s.find_last_not_of(' ');
    return i == std::string_view::npos ? std::string_view{} : s.substr(0, i + 1);
  };
  std::string_view rest = trimRight(trimLeft(text));
  while (static_cast<int>(rest.size()) > kLineWidth) {
    std::size_t cut = rest.rfind(' ', kLineWidth);
    std::string_view line = cut == std::string_view::npos ? std::string_view{} : trimRight(rest.substr(0, cut));
    if (line.empty()) {  // one word wider than a line: cut it
      cut = kLineWidth;
      line = rest.substr(0, cut);
    }
    lines.push_back(Justify(std::string(line)));
    rest = trimLeft(rest.substr(cut));
  }
  if (!rest.empty()) lines.emplace_back(rest);
  return lines;
}

std::vector<std::string> ParagraphLines(std::string_view text) {
  // Line ends of a template file join its lines into running text; the emphasis and superscript
  // markers of the site's texts have no place in a plain-text report.
  std::string t(text);
  ReplaceAll(t, "\r\n", " ");
  ReplaceAll(t, "\n", " ");
  for (const char* marker : {"<sup>", "</sup>", "<B>", "</B>"}) ReplaceAll(t, marker, "");
  return FormatParagraph(t);
}

void WriteLines(ReportWriter& w, const std::vector<std::string>& lines) {
  for (const auto& line : lines) {
    w.RoomFor(1);
    w.Spaces(7);
    w.Text(line);
    w.EndLine();
    ++w.LineCount;
  }
}

void WriteParagraph(ReportWriter& w, std::string_view text, int after) {
  const auto lines = ParagraphLines(text);
  w.KeepTogether(static_cast<int>(lines.size()) + after);
  WriteLines(w, lines);
}

int ScaleParagraphLines(const ReportContext& ctx, int s) {
  if (!ctx.run.Scored(s)) return 1 + 3;
  if (s == Truthfulness && ctx.run.RawScores[Truthfulness] == 99) return 3;
  const auto& sections = ctx.texts.Sections[static_cast<std::size_t>(s)];
  const auto section = sections.find(RiskRange(ctx.run.ScaleScores[static_cast<std::size_t>(s)]).label);
  return 1 + (section == sections.end() ? 0 : static_cast<int>(section->second.size()));
}

void WriteRiskParagraph(ReportContext& ctx, int s) {
  auto& w = ctx.w;
  const int p = ctx.run.ScaleScores[static_cast<std::size_t>(s)];
  const RiskRangeResult range = RiskRange(p);
  const std::string percent = std::to_string(p);
  NeedText(ctx.texts, {kSectionFiles[static_cast<std::size_t>(s)], range.label});
  const auto& sections = ctx.texts.Sections[static_cast<std::size_t>(s)];
  const auto section = sections.find(range.label);
  w.KeepTogether(ScaleParagraphLines(ctx, s));  // the heading stays with its paragraph
  w.Spaces(7);
  w.Text(ScaleNames[static_cast<std::size_t>(s)]);
  w.Text(" SCALE: ");
  w.Text(ctx.texts.RangeDescriptions[static_cast<std::size_t>(range.number)]);
  w.Text(" RISK RANGE");
  w.Column(61);
  w.Text("RISK PERCENTILE:");
  w.Text(percent.substr(percent.size() > 2 ? percent.size() - 2 : 0));
  w.EndLine();
  ++w.LineCount;
  if (section == sections.end()) return;
  for (const auto& line : section->second) {
    w.RoomFor(1);
    w.Spaces(8);
    w.Text(line);
    w.EndLine();
    ++w.LineCount;
  }
}

void WriteNotScorable(ReportWriter& w, int kind) {
  w.KeepTogether(3);
  w.EndLine();
  w.Spaces(8);
  w.Text(kind == 1 ? "This scale  is inaccurate  and  not  scorable  because  the respondent"
                   : "The Truthfulness Scale is  inaccurate because there  were an excessive");
  w.EndLine();
  w.Spaces(8);
  w.Text(kind == 1 ? "omitted or skipped an excessive number of items." : "number of True responses in Section 1.");
  w.EndLine();
  w.LineCount += 3;
  if (w.LineCount < ReportWriter::kPageLines) {
    w.EndLine();
    ++w.LineCount;
  }
}

void WriteInvalidProfile(ReportContext& ctx) {
  NeedText(ctx.texts, {kInvalidProfileFile, ""});
  for (const auto& line : ctx.texts.InvalidProfileLines) {
    ctx.w.RoomFor(1);
    ctx.w.Spaces(7);
    ctx.w.Text(line);
    ctx.w.EndLine();
    ++ctx.w.LineCount;
  }
}

int TruthStatement(int percentile) {
  if (percentile < 20) return 0;
  if (percentile < 40) return 1;
  if (percentile < 55) return 2;
  if (percentile < 70) return 3;
  if (percentile < 90) return 4;
  return 5;
}

std::string FillReview(const ReportContext& ctx, int elevatedCount) {
  const auto p = InterpretedScores(ctx.run);
  const auto counts = CountReview(p);
  const auto statement = static_cast<std::size_t>(TruthStatement(p[Truthfulness]));
  NeedText(ctx.texts, {kReviewFile, ""});
  std::string text = ctx.texts.ReviewNoteText;
  ReplaceAll(text, "<<T1S>>", kTruthOpenings[statement] + OrdinalText(p[Truthfulness]) + kTruthClosings[statement]);
  ReplaceAll(text, "<<#Elevated>>", Capitalised(NumberWord(elevatedCount)));
  ReplaceAll(text, "<<ES1>>", ScaleNames[static_cast<std::size_t>(FirstDiscussed(p))]);
  // The second discussed scale and the words that join it to the first ("The SUICIDE SCALE<<ES2P>>
  // <<ES2>>" reads "The SUICIDE SCALE and ALCOHOL SCALE"); both vanish with one elevated scale.
  const bool two = elevatedCount > 1;
  ReplaceAll(text, "<<ES2>>",
             two ? "<B>" + std::string(ScaleNames[static_cast<std::size_t>(SecondDiscussed(p))]) + " SCALE</B>" : "");
  ReplaceAll(text, "<<ES2P>>", two ? " and " : "");
  ReplaceAll(text, "<<ARE/IS>>", elevatedCount == 1 ? "is" : "are");
  ReplaceAll(text, "<<SCALE/SCALES>>", elevatedCount == 1 ? "scale" : "scales");
  std::string scales;
  if (counts.elevated == 0 && counts.severe == 0) {
    scales = "This client has no elevated scale scores, i.e., no scale scores at the 70th percentile or higher range.";
  } else {
    scales = "This client has " + NumberWord(counts.elevated) + " elevated (70th to 89th percentile) scale " +
             (counts.elevated == 1 ? "score" : "scores") + " and " + NumberWord(counts.severe) +
             " severe (90th percentile or higher) scale " + (counts.severe == 1 ? "score" : "scores") + ".";
  }
  ReplaceAll(text, "<<ReviewScales>>", scales);
  ReplaceAll(text, "<<ReviewNote>>", ReviewNote(p));
  return text;
}

std::string FillElevatedText(const ReportContext& ctx, int s) {
  const auto p = InterpretedScores(ctx.run);
  const std::size_t line = p[static_cast<std::size_t>(s)] >= 90 ? 0 : 1;
  NeedText(ctx.texts, {kElevatedFiles[static_cast<std::size_t>(s)], std::to_string(line + 1)});
  std::string text = ctx.texts.ElevatedTexts[static_cast<std::size_t>(s)][line];
  for (std::size_t k = 1; k <= 6; ++k)
    ReplaceAll(text, "<<S" + std::to_string(k) + "PP>>", p[k] == kNotScored ? "(not scored)" : OrdinalText(p[k]));
  ReplaceAll(text, "<<ESN>>", JoinElevatedNames(p));
  ReplaceAll(text, "<<ElevatedScales-Alcohol>>", OrNone(JoinElevatedNames(p, Alcohol)));
  ReplaceAll(text, "<<ElevatedScales-Drugs>>", OrNone(JoinElevatedNames(p, Drugs)));
  ReplaceAll(text, "<<ElevatedScales-Depression>>", OrNone(JoinElevatedNames(p, Depression)));
  ReplaceAll(text, "<<ElevatedScales-Suicide>>", OrNone(JoinElevatedNames(p, Suicide)));
  ReplaceAll(text, "<<ElevatedScales-StressCoping>>", OrNone(JoinElevatedNames(p, StressCoping)));
  const auto& c = ctx.categories;
  ReplaceAll(text, "<<AlcoholSigItems>>", SigItemFill(c[1]));
  ReplaceAll(text, "<<DrugsSigItems>>", SigItemFill(c[2]));
  ReplaceAll(text, "<<DepressionSigItems>>", SigItemFill(c[3]));
  ReplaceAll(text, "<<SuicideSigItems>>", SigItemFill(c[4]));
  // Suicide subsets by item: thoughts and plans; isolation; helplessness and hopelessness.
  const bool homicidalOnly = ctx.run.client.ItemAnswers[kRecentThoughtsItem] == kHomicidalAnswer;
  ReplaceAll(text, "<<SuicideIdeation>>", SigItemFill(c[4], [&](const CategoryEntry& e) {
               return Among(kSuicideIdeationItems, e.item) && !(e.item == kRecentThoughtsItem && homicidalOnly);
             }));
  ReplaceAll(text, "<<IsolatedSigItems>>",
             SigItemFill(c[4], [](const CategoryEntry& e) { return Among(kIsolationItems, e.item); }));
  ReplaceAll(text, "<<HelplessSigItems>>",
             SigItemFill(c[4], [](const CategoryEntry& e) { return Among(kHelplessnessItems, e.item); }));
  return text;
}

void WriteReview(ReportContext& ctx, int elevatedCount) {
  auto& w = ctx.w;
  const auto p = InterpretedScores(ctx.run);
  std::vector<std::vector<std::string>> paragraphs;
  const std::string filled = FillReview(ctx, elevatedCount);
  for (std::size_t start = 0; start <= filled.size();) {
    std::size_t end = filled.find("<BR>", start);
    if (end == std::string::npos) end = filled.size();
    const std::string piece = filled.substr(start, end - start);
    start = end + 4;
    // A piece of nothing but line ends (after the last "<BR>") makes no paragraph.
    if (piece.find_first_not_of(" \r\n") != std::string::npos) paragraphs.push_back(ParagraphLines(piece));
  }

  // The heading stays with the first paragraph, each paragraph with its empty line.
  w.KeepTogether(2 + (paragraphs.empty() ? 0 : static_cast<int>(paragraphs.front().size()) + 1));
  WriteCounted(w, {std::string(30, ' ') + "Calyxen Review", std::string(30, ' ') + "-------------------------"});
  for (const auto& lines : paragraphs) {
    w.KeepTogether(static_cast<int>(lines.size()) + 1);
    WriteLines(w, lines);
    WriteCounted(w, {""});
    if (w.LineCount + 4 > ReportWriter::kPageLines) w.NewReportPage();
  }

  // The discussion's heading and introduction stay with the first scale's text.
  const bool suicide = p[Suicide] >= 70;
  std::vector<std::string> intro;
  if (elevatedCount == 1) {
    intro = CentredLines(suicide ? "The elevated Suicide Scale is discussed." : "The elevated scale is discussed.");
  } else if (suicide) {
    intro = CentredLines("An elevated Suicide Scale is discussed along with");
    intro.push_back(CentredLines("the highest \"other\" elevated scale.").front());
  } else {
    intro = CentredLines("The two highest elevated scales are discussed.");
  }
  intro.emplace_back();
  const int first = FirstDiscussed(p);
  const auto firstText = ParagraphLines(FillElevatedText(ctx, first));
  w.KeepTogether(3 + static_cast<int>(intro.size() + firstText.size()) + 1);
  WriteCounted(w, {std::string(28, ' ') + "Elevated Scale Discussion", std::string(28, ' ') + "-------------------------", ""});
  WriteCounted(w, intro);
  WriteLines(w, firstText);
  WriteCounted(w, {""});
  if (elevatedCount > 1) {
    WriteParagraph(w, FillElevatedText(ctx, SecondDiscussed(p)), 1);
    WriteCounted(w, {""});
  }

  auto closing = CentredLines(
      elevatedCount == 1
          ? "There is one elevated scale (" + std::string(kScaleDisplayNames[static_cast<std::size_t>(first)]) + ")"
          : "There are " + NumberWord(elevatedCount) + " elevated scales (" + JoinElevatedNames(p) + ")");
  closing.emplace_back();  // an empty line before the summary that follows
  w.KeepTogether(static_cast<int>(closing.size()));
  WriteCounted(w, closing);
}

}  // namespace calyxen
