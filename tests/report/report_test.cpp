/*
 * Tests the report pipeline from the line writer up to the written report file and the site-text
 * check. Most tests copy the fixture site into a scratch folder, take the four clients of
 * FixtureClients, call ProduceReport for one slot and read back REPORT.PRN; ComposeClientReport
 * gives the same bytes without writing anything, so it can read the shared fixture site directly.
 * The smaller tests build a ReportWriter and a ReportContext by hand and call one part of the
 * report, such as the chart, a filled text or the significant items, with empty or default texts
 * and tables. RecordingMedium stands between the pipeline and the disk, logging each file read,
 * replaced or removed and failing one chosen write.
 */
#include "report/report.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>

#include <filesystem>
#include <functional>
#include <sstream>

#include "report/report_parts.h"
#include "forwarding_file_system.h"
#include "report_fixture.h"
#include "store/file_error.h"

namespace calyxen {
namespace {

using testing::CopySite;
using testing::FixtureClients;
using testing::ReadBytes;
using testing::TempDir;
using testing::TrueItems;
using testing::WriteBytes;

// Splits report bytes at CRLF only, so a lone CR, LF or form feed stays inside its line. A final
// CRLF adds no empty line after it: "a\r\n\r\n" gives {"a", ""}, not three lines.
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) end = bytes.size();
    lines.push_back(bytes.substr(start, end - start));
    // Skips both bytes of the CRLF. When no CRLF was found, end is the size and start passes it,
    // which ends the loop.
    start = end + 2;
  }
  return lines;
}

// Matches whole lines exactly, leading blanks included, so the column a text starts in is part of
// what is checked.
bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The report of a fixture client, made the way the program makes it.
std::string FixtureReport(int slot) {
  // Works on a copy of the site, because ProduceReport writes the report file into the site folder
  // it is given. The shared fixture folder is only ever read.
  TempDir dir;
  CopySite(dir / "site");
  return ReadBytes(ProduceReport(dir / "site", FixtureClients(), slot).path);
}

// The report of one client made up for a test, as slot 1 of a site.
std::string ClientReport(const ClientRecord& client) {
  // Composing writes no file (CheckScoresTheClientBeingAdded shows this), so the fixture site can
  // be used without a copy.
  return ComposeClientReport(testing::kReportSite, client, 1).bytes;
}

// The report's words with the justification's extra blanks taken out, to find a sentence of a
// paragraph whatever its line breaks.
std::string RunningText(const std::string& bytes) {
  // Splitting on whitespace also drops CRs, LFs and the two blanks after a full stop. "is
  // inaccurate\r\n        and" becomes "is inaccurate and", which is why the sentences searched
  // for below have one blank after each full stop.
  std::string out;
  std::istringstream words(bytes);
  for (std::string word; words >> word;) out += (out.empty() ? "" : " ") + word;
  return out;
}

// A whole report against its reviewed expected file; on a difference the report is left in the
// build folder to compare by eye.
void ExpectReportFile(int slot, const std::string& name) {
  // Compares byte for byte, so CRLFs, form feeds and trailing blanks all count.
  const std::string actual = FixtureReport(slot);
  const std::string expected = ReadBytes(testing::kExpectedReports + "/" + name);
  if (actual != expected) {
    // The actual report is written only when there is a difference, so a passing run leaves no
    // file behind.
    const std::string out = std::string(CALYXEN_BUILD_DIR) + "/tests/" + name + ".actual";
    WriteBytes(out, actual);
    ADD_FAILURE() << name << " differs from the expected report; this run's report is in " << out;
  }
}

// ---- line writer ----

TEST(ReportWriter, PositionsNumbersAndLineEnds) {
  // Columns count from 1. After Spaces(3) and "ab" five characters are on the line, so Column(10)
  // adds four blanks and "c" becomes the tenth character.
  ReportWriter w("NAME");
  w.Spaces(3);
  w.Text("ab");
  w.Column(10);
  w.Text("c");
  w.Column(4);  // already past column 4: wraps
  w.Text("d");
  // "   d" already fills four characters, so column 5 is the next one and no blank is added.
  w.Column(5);  // exactly at column 5: stays
  // Together the three numbers print as " 85  5 -3 "; the blank after -3 belongs to the expected
  // line even though the line ends there.
  w.Number(85);
  w.Number(5);
  w.Number(-3);
  w.EndLine();
  EXPECT_EQ(w.Finish(), "   ab    c\r\n   d 85  5 -3 \r\n");
}

TEST(ReportWriter, NewPageHeaderShowsLastDigitOfPageNumber) {
  ReportWriter w("SOMEONE                  ");
  // Nine new pages on top of the first one give page 10, whose header shows only its last digit,
  // "-0-".
  for (int i = 0; i < 9; ++i) w.NewReportPage();
  EXPECT_EQ(w.PageNumber, 10);
  // Two lines are counted for the running header: the name line and the empty line after it.
  EXPECT_EQ(w.LineCount, 2);
  const auto lines = Lines(w.Finish());
  ASSERT_GE(lines.size(), 3u);
  // Each new page begins with a form feed on a line of its own, followed by CRLF and then the
  // header.
  EXPECT_EQ(lines[lines.size() - 3], "\f");
  // Name at column 14 (25 characters), page mark at column 41, "CX Report" at column 70.
  EXPECT_EQ(lines[lines.size() - 2],
            "       NAME: SOMEONE" + std::string(18 + 2, ' ') + "-0-" + std::string(26, ' ') + "CX Report");
  // Lines drops only the final CRLF, so this empty element is the blank line that ends the header.
  EXPECT_EQ(lines.back(), "");
}

TEST(ReportWriter, RoomTestAndBlankIfRoom) {
  ReportWriter w("N");
  w.LineCount = 52;
  // The room test is LineCount plus the lines asked for, compared with 58: 52 + 6 = 58 fits, and
  // 52 + 7 = 59 starts page 2.
  w.RoomFor(6);  // 58 is not greater than 58
  EXPECT_EQ(w.PageNumber, 1);
  w.RoomFor(7);
  EXPECT_EQ(w.PageNumber, 2);
  // The running header ends with an empty line: no second one right under it.
  auto before = w.bytes().size();
  w.BlankIfRoom();
  EXPECT_EQ(w.bytes().size(), before);
  // After the header's two lines, BlankIfRoom sees the blank line the header ends with and adds
  // nothing.
  EXPECT_EQ(w.LineCount, 2);
  w.Text("text");
  w.EndLine();
  w.LineCount = 57;
  // At 57 there is room for one more line, so the blank is written and the count reaches 58.
  w.BlankIfRoom();
  EXPECT_EQ(w.LineCount, 58);
  before = w.bytes().size();
  // A second call at 58, with the page full and its last line already blank, writes nothing and
  // leaves the count alone.
  w.BlankIfRoom();
  EXPECT_EQ(w.LineCount, 58);
  EXPECT_EQ(w.bytes().size(), before);
}

TEST(ReportWriter, KeepTogetherMovesABlockThatFitsAPageOfItsOwn) {
  ReportWriter w("N");
  w.LineCount = 50;
  w.KeepTogether(8);
  EXPECT_EQ(w.PageNumber, 1);
  w.KeepTogether(9);
  EXPECT_EQ(w.PageNumber, 2);
  w.LineCount = 30;
  w.KeepTogether(200);  // longer than any page: starts one and runs on
  EXPECT_EQ(w.PageNumber, 3);
  // The count after the new page's header is what makes this call stay put, so a block longer than
  // any page does not open a fresh page on every call.
  w.KeepTogether(200);  // already at the top of a page
  EXPECT_EQ(w.PageNumber, 3);
}

// ---- interpretation texts ----

TEST(InterpretationTexts, OrdinalsAreEnglish) {
  // 11, 12, 13 and 111 take "th" even though their last digits are 1, 2 and 3.
  const std::pair<int, const char*> cases[] = {{0, "0th"},   {1, "1st"},   {2, "2nd"},   {3, "3rd"},
                                               {4, "4th"},   {11, "11th"}, {12, "12th"}, {13, "13th"},
                                               {21, "21st"}, {22, "22nd"}, {23, "23rd"}, {111, "111th"}};
  for (const auto& [n, text] : cases) EXPECT_EQ(OrdinalText(n), text) << n;
}

TEST(InterpretationTexts, NumberWords) {
  // Zero is worded "no", as in "no elevated scale scores". Only 0 to 12 have words; 13 and
  // negative numbers give an empty string.
  EXPECT_EQ(NumberWord(0), "no");
  EXPECT_EQ(NumberWord(5), "five");
  EXPECT_EQ(NumberWord(12), "twelve");
  EXPECT_EQ(NumberWord(13), "");
  EXPECT_EQ(NumberWord(-1), "");
}

