/*
 * Tests the text form of ScoringTables. FormatScoringTables output must parse back to the same
 * text, and ParseScoringTables must accept loose separators, quotes, signs and one value per line.
 * Malformed text must throw ScoringTablesError with the exact message naming file, line, block and
 * value. A missing file must raise FileError, and CheckScoringTables must gather problems line by
 * line. Edits are placed by the line constants, which follow the layout of BaseTables' formatted
 * text.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "scoring/sample_tables.h"
#include "scoring/scoring.h"
#include "store/file_error.h"
#include "test_support.h"

namespace calyxen {
namespace {

using testing::BaseTables;
using testing::TempDir;
using testing::WriteBytes;

// Strips a trailing CR, so CR LF and LF text give the same lines. Entry n - 1 holds line n.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Rejoins with LF only, which the parser accepts as a line end.
std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

// Line layout of FormatScoringTables(BaseTables()), 1-based: scale lists 1..18 (label, count,
// items), marker lists 19..24, answer keys 25..54 (label and five keys per scale), empty
// category lists 55..62, norms 63..182 (label, count, two lines of 20), breakpoints 183, stress
// norms 184..189, empty checkout lists 190..194, pattern items 195, truth corrections 196..201.
constexpr int kFirstNormLine = 63;
constexpr int kBreakpointLine = 183;
constexpr int kPatternLine = 195;
constexpr int kLastLine = 201;

// Format, parse, format must give the same 201-line text.
TEST(ScoringTables, ReadsBackWhatWasWritten) {
  const ScoringTables t = BaseTables();
  const std::string text = FormatScoringTables(t);
  ASSERT_EQ(Lines(text).size(), static_cast<std::size_t>(kLastLine));
  const ScoringTables back = ParseScoringTables(text);
  EXPECT_EQ(FormatScoringTables(back), text);
  // Scale 4, raw 17, race group 2, gender 1: 17 plus the group offset of 10.
  EXPECT_EQ(back.Norms[4][17][2][1], 17 + 10);
  EXPECT_EQ(back.AnswerKeys[0][2], "");
  // Index 6's checkout list is not among the written lines, yet it reads back as 20 items from 90
  // to 109.
  EXPECT_EQ(back.CheckoutItemCounts[6], 20);
  EXPECT_EQ(back.CheckoutItemLists[6][1], 90);
  EXPECT_EQ(back.CheckoutItemLists[6][20], 109);
}

TEST(ScoringTables, SeparatorsBlanksQuotesAndSigns) {
  auto lines = Lines(FormatScoringTables(BaseTables()));
  lines[2] = " 11 , 12,13,14,15 ,16,17,18,19,";             // blanks and a trailing comma
  lines[26] = "\"1101\"";                                   // a quoted key
  // Swaps only the first two entries ("140,140"), keeping the count at 91.
  lines[kPatternLine - 1] = "140,139" + lines[kPatternLine - 1].substr(7);  // still 91 entries
  // The last line holds scale 6's corrections for bands 1..10.
  lines[kLastLine - 1] = "-3,2,2,2,2,2,2,2,2,+7";           // signed corrections
  // Values may stand one to a line as well as many to a line; LF alone ends a line too.
  std::string bp;
  // No LF after the last value, because Join adds one.
  for (int k = 1; k <= 45; ++k) bp += std::to_string(6 * k) + (k < 45 ? "\n" : "");
  lines[kBreakpointLine - 1] = bp;
  // A trailing line of blanks after the last block is accepted.
  const ScoringTables t = ParseScoringTables(Join(lines) + "\n  \n");
  EXPECT_EQ(t.ScaleItemLists[1][9], 19);
  EXPECT_EQ(t.AnswerKeys[1][1], "1101");
  EXPECT_EQ(t.PatternItems[2], 139);
  EXPECT_EQ(t.TruthCorrections[6][1], -3);
  EXPECT_EQ(t.TruthCorrections[6][10], 7);
  EXPECT_EQ(t.StressBreakpoints[45], 270);
}

struct Malformed {
  const char* name;
  int line;             // line (1-based) to replace, or 0 to cut the file after `cutAfter`
  std::string replacement;
  int cutAfter;
  std::string error;    // the whole what()
};

TEST(ScoringTables, MalformedFilesAreRefusedWithFileLineBlockAndValue) {
  const std::vector<Malformed> cases = {
      {"text where a count belongs", kFirstNormLine + 4 * 7 + 1, "abc", 0,
       "CXB.TXT:92: norms, gender 1, race group 2, scale 3: expected the count (0..123), found \"abc\""},
      {"a count beyond its table", 2, "43", 0,
       "CXB.TXT:2: scale item lists, scale 1: expected the count (0..42), found \"43\""},
      {"an item number outside 1..140", kPatternLine, "1,2,3,4,141", 0,
       "CXB.TXT:195: pattern items: expected entry 5 of 91 (an item number 1..140), found \"141\""},
      {"item number 0", 21, "0", 0,
       "CXB.TXT:21: marker lists, list 1: expected item 1 of 2 (an item number 1..140), found \"0\""},
      {"a missing value runs into the next label", kFirstNormLine + 3,
       "21,22,23,24,25,26,27,28,29,30,31,32,33,34,35,36,37,38,39", 0,
       "CXB.TXT:67: norms, gender 1, race group 1, scale 1: expected the percentile for raw score 40 of 40, found "
       "\"Norms gender 1 race 1 scale 2\""},
      {"an empty value", kLastLine, "1,,3,4,5,6,7,8,9,10", 0,
       "CXB.TXT:201: truth corrections, scale 6: expected the correction for band 2, found an empty value"},
      {"a file that ends early", 0, "", kBreakpointLine,
       "CXB.TXT:183: stress norms, gender 1, race group 1: expected the percentile for interval 1 of 44, found the "
       "end of the file"},
      {"an empty file", 0, "", 0, "CXB.TXT:1: scale item lists, scale 1: expected the label line, found the end of the file"},
      {"more items on the line than the count", 2, "8", 0,
       "CXB.TXT:3: scale item lists, scale 2: expected the label line (the line's values are more than the count), "
       "found \"19\""},
      {"a number too large for the tables", kBreakpointLine, "99999", 0,
       "CXB.TXT:183: stress breakpoints: expected breakpoint 1 of 45, found \"99999\""},
      {"a norm below 0", kFirstNormLine + 2, "1,2,-5,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20", 0,
       "CXB.TXT:65: norms, gender 1, race group 1, scale 1: the percentile for raw score 3 of 40 is -5, outside "
       "0..99"},
      {"a stress norm above 99", kBreakpointLine + 6, "32767", 0,
       "CXB.TXT:189: stress norms, gender 2, race group 3: the percentile for interval 1 of 44 is 32767, outside "
       "0..99"},
      {"text after the last block", kLastLine, "0,0,0,0,0,0,0,0,0,0,0", 0,
       "CXB.TXT:201: after the truth corrections: expected the end of the file, found \"0\""},
  };
  const auto lines = Lines(FormatScoringTables(BaseTables()));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto edited = lines;
    if (c.line > 0) {
      // The 19-value norm line leaves raw 40 missing, so the parser reads the next block's label
      // as that value.
      edited[static_cast<std::size_t>(c.line - 1)] = c.replacement;
    } else {
      // A cutAfter of 0 leaves no lines at all, which is the empty-file case.
      edited.resize(static_cast<std::size_t>(c.cutAfter));
    }
    try {
      ParseScoringTables(Join(edited));
      ADD_FAILURE() << "accepted";
    } catch (const ScoringTablesError& e) {
      EXPECT_EQ(std::string(e.what()), c.error);
    }
  }
}

TEST(ScoringTables, MissingFileIsAFileError) {
  TempDir dir;
  try {
    // The expected error carries both the family and the full path that was asked for.
    LoadScoringTables(dir / "CXB.TXT");
    ADD_FAILURE() << "no error";
  } catch (const FileError& e) {
    EXPECT_EQ(e.family(), ErrorFamily::FileNotFound);
    EXPECT_EQ(e.path(), dir / "CXB.TXT");
  }
}

TEST(ScoringTables, CheckSiteReportsOutOfRangeValuesByLine) {
  TempDir dir;
  auto lines = Lines(FormatScoringTables(BaseTables()));
  lines[kFirstNormLine + 1] = "1,2,120,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20";  // raw score 3
  // "6,12,18" becomes "6,12,12", so breakpoint 3 does not rise above breakpoint 2.
  lines[kBreakpointLine - 1] = "6,12,12" + lines[kBreakpointLine - 1].substr(7);   // breakpoint 3
  lines[27] = "12a";  // scale 1, answer code 2
  WriteBytes(dir / "cxb.txt", Join(lines));  // found whatever its letter case
  const std::vector<SiteProblem> problems = CheckScoringTables(dir.path());
  std::vector<std::string> shown;
  for (const auto& p : problems) shown.push_back(FormatSiteProblem(p));
  // All three problems are reported rather than only the first, in line order, and under the file
  // name as it was found.
  EXPECT_EQ(shown, (std::vector<std::string>{
                       "cxb.txt:28: answer keys, scale 1: the key for answer code 2 holds characters other than "
                       "digits: \"12a\"",
                       "cxb.txt:65: norms, gender 1, race group 1, scale 1: the percentile for raw score 3 of 40 is "
                       "120, outside 0..99",
                       "cxb.txt:183: stress breakpoints: breakpoint 3 (12) is not above breakpoint 2 (12)",
                   }));

  WriteBytes(dir / "cxb.txt", Join(std::vector<std::string>(lines.begin(), lines.begin() + 100)));
  const auto cut = CheckScoringTables(dir.path());  // the two problems before the end, then the end
  ASSERT_EQ(cut.size(), 3u);
  EXPECT_EQ(cut[2].line, 100);
  EXPECT_NE(cut[2].problem.find("found the end of the file"), std::string::npos);

  TempDir empty;
  const auto missing = CheckScoringTables(empty.path());
  ASSERT_EQ(missing.size(), 1u);
  // When nothing is found, the problem names the file as CXB.TXT.
  EXPECT_EQ(missing[0].file, "CXB.TXT");
  EXPECT_NE(missing[0].problem.find("File not found"), std::string::npos);
}

}  // namespace
}  // namespace calyxen