TEST(InterpretationTexts, SummaryStatementsFollowPercentileBands) {
  // The band boundaries: below 40 is band 0, 40-54 band 1, 55-69 band 2, 70-89 band 3, 90-94 band
  // 4, and 95 and up band 5.
  const std::pair<int, int> bands[] = {{0, 0}, {39, 0}, {40, 1}, {54, 1}, {55, 2}, {69, 2},
                                       {70, 3}, {89, 3}, {90, 4}, {94, 4}, {95, 5}, {99, 5}};
  for (const auto& [p, band] : bands) EXPECT_EQ(StatementBand(p), band) << p;
  // Element 0 is not a scale; elements 1 to 6 are Truthfulness, Alcohol, Drugs, Depression,
  // Suicide and Stress Coping, one sentence each in that order. kNotScored replaces a scale's
  // sentence with the not-scored one. Every sentence, including the last, ends in two blanks.
  EXPECT_EQ(SummaryText({0, 55, kNotScored, 95, 0, kNotScored, 94}),
            "Calyxen results are accurate, yet some denial is present.  "
            "The Alcohol Scale was not scored because too many items were omitted.  "
            "Serious drug abuse problems are present.  Rule out \"recovering.\"  "
            "Few symptoms of depression, pain or suffering are evident.  "
            "The Suicide Scale was not scored because too many items were omitted.  "
            "This individual is overwhelmed and can't cope with stress.  ");
  // Stress Coping 94 is band 4 ("overwhelmed") and 99 is band 5, which has its own sentence.
  EXPECT_TRUE(SummaryText({0, 0, 0, 0, 0, 0, 99}).ends_with("Poor stress coping abilities exacerbate other problems.  "));
  // Alcohol 54 is in band 1 (social drinking) and Suicide 70 in band 3 (problematic), so both
  // sentences change from the previous call.
  EXPECT_EQ(SummaryText({0, 55, 54, 95, 0, 70, 94}),
            "Calyxen results are accurate, yet some denial is present.  "
            "Social drinking is likely, but it does not present as a problem.  "
            "Serious drug abuse problems are present.  Rule out \"recovering.\"  "
            "Few symptoms of depression, pain or suffering are evident.  "
            "Suicidal ideation is problematic and warrants monitoring.  "
            "This individual is overwhelmed and can't cope with stress.  ");
}

// In these cases elevated means 70-89 and severe means 90 or above, and the Truthfulness value in
// element 1 never counts. For example {0,20,91,10,10,75,10} has Alcohol 91 severe and Suicide 75
// elevated, so the note pairs Suicide with "the severe scale".
TEST(InterpretationTexts, ReviewNoteForEachCombination) {
  struct Case {
    std::array<int, 7> p;  // percentiles of scales 1..6
    const char* note;
  };
  const Case cases[] = {
      {{0, 20, 91, 10, 10, 75, 10}, "An elevated Suicide Scale is discussed along with the severe scale below."},
      {{0, 20, 91, 10, 92, 75, 10}, "An elevated Suicide Scale is discussed along with the highest severe scale below."},
      {{0, 20, 10, 10, 10, 75, 10}, "An elevated Suicide Scale is discussed below."},
      {{0, 20, 80, 10, 10, 75, 10}, "An elevated Suicide Scale is discussed along with the highest elevated scale below."},
      // A severe Suicide score is the scale discussed, not the severe scale beside it.
      {{0, 20, 10, 10, 10, 95, 10}, "An elevated Suicide Scale is discussed below."},
      {{0, 20, 80, 10, 10, 95, 10}, "An elevated Suicide Scale is discussed along with the highest elevated scale below."},
      {{0, 20, 91, 10, 10, 95, 10}, "An elevated Suicide Scale is discussed along with the severe scale below."},
      {{0, 20, 91, 99, 10, 95, 10}, "An elevated Suicide Scale is discussed along with the highest severe scale below."},
      {{0, 20, 91, 80, 10, 10, 10}, "These two Calyxen scale scores are discussed below."},
      {{0, 20, 10, 80, 10, 10, 10}, "The elevated scale score is discussed below."},
      {{0, 20, 70, 89, 10, 10, 10}, "The two elevated scale scores are discussed below."},
      {{0, 20, 70, 71, 72, 10, 10}, "The two scales with the highest scores are discussed below."},
      {{0, 20, 10, 10, 10, 10, 90}, "The severe scale score is discussed below."},
      {{0, 20, 90, 99, 10, 10, 80}, "The two severe Calyxen scale scores are discussed below."},
      {{0, 20, 90, 91, 99, 10, 10}, "The two severe scales, with the highest scale scores, are discussed below."},
      // No rule of its own: one severe and two elevated scales, Suicide not among them.
      {{0, 20, 90, 75, 80, 10, 10}, "The severe scale and the highest elevated scale are discussed below."},
      {{0, 69, 10, 10, 10, 10, 10}, ""},
      // A Suicide scale not scored is not elevated: the rules without Suicide apply.
      {{0, 20, 80, 10, 10, kNotScored, 10}, "The elevated scale score is discussed below."},
  };
  // The failure message shows Alcohol, Drugs and Depression, the scales that vary most between the
  // cases.
  for (const auto& c : cases) EXPECT_EQ(ReviewNote(c.p), c.note) << c.p[2] << " " << c.p[3] << " " << c.p[4];
}

TEST(InterpretationTexts, JoinElevatedNames) {
  // Truthfulness 95 is left out, and Drugs 69 falls just under the 70 threshold. That leaves four
  // names, joined with commas and a final "and".
  const std::array<int, 7> p = {0, 95, 70, 69, 90, 99, 80};
  EXPECT_EQ(JoinElevatedNames(p), "Alcohol, Depression, Suicide and Stress Coping");
  // The second argument leaves one scale out of the list, here Suicide.
  EXPECT_EQ(JoinElevatedNames(p, Suicide), "Alcohol, Depression and Stress Coping");
  // When the only elevated scale is the one left out, the result is empty.
  EXPECT_EQ(JoinElevatedNames({0, 0, 70, 0, 0, 0, 0}, Alcohol), "");
  EXPECT_EQ(JoinElevatedNames({0, 0, 0, 0, 75, 90, 0}), "Depression and Suicide");
}

// Uses the fixture site's real texts and CXB.TXT tables; the run's percentiles are set by hand, so
// no client is scored.
TEST(InterpretationTexts, ElevatedTextNamesNoneWhenNoOtherScaleIsElevated) {
  const ReportTexts texts = LoadReportTexts(testing::kReportSite);
  const ScoringTables tables = LoadScoringTables(testing::kReportSite + "/CXB.TXT");
  ScoringRun run;
  run.ScaleScores = {0, 15, 95, 10, 10, 10, 10};  // Alcohol severe, nothing else elevated
  ReportWriter w("Test");
  ReportContext ctx{w, texts, tables, run, {}};
  // Alcohol 95 prints as the ordinal "95th". With no other scale at 70 or above, the list of other
  // elevated scales becomes the word "none".
  const std::string filled = FillElevatedText(ctx, Alcohol);
  EXPECT_NE(filled.find("95th"), std::string::npos) << filled;
  EXPECT_NE(filled.find("Also elevated: none."), std::string::npos) << filled;
  // The most candid Truthfulness statement is a whole sentence before the text that follows it.
  const std::string review = FillReview(ctx, 1);
  EXPECT_NE(review.find("(15th percentile) confirms their frank, candid and honest answers.  Other Calyxen scales are "
                        "truthful and accurate."),
            std::string::npos)
      << review;
}

TEST(InterpretationTexts, TruthfulnessStatementAgreesWithTheSummary) {
  // The review text is only the truthfulness marker, so FillReview returns just the statement
  // chosen for the percentile.
  ReportTexts texts;
  texts.ReviewNoteText = "<<T1S>>";
  const ScoringTables tables;
  // Each boundary is tested on both sides: 19/20, 39/40, 54/55, 69/70, and 89 against 92.
  const std::pair<int, const char*> cases[] = {
      {0, "This individual's Truthfulness Scale score (0th percentile) confirms"},
      {19, "This individual's Truthfulness Scale score (19th percentile) confirms"},
      {20, "This client's Truthfulness Scale score (20th percentile) reflects their straightforward"},
      {39, "This client's Truthfulness Scale score (39th percentile) reflects their straightforward"},
      {40, "This person's Truthfulness Scale score (40th percentile) corroborates"},
      {54, "This person's Truthfulness Scale score (54th percentile) corroborates"},
      {55, "This Truthfulness Scale score (55th percentile) reflects problem minimization"},
      {69, "This Truthfulness Scale score (69th percentile) reflects problem minimization"},
      {70, "This Truthfulness Scale score (70th percentile) exposes a lot of denial"},
      {89, "This Truthfulness Scale score (89th percentile) exposes a lot of denial"},
      // The summary calls these results not accurate; the review must not call them accurate.
      {92, "This Truthfulness Scale score (92nd percentile) exposes extreme denial"},
      {94, "This Truthfulness Scale score (94th percentile) exposes extreme denial"},
  };
  for (const auto& [percentile, opening] : cases) {
    ScoringRun run;
    run.ScaleScores = {0, percentile, 80, 0, 0, 0, 0};
    ReportWriter w("N");
    ReportContext ctx{w, texts, tables, run, {}};
    // rfind with position 0 only matches at the start, so this checks that the filled review
    // starts with the expected opening.
    EXPECT_EQ(FillReview(ctx, 1).rfind(opening, 0), 0u) << percentile << ": " << FillReview(ctx, 1);
  }
}

TEST(InterpretationTexts, ReviewCountsElevatedAndSevereScalesApart) {
  ReportTexts texts;
  texts.ReviewNoteText = "<<ReviewScales>>";
  const ScoringTables tables;
  ScoringRun run;
  // Drugs 95 is severe and nothing lies in 70-89, so the elevated count is worded "no" and the
  // severe count "one".
  run.ScaleScores = {0, 20, 10, 95, 10, 10, 10};  // one severe scale, none at 70-89
  ReportWriter w("N");
  ReportContext ctx{w, texts, tables, run, {}};
  EXPECT_EQ(FillReview(ctx, 1),
            "This client has no elevated (70th to 89th percentile) scale scores and one severe (90th percentile or "
            "higher) scale score.");
}

TEST(InterpretationTexts, SuicideIdeationListsThoughtsAndPlansButNotHomicidalThoughts) {
  ReportTexts texts;
  // The text uses two markers, one for suicidal thoughts and plans and one for isolation. The
  // empty second line is the text used below the 90th percentile, which Suicide 95 does not reach.
  texts.ElevatedTexts[Suicide] = {"Thoughts and plans:<<SuicideIdeation>>. Isolation:<<IsolatedSigItems>>.", ""};
  const ScoringTables tables;
  struct Case {
    int item120;
    const char* filled;
  };
  const Case cases[] = {
      {2, "Thoughts and plans: Has a suicide plan and Thought of ways to kill self. Isolation: Often isolated/alone."},
      {3, "Thoughts and plans: Has a suicide plan, Thought of ways to kill self and Suicidal and homicidal. Isolation: "
          "Often isolated/alone."},
  };
  for (const auto& c : cases) {
    ScoringRun run;
    run.ScaleScores = {0, 20, 10, 10, 10, 95, 10};
    // Item 120's answer decides which text the category holds and whether that text counts as a
    // thought or plan: answer 3 joins the list, answer 2 does not.
    run.client.ItemAnswers[120] = static_cast<std::int16_t>(c.item120);
    CategoryTexts categories;
    // The list keeps category order, 44 before 21, and drops the "44. " number prefix. Item 54, a
    // family member's suicide, belongs to neither list.
    categories[4] = {{44, "44. Has a suicide plan"},
                     {21, "21. Thought of ways to kill self"},
                     {54, "54. Suicide of family or friend"},
                     {99, "99. Often isolated/alone"},
                     {120, c.item120 == 2 ? "120. Homicidal in last 6 months" : "120. Suicidal and homicidal"}};
    ReportWriter w("N");
    ReportContext ctx{w, texts, tables, run, categories};
    EXPECT_EQ(FillElevatedText(ctx, Suicide), c.filled);
  }
}

TEST(InterpretationTexts, ParagraphLinesAreJustifiedToWidthButTheLast) {
  const std::string text =
      "Alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi omicron pi rho "
      "sigma tau upsilon phi chi psi omega.  Second sentence follows here and it runs on a bit.";
  const auto lines = FormatParagraph(text);
  ASSERT_EQ(lines.size(), 3u);
  // Widened from the left: one pass gives each gap a space until the line is full.
  EXPECT_EQ(lines[0], "Alpha  beta  gamma delta epsilon zeta eta theta iota kappa lambda mu nu");
  EXPECT_EQ(lines[1].size(), 71u);
  EXPECT_EQ(lines[1].substr(0, 3), "xi ");
  // The last line is left ragged, not widened.
  EXPECT_EQ(lines[2], "follows here and it runs on a bit.");
  std::string rejoined;
  for (const auto& l : lines) {
    std::istringstream words(l);
    for (std::string word; words >> word;) rejoined += word + " ";
  }
  std::string expectedWords;
  std::istringstream words(text);
  for (std::string word; words >> word;) expectedWords += word + " ";
  // Justification only adds blanks: the words and their order are exactly those of the input.
  EXPECT_EQ(rejoined, expectedWords);
  // The two blanks at the end of the input do not reach the output line.
  EXPECT_EQ(FormatParagraph("Short one.  "), std::vector<std::string>{"Short one."});
}

TEST(InterpretationTexts, RiskHeadingPrintsLastTwoDigitsOfPercentile) {
  ReportTexts texts = LoadReportTexts(testing::kReportSite);
  ScoringTables tables;
  // Each case gives a percentile, the percentile as printed in the heading, and the label of the
  // Drugs text section to use. 56 falls in the MEDIUM range but picks the MEDIUM-HIGH text.
  for (const auto& [p, tail, label] : {std::tuple{5, "RISK PERCENTILE:5", "LOW"},
                                       std::tuple{85, "RISK PERCENTILE:85", "PROBLEM"},
                                       std::tuple{56, "RISK PERCENTILE:56", "MEDIUM-HIGH"}}) {
    ScoringRun run;
    run.ScaleScores[Drugs] = p;
    ReportWriter w("N");
    ReportContext ctx{w, texts, tables, run, {}};
    WriteRiskParagraph(ctx, Drugs);
    const auto lines = Lines(w.Finish());
    const std::string range = p >= 70 ? "PROBLEM" : p >= 40 ? "MEDIUM" : "LOW";
    const std::string head = "       DRUGS SCALE: " + range + " RISK RANGE";
    ASSERT_EQ(lines.size(), 2u);
    // The range heading is padded with blanks to 60 columns and the percentile follows the colon
    // with no blank; 5 prints as "5".
    EXPECT_EQ(lines[0], head + std::string(60 - head.size(), ' ') + tail);
    // The chosen section's first line follows, indented by eight blanks, and the heading and this
    // line are the only lines written.
    EXPECT_EQ(lines[1], "        " + texts.Sections[Drugs].at(label).front());
  }
}

// ---- significant items ----

TEST(SignificantItems, HeadingMovesToTheNextPageWithItsFirstRow) {
  const ReportTexts texts;
  const ScoringTables tables;
  const ScoringRun run;
  CategoryTexts categories;
  categories[1] = {{21, "21. Drinks to unwind"}};
  // Categories 1 to 4 are printed in two pairs of columns, Alcohol beside Drugs and then Distress
  // beside Suicide, one item each here.
  categories[2] = {{31, "31. Uses drugs to relax"}};
  categories[3] = {{43, "43. Feels sad most days"}};
  categories[4] = {{53, "53. Thinks life is not worth it"}};
  ReportWriter w("N");
  w.LineCount = 52;  // the second pair's headings would take the last line of the page
  ReportContext ctx{w, texts, tables, run, categories};
  WriteSignificantItems(ctx);
  const auto pages = SplitReportPages(w.Finish());
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].find("DEPRESSION"), std::string::npos) << pages[0];
  const auto lines = Lines(pages[1]);
  // The second pair's heading and its first row move together to page 2, after the header and a
  // "SIGNIFICANT ITEMS CONTINUED..." line.
  const auto heading = std::find(lines.begin(), lines.end(), "       DISTRESS                            SUICIDE");
  ASSERT_LT(heading + 1, lines.end()) << pages[1];
  EXPECT_EQ(heading[1], "       43. Feels sad most days             53. Thinks life is not worth it");
  EXPECT_TRUE(HasLine(lines, "       SIGNIFICANT ITEMS CONTINUED..."));
}

TEST(SignificantItems, AnswerTextsAreWholeAndMatchTheRatingScale) {
  // Each case is an item, an answer and its full text. Answer 0 of a multiple-choice item reads
  // "No response given".
  const std::pair<std::pair<int, int>, const char*> cases[] = {
      {{117, 1}, "117. Very likely to harm or kill self"},   {{121, 1}, "121. Lost health due to illness or age"},
      {{125, 2}, "125. Recovering alcoholic 2-11 months"},   {{127, 3}, "127. Thought about suicide last 24 hrs"},
      {{113, 2}, "113. Drinking is moderate problem"},      {{126, 0}, "126. No response given"},
  };
  for (const auto& [itemAnswer, text] : cases) EXPECT_EQ(MultipleChoiceText(itemAnswer.first, itemAnswer.second), text);

  // A rating item's fourth answer is "Very Often", not "Always".
  ScoringRun run;
  // Rating items answered 4 are listed under category 3 with "Very often" wording. The report
  // texts and tables are left empty, so all six texts come from the code.
  for (int item : {93, 94, 96, 98, 107, 110}) run.client.ItemAnswers[static_cast<std::size_t>(item)] = 4;
  std::vector<std::string> depression;
  const CategoryTexts categories = BuildCategoryTexts(ReportTexts{}, ScoringTables{}, run);
  for (const auto& e : categories[3]) depression.push_back(e.text);
  EXPECT_EQ(depression, (std::vector<std::string>{"93. Very often anxious/worried", "94. Very often emotionally upset",
                                                  "96. Very often depressed", "98. Very often tense/troubled",
                                                  "107. Feelings very often hurt", "110. Very often fatigued/tired"}));
}

TEST(SignificantItems, LongMultipleChoiceTextPushesTheRightColumnDown) {
  // Items 117, 121, 125 and 127 take their longest answers, and every other item keeps the
  // fixture's harmless answers.
  const auto lines = Lines(ClientReport(
      testing::FixtureClient("MAY CHOICE", {{117, '1'}, {121, '1'}, {125, '2'}, {127, '3'}})));
  const auto row = std::find(lines.begin(), lines.end(), "      117. Very likely to harm or kill self");
  ASSERT_LT(row + 1, lines.end());
  // 117's text is 37 characters after a six-blank indent, which fills up to column 43 and leaves
  // no blank before the right-hand column at 44. Item 118 therefore moves to a line of its own at
  // column 44.
  EXPECT_EQ(row[1], std::string(43, ' ') + "118. No depression (rates 1 or 2)");
  // When the texts are short, the right-hand item stays on the same line starting at column 44: "
  // 119. Not suicidal" is 23 characters, and 20 blanks pad it to 43.
  EXPECT_TRUE(HasLine(lines, "      119. Not suicidal                    120. Not suicidal or homicidal"));
  EXPECT_TRUE(HasLine(lines, "      121. Lost health due to illness or age"));
  EXPECT_TRUE(HasLine(lines, std::string(43, ' ') + "122. Never abused drugs"));
  EXPECT_TRUE(HasLine(lines, "      127. Thought about suicide last 24 hrs"));
}

// ---- profile chart ----

TEST(ProfileChart, BarsFollowPercentile) {
  const ReportTexts texts;
  const ScoringTables tables;
  struct Case {
    int p;
    const char* line;
  };
  const Case cases[] = {
      {0, "       ALCOHOL               0       *...............-...........-.......-...-"},
      {9, "       ALCOHOL               9       ****............-...........-.......-...-"},
      {10, "       ALCOHOL              10       *****...........-...........-.......-...-"},
      {99, "       ALCOHOL              99       ****************************************-"},
  };
  for (const auto& c : cases) {
    ScoringRun run;
    run.ScaleScores[Alcohol] = c.p;
    ReportWriter w("N");
    ReportContext ctx{w, texts, tables, run, {}};
    WriteProfileChart(ctx);
    const auto lines = Lines(w.Finish());
    ASSERT_EQ(lines.size(), 19u);
    EXPECT_EQ(lines[6], c.line);
    EXPECT_EQ(w.LineCount, 1 + 19);
  }
}

// ---- whole reports ----

TEST(Report, NoElevatedScale) { ExpectReportFile(testing::kNoElevation, "no_elevation.prn"); }
// Truthfulness 95 (nine True items) makes the whole profile invalid.
TEST(Report, InvalidProfile) { ExpectReportFile(testing::kInvalid, "invalid_profile.prn"); }
// The same expected file is read back through PDF in report_pdf_test, so any change to it affects
// both tests.
TEST(Report, SeveralElevatedScalesWithSuicide) { ExpectReportFile(testing::kSeveral, "several_elevated.prn"); }

TEST(Report, OneElevatedScaleWithOmissionsAndItem123) {
  // Besides the blank Depression items, the client has Alcohol items 21 to 26 answered True: a raw
  // score of 6, which the fixture's table turns into the 70th percentile.
  const auto lines = Lines(FixtureReport(testing::kOneElevated));
  // Five Depression items omitted: not scored in the chart, footnoted, and worded below.
  EXPECT_TRUE(HasLine(lines, "       DEPRESSION           **       Scale not scored, insufficient answers"));
  EXPECT_TRUE(HasLine(lines, "       ** Too many omitted items     0               40          70      90 100"));
  EXPECT_TRUE(HasLine(lines, "          to score this scale        ----------- PERCENTILE SCORES -----------"));
  const auto heading = std::find(lines.begin(), lines.end(), "      DEPRESSION");
  ASSERT_NE(heading, lines.end());
  ASSERT_LT(heading + 3, lines.end());
  EXPECT_EQ(heading[1], "");
  // The not-scorable paragraph is justified to 71 columns like any other, which is why the blanks
  // between its first words are doubled.
  EXPECT_EQ(heading[2], "        This scale  is inaccurate  and  not  scorable  because  the respondent");
  EXPECT_EQ(heading[3], "        omitted or skipped an excessive number of items.");
  // One elevated scale: singular wording throughout.
  EXPECT_TRUE(HasLine(lines, "                   The elevated scale is discussed."));
  EXPECT_TRUE(HasLine(lines, "                There is one elevated scale (Alcohol)"));
  // Item 123 answered 3 is an admission under both ALCOHOL and DRUGS; nothing else is.
  const auto alcohol = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
    // The significant-items row with the ALCOHOL heading at column 8 and the DRUGS heading
    // starting at index 43, column 44.
    return l.rfind("       ALCOHOL", 0) == 0 && l.find("DRUGS") == 43;
  });
  ASSERT_NE(alcohol, lines.end());
  ASSERT_LT(alcohol + 7, lines.end());
  // Under DRUGS, item 123 is the only admission, on the first row below the heading; the other
  // five rows have nothing after column 43.
  for (int r = 1; r <= 6; ++r) EXPECT_EQ(alcohol[r].substr(43), r == 1 ? "123. Drinking and drug problem" : "") << r;
  // Under ALCOHOL, item 123 is on the seventh row below the heading.
  EXPECT_EQ(alcohol[7].substr(0, 37), "       123. Drinking and drug problem");
  EXPECT_TRUE(HasLine(lines, "      113. Drinking is not a problem       114. Not a substance abuser"));
  // Item 123 answered 3 also gets its own multiple-choice wording in the answers section.
  EXPECT_TRUE(HasLine(lines, "      123. Has drinking and drug problem   124. No loss of lic./independence"));
}

TEST(Report, ScaleWithTooManyOmittedItemsIsNotScoredAnywhere) {
  // Alcohol 70; Drugs three True answers (raw 3, the 25th percentile) and four items left blank,
  // which set its percentile to 99.
  const std::string bytes = ClientReport(testing::FixtureClient(
      "DORA OMIT", TrueItems(21, 26, TrueItems(31, 33, {{34, '0'}, {35, '0'}, {36, '0'}, {37, '0'}}))));
  const auto lines = Lines(bytes);
  EXPECT_TRUE(HasLine(lines, "       DRUGS                **       Scale not scored, insufficient answers"));
  EXPECT_TRUE(HasLine(lines, "       ** Too many omitted items     0               40          70      90 100"));
  const auto heading = std::find(lines.begin(), lines.end(), "      DRUGS");
  ASSERT_LT(heading + 2, lines.end());
  EXPECT_EQ(heading[2], "        This scale  is inaccurate  and  not  scorable  because  the respondent");
  // The not-scored scale gets no risk paragraph anywhere in the report.
  for (const auto& line : lines) EXPECT_EQ(line.find("DRUGS SCALE:"), std::string::npos) << line;
  const std::string text = RunningText(bytes);
  // With Drugs not scored, Alcohol is the only elevated scale, so the discussion opens with the
  // singular wording.
  EXPECT_NE(text.find("One scale is elevated. The ALCOHOL SCALE is discussed first."), std::string::npos) << text;
  EXPECT_NE(text.find("The Drugs Scale was not scored because too many items were omitted. "), std::string::npos);
  // The summary's Drugs sentence is the not-scored one, not a percentile statement.
  EXPECT_EQ(text.find("Serious drug abuse"), std::string::npos);
  EXPECT_EQ(text.find("Drugs stand at"), std::string::npos);
  EXPECT_NE(text.find("There is one elevated scale (Alcohol)"), std::string::npos);
}

TEST(Report, StressCopingWithEveryItemOmittedIsNotScored) {
  std::map<int, char> answers = TrueItems(21, 26);
  // Items 90 to 110 are the Stress Coping items, all left blank.
  for (int item = 90; item <= 110; ++item) answers[item] = ' ';
  const std::string bytes = ClientReport(testing::FixtureClient("SETH BLANK", answers));
  const auto lines = Lines(bytes);
  EXPECT_TRUE(HasLine(lines, "       STRESS COPING        **       Scale not scored, insufficient answers"));
  EXPECT_TRUE(HasLine(lines, "      STRESS COPING"));
  for (const auto& line : lines) EXPECT_EQ(line.find("STRESS COPING SCALE:"), std::string::npos) << line;
  // The not-scored sentence follows the Suicide sentence, which the fixture's harmless item 119
  // answer keeps low.
  EXPECT_NE(RunningText(bytes).find("suicidal ideation is evident. The Stress Coping Scale was not scored because too many items were omitted."),
            std::string::npos);
}

// A data disk may hold any byte in a stored field: a form feed, line feed or escape sequence in
// the name or birth date prints as a blank and moves nothing on the page.
TEST(Report, ControlCharactersOfStoredFieldsPrintAsBlanks) {
  // Every control byte becomes one blank, so the widths stay the same: \f, CR, LF, ESC and DEL
  // give "ANN LEE  X [2J ", where CRLF becomes two blanks.
  auto stored = testing::FixtureClient("ANN\fLEE\r\nX\x1B[2J\x7F", TrueItems(21, 26));
  stored.DateOfBirth = "01/02\n1990";
  auto blanked = testing::FixtureClient("ANN LEE  X [2J ", TrueItems(21, 26));
  blanked.DateOfBirth = "01/02 1990";
  const std::string bytes = ClientReport(stored);
  // The whole report must equal the one made from the blanked fields, so no form feed, line break
  // or escape moves anything on any page.
  EXPECT_EQ(bytes, ClientReport(blanked));
  EXPECT_NE(bytes.find("NAME OR ID #    : ANN LEE  X [2J"), std::string::npos);
}

TEST(Report, PageTenHeaderShowsZero) {
  TempDir dir;
  CopySite(dir / "site");
  std::string longText;
  // 600 one-line entries in the no-elevation text push the report past nine pages.
  for (int i = 1; i <= 600; ++i) longText += "Line " + std::to_string(i) + " of a long text.\n";
  WriteBytes(dir / "site/onepage.TXT", longText);
  const auto lines = Lines(ReadBytes(ProduceReport(dir / "site", FixtureClients(), testing::kNoElevation).path));
  // "NOLAN ELLERY" is 12 characters, padded to the 25-character name field; two more blanks lead
  // to the page mark.
  const std::string name = "       NAME: NOLAN ELLERY" + std::string(13 + 2, ' ');
  EXPECT_TRUE(HasLine(lines, name + "-9-" + std::string(26, ' ') + "CX Report"));
  EXPECT_TRUE(HasLine(lines, name + "-0-" + std::string(26, ' ') + "CX Report"));
  EXPECT_TRUE(HasLine(lines, "       Line 599 of a long text."));
  EXPECT_FALSE(HasLine(lines, "       Line 600 of a long text."));  // the text's last line
}

// ---- pipeline and report file ----

TEST(Report, ReplacesReportFileWhateverItsCase) {
  TempDir dir;
  CopySite(dir / "site");
  // A lower-case report.prn already sits in the site folder.
  WriteBytes(dir / "site/report.prn", "old report of another client");
  const std::string path = ProduceReport(dir / "site", FixtureClients(), testing::kInvalid).path;
  // The path returned keeps the case of the file already there.
  EXPECT_EQ(path, dir / "site/report.prn");
  // The first line of the report is 32 blanks, CALYXEN and CRLF: 41 bytes.
  EXPECT_EQ(ReadBytes(path).substr(0, 41), "                                CALYXEN\r\n");
  int reports = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir / "site")) {
    std::string name = entry.path().filename().string();
    for (auto& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    reports += name == "report.prn";
  }
  // The names are lower-cased before comparing, so a new REPORT.PRN beside the old report.prn
  // would be counted as a second report.
  EXPECT_EQ(reports, 1);  // replaced in place, no second file beside it
}

TEST(Report, BrokenOrMissingSiteFileLeavesOldReport) {
  struct Case {
    const char* file;
    const char* content;  // nullptr: the file is removed
    const char* error;
  };
  const Case cases[] = {
      {"CXRPT.TXT", "1,2\n3,4,5\n", "CXRPT.TXT:2: file ends after 5 of the 21 values of the first block"},
      {"CXRPT.TXT", "1,2\n3,4,5\nLOW\n", "CXRPT.TXT:3: \"LOW\" in the first block is not a number"},
      {"CXSU.TXT", "LOW\nfine\nEND\nMEDIUM-LOW\nnever ends\n", "CXSU.TXT:4: section MEDIUM-LOW has no END line"},
      {"INVAL.TXT", nullptr, "File not found"},
      {"CXB.TXT", "Truthfulness items\nten\n", "CXB.TXT:2"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    CopySite(dir / "site");
    // The old report holds known bytes, so the check after the failure can show it was not
    // touched.
    WriteBytes(dir / "site/REPORT.PRN", "previous report");
    if (c.content) WriteBytes(dir / (std::string("site/") + c.file), c.content);
    else std::filesystem::remove(dir / (std::string("site/") + c.file));
    try {
      ProduceReport(dir / "site", FixtureClients(), testing::kNoElevation);
      ADD_FAILURE() << c.file << ": no error";
    } catch (const std::exception& e) {
      // Only a substring is required, because the errors come from different loaders with
      // different prefixes.
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << c.file << ": " << e.what();
    }
    EXPECT_EQ(ReadBytes(dir / "site/REPORT.PRN"), "previous report") << c.file;
  }
}

TEST(Report, BrokenTextStopsOnlyAReportThatNeedsIt) {
  struct Case {
    const char* file;
    const char* content;
    int unaffected;  // a client whose report does not use the broken text
    int affected;
    const char* error;
  };
  const Case cases[] = {
      // Alcohol 0 needs LOW, Alcohol 99 needs MAXIMUM-HIGH.
      {"CXAL.TXT", "LOW\nFine.\nEND\nMEDIUM-LOW\nEND\nMEDIUM-HIGH\nEND\nPROBLEM\nEND\nMAXIMUM-LOW\nEND\n",
       testing::kNoElevation, testing::kSeveral, "CXAL.TXT:11: no section MAXIMUM-HIGH"},
      {"INVAL.TXT", "text without its end line\n", testing::kNoElevation, testing::kInvalid, "INVAL.TXT:1: no END line"},
      {"review.TXT", "Fine line.\n<<T1S>> and <<Nonsense>>\n", testing::kNoElevation, testing::kSeveral,
       "review.TXT:2: unknown placeholder <<Nonsense>>"},
      {"onepage.TXT", "Nothing <<Elevated>>.\nnote\n", testing::kSeveral, testing::kNoElevation,
       "onepage.TXT:1: unknown placeholder <<Elevated>>"},
      // Suicide 95 uses line 1; a client without a Suicide elevation uses neither line.
      {"CXElevatedSU.txt", "Severe <<S5PP>> <<Odd>>.\nElevated <<S5PP>>.\n", testing::kOneElevated, testing::kSeveral,
       "CXElevatedSU.txt:1: unknown placeholder <<Odd>>"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    CopySite(dir / "site");
    WriteBytes(dir / (std::string("site/") + c.file), c.content);
    // The unaffected client's report is made without error even though the file is broken.
    EXPECT_NO_THROW(ProduceReport(dir / "site", FixtureClients(), c.unaffected)) << c.file;
    // Resets the report file after the successful run, so the next check shows that the failing
    // run left it untouched.
    WriteBytes(dir / "site/REPORT.PRN", "previous report");
    try {
      ProduceReport(dir / "site", FixtureClients(), c.affected);
      ADD_FAILURE() << c.file << ": no error";
    } catch (const ReportTextError& e) {
      // Unlike the loader errors above, the text error's whole message is compared, file and line
      // included.
      EXPECT_EQ(std::string(e.what()), c.error);
    }
    EXPECT_EQ(ReadBytes(dir / "site/REPORT.PRN"), "previous report") << c.file;
    // check-site names the problem whichever client is reported.
    std::vector<std::string> shown;
    // The check reads every text whatever client is reported, so each case must yield exactly its
    // one problem.
    for (const auto& p : CheckReportTexts(dir / "site")) shown.push_back(FormatSiteProblem(p));
    EXPECT_EQ(shown, std::vector<std::string>{c.error});
  }
}

TEST(Report, LongSiteTextsArePrintedAsTheyStand) {
  TempDir dir;
  CopySite(dir / "site");
  std::string tables = ReadBytes(dir / "site/CXRPT.TXT");
  const std::string longText = "21. Drinks to unwind after a working day";  // 40 characters
  // Replaces the 20 characters of the original answer text with a 40-character one.
  tables.replace(tables.find("21. Drinks to unwind"), 20, longText);
  WriteBytes(dir / "site/CXRPT.TXT", tables);
  std::string alcohol = ReadBytes(dir / "site/CXAL.TXT");
  const std::string longLine(80, 'x');
  // 28 is the length of the sentence replaced, so the rest of the line stays as it was.
  alcohol.replace(alcohol.find("No sign of harmful drinking."), 28, longLine);
  WriteBytes(dir / "site/CXAL.TXT", alcohol);

  // The several-elevated client admits item 21; the no-elevation client prints Alcohol LOW.
  const auto several = Lines(ReadBytes(ProduceReport(dir / "site", FixtureClients(), testing::kSeveral).path));
  const auto row = std::find(several.begin(), several.end(), "       " + longText);
  ASSERT_NE(row, several.end());
  // The 40-character left text leaves no room for the right column, so item 31 moves to the next
  // line at column 44.
  EXPECT_EQ(row[1], std::string(43, ' ') + "31. Uses drugs to relax");
  const auto low = Lines(ReadBytes(ProduceReport(dir / "site", FixtureClients(), testing::kNoElevation).path));
  // The 80-character line is printed whole, indented by eight blanks, past the 71-column width.
  EXPECT_TRUE(HasLine(low, "        " + longLine));

  std::vector<std::string> shown;
  for (const auto& p : CheckReportTexts(dir / "site")) shown.push_back(FormatSiteProblem(p));
  // These are warnings rather than errors: the reports above were still produced.
  EXPECT_EQ(shown, (std::vector<std::string>{
                       "CXRPT.TXT:10: ALCOHOL answer text of 40 characters: at most 35 keep a blank before the "
                       "right-hand column",
                       "CXAL.TXT:3: line of 80 characters runs past the report's 71-character column; it is "
                       "printed as it stands"}));
}

// A form feed in a narrative would start a page of its own, an escape would drive the printer:
// each control character of a site text is printed as a blank, and check-site names its line.
TEST(Report, ControlCharactersOfSiteTextsPrintAsBlanks) {
  TempDir dir;
  CopySite(dir / "site");
  std::string alcohol = ReadBytes(dir / "site/CXAL.TXT");
  // The line now holds a form feed as its 8th character and an escape before "[2J".
  alcohol.replace(alcohol.find("No sign of harmful drinking."), 28, "No sign\fof harmful \x1b[2Jdrinking.");
  WriteBytes(dir / "site/CXAL.TXT", alcohol);
  const std::string clean = FixtureReport(testing::kNoElevation);
  const std::string report = ReadBytes(ProduceReport(dir / "site", FixtureClients(), testing::kNoElevation).path);
  EXPECT_EQ(report.find('\x1b'), std::string::npos);
  // The same number of form feeds as the clean report means the text's form feed started no page.
  EXPECT_EQ(std::count(report.begin(), report.end(), '\f'), std::count(clean.begin(), clean.end(), '\f'));
  // The form feed became the blank between "sign" and "of"; the escape became a blank next to the
  // one already before it, giving two.
  EXPECT_NE(report.find("No sign of harmful  [2Jdrinking."), std::string::npos);

  std::vector<std::string> shown;
  for (const auto& p : CheckReportTexts(dir / "site")) shown.push_back(FormatSiteProblem(p));
  // Only one problem is listed for this line, naming the form feed, even though the line also
  // holds an escape.
  EXPECT_EQ(shown, std::vector<std::string>{"CXAL.TXT:3: control character (form feed) at character 8; the report "
                                            "prints a blank in its place"});
}

// A client name read from a damaged data file is printed in the header of every page.
TEST(Report, ControlCharactersOfTheClientsFieldsPrintAsBlanks) {
  TempDir dir;
  CopySite(dir / "site");
  ClientTable table = FixtureClients();
  // The explicit length of 17 keeps the NUL at the end, which a plain string literal would cut
  // off.
  table.Clients[testing::kNoElevation].ClientName = std::string("NOLAN\fELLERY\x1b[5m\0", 17);
  const std::string report = ReadBytes(ProduceReport(dir / "site", table, testing::kNoElevation).path);
  EXPECT_EQ(report.find('\x1b'), std::string::npos);
  EXPECT_EQ(report.find('\0'), std::string::npos);
  // The form feed, the escape and the NUL each print as one blank.
  EXPECT_NE(report.find("NAME OR ID #    : NOLAN ELLERY [5m"), std::string::npos);
  const std::string clean = FixtureReport(testing::kNoElevation);
  EXPECT_EQ(std::count(report.begin(), report.end(), '\f'), std::count(clean.begin(), clean.end(), '\f'));
}

// The report holds a client's name: new reports and copies are the owner's alone, and a report
// the site made private stays private when it is replaced.
TEST(Report, ReportsAndCopiesAreReadableByTheirOwnerOnly) {
  TempDir dir;
  CopySite(dir / "site");
  const std::string site = dir / "site";
  // Masks out the type bits and everything but the nine permission bits, so the value can be
  // compared with owner read and write.
  auto mode = [](const std::string& path) { return std::filesystem::status(path).permissions() & std::filesystem::perms::all; };
  using std::filesystem::perms;
  const std::string report = ProduceReport(site, FixtureClients(), testing::kNoElevation).path;
  EXPECT_EQ(mode(report), perms::owner_read | perms::owner_write);
  // A copy of report 1 is also owner-only.
  EXPECT_EQ(mode(CopyReport(site, 1)), perms::owner_read | perms::owner_write);
  std::filesystem::permissions(report, perms::owner_read | perms::owner_write | perms::group_read);
  // Replaces the report after the site has widened its permissions to include group read.
  ProduceReport(site, FixtureClients(), testing::kSeveral);
  // The permissions already set on the file carry over to the replacement.
  EXPECT_EQ(mode(report), perms::owner_read | perms::owner_write | perms::group_read);
}

// A pipe named REPORT.PRN in the program folder would hang the report and the viewer forever.
TEST(Report, AReportFileThatIsNotAFileIsRefusedNamingIt) {
  TempDir dir;
  CopySite(dir / "site");
  const std::string fifo = dir / "site/REPORT.PRN";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Making a report, reading it and copying it are each refused with a FileError naming the pipe,
  // before any of them opens it.
  for (const auto& attempt : std::vector<std::function<void()>>{
           [&] { ProduceReport(dir / "site", FixtureClients(), testing::kNoElevation); },
           [&] { ReadReportText(fifo); }, [&] { CopyReport(dir / "site", 1); }}) {
    try {
      attempt();
      ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
      EXPECT_EQ(e.path(), fifo);
      EXPECT_NE(std::string(e.what()).find("not a regular file"), std::string::npos) << e.what();
    }
  }
  // The refusals leave the pipe in place rather than replacing it with a file.
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));

  // Site texts: a link to an endless device, or one too large to be a text, is named.
  std::filesystem::remove(fifo);
  std::filesystem::remove(dir / "site/CXVA.TXT");
  // A link to an endless device must be refused rather than read until memory runs out.
  std::filesystem::create_symlink("/dev/zero", dir / "site/CXVA.TXT");
  EXPECT_THROW(ProduceReport(dir / "site", FixtureClients(), testing::kNoElevation), FileError);
  std::filesystem::remove(dir / "site/CXVA.TXT");
  WriteBytes(dir / "site/CXVA.TXT", "");
  // A sparse file of 1 GiB, well over the 4 MiB limit for a site text.
  std::filesystem::resize_file(dir / "site/CXVA.TXT", 1ull << 30);
  try {
    ProduceReport(dir / "site", FixtureClients(), testing::kNoElevation);
    ADD_FAILURE() << "no error";
  } catch (const FileError& e) {
    EXPECT_EQ(e.path(), dir / "site/CXVA.TXT");
  }
  std::vector<std::string> shown;
  for (const auto& p : CheckReportTexts(dir / "site")) shown.push_back(FormatSiteProblem(p));
  EXPECT_EQ(shown, std::vector<std::string>{"CXVA.TXT: Error 75:Path/File access error (1073741824 bytes; a site "
                                            "text file holds at most 4194304 bytes)"});
  // The pipe was removed before the site-text checks, so none of those steps recreated it.
  EXPECT_FALSE(std::filesystem::exists(fifo));
}

TEST(Report, BlankLinesAfterTheNoElevationNoteDoNotPrintIt) {
  TempDir dir;
  CopySite(dir / "site");
  // The note sits on the third line, followed by two blank lines.
  WriteBytes(dir / "site/onepage.TXT", "Nothing is elevated.\r\nSecond line.\r\n[note, not printed]\r\n\r\n\r\n");
  const std::string report = ReadBytes(ProduceReport(dir / "site", FixtureClients(), testing::kNoElevation).path);
  EXPECT_NE(report.find("       Second line.\r\n"), std::string::npos);
  // The note is still recognised and not printed, even with blank lines after it.
  EXPECT_EQ(report.find("note, not printed"), std::string::npos);
  std::vector<std::string> shown;
  for (const auto& p : CheckReportTexts(dir / "site")) shown.push_back(FormatSiteProblem(p));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].rfind("onepage.TXT:4: blank line after the last line (the unprinted note)", 0), 0u) << shown[0];
}

TEST(Report, SlotOutsideTableIsRefused) {
  TempDir dir;
  CopySite(dir / "site");
  // Slots count from 1; 6 lies past the four clients.
  EXPECT_THROW(ProduceReport(dir / "site", FixtureClients(), 0), std::out_of_range);
  EXPECT_THROW(ProduceReport(dir / "site", FixtureClients(), 6), std::out_of_range);
  ClientTable full = FixtureClients();
  full.ClientCount = kMaxClients;
  EXPECT_THROW(ProduceReport(dir / "site", full, kMaxClients + 1), std::out_of_range);  // no 52nd slot
  // A refused slot creates no report file.
  EXPECT_FALSE(std::filesystem::exists(dir / "site/REPORT.PRN"));
}

TEST(Report, CheckScoresTheClientBeingAdded) {
  TempDir dir;
  CopySite(dir / "site");
  // Two clients counted; the answer sheet has filled and saved slot 3, not yet counted.
  ClientTable table = FixtureClients();
  // Slot 3 is filled but lies one past ClientCount.
  table.ClientCount = 2;
  const ClientRecord& added = table.Clients[testing::kOneElevated];

  // Composing takes the record itself and its slot number, so ClientCount plays no part in it.
  const ComposedReport composed = ComposeClientReport(dir / "site", added, 3);
  EXPECT_FALSE(std::filesystem::exists(dir / "site/REPORT.PRN"));  // composing writes nothing

  // ProduceReport accepts slot 3, one past the count, and refuses slot 4 below, so only the client
  // being added may lie outside the count.
  const ProducedReport produced = ProduceReport(dir / "site", table, 3);
  // The reference scores come from CXB.TXT in the untouched fixture site.
  const ScoringRun expected = ScoreClient(LoadScoringTables(testing::kReportSite + "/CXB.TXT"), added);
  EXPECT_EQ(produced.run.ScaleScores, expected.ScaleScores);
  EXPECT_EQ(produced.run.RawScores, expected.RawScores);
  EXPECT_EQ(produced.run.ScaleScores[Alcohol], 70);
  EXPECT_EQ(composed.run.ScaleScores, expected.ScaleScores);
  const std::string written = ReadBytes(produced.path);
  // The file written and the bytes composed are the same.
  EXPECT_EQ(written, composed.bytes);
  // The slot number appears in the signature line.
  EXPECT_TRUE(HasLine(Lines(written), "         STAFF SIGNATURE              DATE        (Calyxen TEST # 3 )"));

  EXPECT_THROW(ProduceReport(dir / "site", table, 4), std::out_of_range);
}

// Reads and writes of the pipeline, recorded by file name; chosen ones fail.
struct RecordingMedium : testing::ForwardingFileSystem {
  // File names only, without their folders, in the order the calls happened.
  std::vector<std::string> read, replaced, removed;
  // The file name whose ReplaceFile throws a disk-full FileError before any byte reaches the real
  // file system.
  std::string failReplace;
  static std::string Name(const std::string& p) { return std::filesystem::path(p).filename().string(); }
  std::string ReadFile(const std::string& p) override {
    read.push_back(Name(p));
    return real.ReadFile(p);
  }
  void ReplaceFile(const std::string& p, std::string_view b) override {
    replaced.push_back(Name(p));
    if (Name(p) == failReplace) throw FileErrorFromErrno(ENOSPC, p);
    real.ReplaceFile(p, b);
  }
  void Remove(const std::string& p) override {
    removed.push_back(Name(p));
    real.Remove(p);
  }
};

TEST(Report, PipelineGoesThroughTheFileSystemAndAFailedWriteKeepsTheOldReport) {
  TempDir dir;
  CopySite(dir / "site");
  RecordingMedium medium;
  const std::string path = ProduceReport(dir / "site", FixtureClients(), testing::kSeveral, medium).path;
  // Reads of the site's texts and tables, including CXB.TXT for scoring, go through the medium.
  for (const char* file : {"CXRPT.TXT", "CXVA.TXT", "INVAL.TXT", "CXElevatedSC.txt", "onepage.TXT", "review.TXT",
                           "CXB.TXT"})
    EXPECT_NE(std::find(medium.read.begin(), medium.read.end(), file), medium.read.end()) << file;
  // The only write is the single replacement of REPORT.PRN.
  EXPECT_EQ(medium.replaced, std::vector<std::string>{"REPORT.PRN"});
  const std::string report = ReadBytes(path);
  // Reading the report back drops its last byte.
  EXPECT_EQ(ReadReportText(path, medium), report.substr(0, report.size() - 1));
  // Reading the report back goes through the medium too.
  EXPECT_EQ(medium.read.back(), "REPORT.PRN");

  medium.failReplace = "REPORT.PRN";
  try {
    ProduceReport(dir / "site", FixtureClients(), testing::kInvalid, medium);
    ADD_FAILURE() << "expected an error";
  } catch (const FileError& e) {
    // The number reported for ENOSPC, and the report's path, not a temporary one.
    EXPECT_EQ(e.number(), 61);
    EXPECT_EQ(e.path(), dir / "site/REPORT.PRN");
  }
  // The failed replacement leaves the earlier report's bytes as they were.
  EXPECT_EQ(ReadBytes(path), report);
}

TEST(ReportCopies, CopiedBesideTheReportAndRemovedWhenTheBatchEnds) {
  TempDir dir;
  CopySite(dir / "site");
  const std::string site = dir / "site";
  // Copying needs an existing REPORT.PRN.
  EXPECT_THROW(CopyReport(site, 1), FileError);  // no report yet
  WriteBytes(site + "/TEMP2", "copy left by an earlier batch");
  // Names that differ from "temp" followed by digits only, which the removal below must keep.
  for (const char* keep : {"temp", "tempo", "temp1.txt", "Temp3x"}) WriteBytes(site + "/" + keep, "not a copy");
  std::filesystem::create_directory(site + "/temp9");

  RecordingMedium medium;
  ProduceReport(site, FixtureClients(), testing::kNoElevation, medium);
  // Report 1 is copied beside the report as temp1.
  EXPECT_EQ(CopyReport(site, 1, medium), site + "/temp1");
  ProduceReport(site, FixtureClients(), testing::kInvalid, medium);
  // The upper-case TEMP2 left from an earlier batch is reused rather than creating a second temp2
  // beside it.
  EXPECT_EQ(CopyReport(site, 2, medium), site + "/TEMP2");  // the old copy, whatever its case
  EXPECT_EQ(ReadBytes(site + "/temp1"), FixtureReport(testing::kNoElevation));
  EXPECT_EQ(ReadBytes(site + "/TEMP2"), FixtureReport(testing::kInvalid));
  // Each report and each copy is one ReplaceFile through the medium, in the order they were made.
  EXPECT_EQ(medium.replaced, (std::vector<std::string>{"REPORT.PRN", "temp1", "REPORT.PRN", "TEMP2"}));
  EXPECT_THROW(CopyReport(site, 0, medium), std::out_of_range);

  RemoveReportCopies(site, medium);
  std::sort(medium.removed.begin(), medium.removed.end());
  // Only the two copies are removed, sorted here because the removal order is not part of the
  // rule.
  EXPECT_EQ(medium.removed, (std::vector<std::string>{"TEMP2", "temp1"}));
  EXPECT_FALSE(std::filesystem::exists(site + "/temp1"));
  EXPECT_FALSE(std::filesystem::exists(site + "/TEMP2"));
  for (const char* keep : {"temp", "tempo", "temp1.txt", "Temp3x", "temp9", "REPORT.PRN"})
    EXPECT_TRUE(std::filesystem::exists(site + "/" + keep)) << keep;
  // A missing folder is an error.
  EXPECT_THROW(RemoveReportCopies(dir / "nowhere"), FileError);
}

TEST(ReportFile, ReadWithoutLastCharacterAndSplitAtFormFeeds) {
  TempDir dir;
  WriteBytes(dir / "r.prn", "page one\r\n\f\r\npage two\r\n\f\r\n");
  const std::string text = ReadReportText(dir / "r.prn");
  // The file's last byte, the final LF, is dropped, leaving the CR after the last form feed.
  EXPECT_EQ(text, "page one\r\n\f\r\npage two\r\n\f\r");
  // The form feeds are removed at the split, but the CRLF that followed each one starts the next
  // page. That is why a page after a form feed begins one line down.
  EXPECT_EQ(SplitReportPages(text), (std::vector<std::string>{"page one\r\n", "\r\npage two\r\n", "\r"}));
  // A trailing form feed gives an empty last page.
  EXPECT_EQ(SplitReportPages("a\f"), (std::vector<std::string>{"a", ""}));
  EXPECT_EQ(SplitReportPages("one page"), std::vector<std::string>{"one page"});
  EXPECT_THROW(ReadReportText(dir / "missing.prn"), FileError);
}

// ---- site check ----

TEST(CheckReportTexts, FixtureSiteIsInOrder) { EXPECT_TRUE(CheckReportTexts(testing::kReportSite).empty()); }

TEST(CheckReportTexts, NamesFileAndLineOfEachProblem) {
  struct Case {
    const char* file;
    const char* content;
    const char* problem;  // FormatSiteProblem of the one problem expected
  };
  const Case cases[] = {
      {"CXRPT.TXT", "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22\n",
       "CXRPT.TXT:1: more than 21 values before the range descriptions (2, 6, 8 and 5 expected)"},
      {"CXAL.TXT", "LOW\nEND\nMEDIUM-LOW\nEND\nMEDIUM-HIGH\nEND\nPROBLEM\nEND\nMAXIMUM-LOW\nEND\n",
       "CXAL.TXT:10: no section MAXIMUM-HIGH"},
      {"INVAL.TXT", "No end line here.\n", "INVAL.TXT:1: no END line"},
      {"CXElevatedDP.txt", "Only the severe text <<S4PP>>.\n",
       "CXElevatedDP.txt:2: line 2 (text below the 90th percentile) is missing"},
      {"CXElevatedSC.txt", "One <<S6PP>>.\nTwo <<Bogus>>.\n", "CXElevatedSC.txt:2: unknown placeholder <<Bogus>>"},
      {"CXElevatedAL.txt", "One <<S2PP>>.\nTwo.\nThree.\n", "CXElevatedAL.txt:3: text after the two lines of the file is never printed"},
      {"review.TXT", "Open <<T1S and never closed\n",
       "review.TXT:1: placeholder opened with \"<<\" is not closed with \">>\""},
      // Texts printed as they stand have nothing to fill: a marker in them would reach the report.
      {"CXAL.TXT",
       "<<ESN>> outside a section is not printed\nLOW\nDear <<ClientName>>,\nEND\nMEDIUM-LOW\nEND\n"
       "MEDIUM-HIGH\nEND\nPROBLEM\nEND\nMAXIMUM-LOW\nEND\nMAXIMUM-HIGH\nEND\n",
       "CXAL.TXT:3: unknown placeholder <<ClientName>>"},
      {"INVAL.TXT", "Not valid, <<T1S>>.\nEND\n<<after END>> is not printed\n",
       "INVAL.TXT:1: unknown placeholder <<T1S>>"},
      {"onepage.TXT", "Nothing elevated.\nSee <<ReviewNote>>.\nlast line, not printed <<x>>\n",
       "onepage.TXT:2: unknown placeholder <<ReviewNote>>"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    CopySite(dir / "site");
    WriteBytes(dir / (std::string("site/") + c.file), c.content);
    const auto problems = CheckReportTexts(dir / "site");
    // Every other file of the copied site is in order, so each case expects exactly one problem.
    ASSERT_EQ(problems.size(), 1u) << c.file;
    EXPECT_EQ(FormatSiteProblem(problems[0]), c.problem);
  }
}

TEST(CheckReportTexts, FirstBlockOfTablesHoldsNumbersOnly) {
  TempDir dir;
  CopySite(dir / "site");
  std::string tables = ReadBytes(dir / "site/CXRPT.TXT");
  // One value short: the first range description would be read as the 21st value and every
  // text below it taken from the line after its own.
  tables.replace(0, 3, "");
  // The site text is written back with one CRLF added at its end.
  WriteBytes(dir / "site/CXRPT.TXT", tables + "\r\n");
  std::vector<std::string> shown;
  for (const auto& p : CheckReportTexts(dir / "site")) shown.push_back(FormatSiteProblem(p));
  EXPECT_EQ(shown, std::vector<std::string>{
                       "CXRPT.TXT:6: \"LOW\" in the first block is not a number (21 values expected)"});
}

TEST(CheckReportTexts, TablesTextsTakeNoPlaceholders) {
  TempDir dir;
  CopySite(dir / "site");
  // A range description in a CXRPT text has nothing to fill either.
  std::string tables = ReadBytes(testing::kReportSite + "/CXRPT.TXT");
  tables.replace(tables.find("\nLOW"), 4, "\nLOW <<RANGE>>");
  WriteBytes(dir / "site/CXRPT.TXT", tables);
  std::vector<std::string> shown;
  for (const auto& p : CheckReportTexts(dir / "site")) shown.push_back(FormatSiteProblem(p));
  EXPECT_EQ(shown, std::vector<std::string>{"CXRPT.TXT:6: unknown placeholder <<RANGE>>"});
}

TEST(CheckReportTexts, ByteOrderMarkIsNotText) {
  TempDir dir;
  CopySite(dir / "site");
  // Prefixes three files with the UTF-8 byte order mark.
  for (const char* file : {"CXRPT.TXT", "CXVA.TXT", "review.TXT"})
    WriteBytes(dir / (std::string("site/") + file), "\xEF\xBB\xBF" + ReadBytes(dir / (std::string("site/") + file)));
  EXPECT_TRUE(CheckReportTexts(dir / "site").empty());
  const ReportTexts texts = LoadReportTexts(dir / "site");
  // The loaded review text starts with the file's first text bytes, not with the mark.
  EXPECT_EQ(texts.ReviewNoteText.substr(0, 7), ReadBytes(testing::kReportSite + "/review.TXT").substr(0, 7));
  // SiteLines drops the mark and splits at CRLF, and the last line needs no line end.
  EXPECT_EQ(SiteLines("\xEF\xBB\xBFLOW\r\nEND"), (std::vector<std::string>{"LOW", "END"}));
}

TEST(CheckReportTexts, ListsEveryMissingFileAndLongAnswerText) {
  TempDir dir;
  CopySite(dir / "site");
  // Two site files are removed and an answer text is made too long.
  std::filesystem::remove(dir / "site/onepage.TXT");
  std::filesystem::remove(dir / "site/CXSC.TXT");
  std::string tables = ReadBytes(dir / "site/CXRPT.TXT");
  const std::string first = "21. Drinks to unwind";
  tables.replace(tables.find(first), first.size(), "21. Drinks to unwind after every working day");
  WriteBytes(dir / "site/CXRPT.TXT", tables);
  std::vector<std::string> shown;
  for (const auto& p : CheckReportTexts(dir / "site")) shown.push_back(p.file + ":" + std::to_string(p.line));
  EXPECT_EQ(shown, (std::vector<std::string>{"CXRPT.TXT:10", "CXSC.TXT:0", "onepage.TXT:0"}));
}

}  // namespace
}  // namespace calyxen
