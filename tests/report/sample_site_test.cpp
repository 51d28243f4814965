// The sample site as the build lays it out: its demo clients and clients made up to reach every
// branch of the report all print on pages a sheet can hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string_view>
#include <vector>

#include "report/report.h"
#include "report/report_texts.h"
#include "scoring/scoring.h"
#include "store/client_table.h"
#include "client_fixture.h"

namespace calyxen {
namespace {

constexpr int kSheetLines = 62;

const std::string kProgramDir = CALYXEN_BUILD_DIR;
const std::string kDemoDisk = std::string(CALYXEN_BUILD_DIR) + "/site-demo-disk-template";

struct SampleSite {
  ReportTexts texts = LoadReportTexts(kProgramDir);
  ScoringTables tables = LoadScoringTables(kProgramDir + "/CXB.TXT");

  std::string Report(const ClientRecord& client, int slot) const {
    return ComposeReport(texts, tables, ScoreClient(tables, client), slot);
  }
};

// A heading line of the report: it belongs with what follows it.
bool IsHeading(std::string_view line) {
  const auto first = line.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  line.remove_prefix(first);
  for (std::string_view heading : {"SUMMARY PARAGRAPHS", "Calyxen Review", "Elevated Scale Discussion", "Summary",
                                   "SIGNIFICANT ITEMS", "ALCOHOL ", "DEPRESSION ", "DISTRESS ", "SECTION 3:", "-------"})
    if (line.starts_with(heading)) return true;
  return line.find(" SCALE: ") != std::string_view::npos;
}

// Pages split at form feeds, as the printer takes them; each line ends with CR LF. No page is
// longer than a sheet, and none ends with a heading whose text is on the next page.
void ExpectPagesFitASheet(const std::string& report, const std::string& who) {
  const auto pages = SplitReportPages(report);
  for (std::size_t page = 0; page < pages.size(); ++page) {
    std::vector<std::string_view> lines;
    const std::string_view text = pages[page];
    for (std::size_t start = 0, end; (end = text.find("\r\n", start)) != std::string_view::npos; start = end + 2)
      lines.push_back(text.substr(start, end - start));
    EXPECT_LE(static_cast<int>(lines.size()), kSheetLines) << who << ", page " << page + 1;
    while (!lines.empty() && lines.back().find_first_not_of(' ') == std::string_view::npos) lines.pop_back();
    if (page + 1 < pages.size() && !lines.empty()) {
      EXPECT_FALSE(IsHeading(lines.back())) << who << ", page " << page + 1 << " ends with " << lines.back();
    }
  }
}

TEST(SampleSite, DemoReportsFitTheirPages) {
  const SampleSite site;
  ClientTable table;
  ReadClients(table, kDemoDisk + "/DATA401.CX");
  ASSERT_GT(table.ClientCount, 0);
  for (int slot = 1; slot <= table.ClientCount; ++slot)
    ExpectPagesFitASheet(site.Report(table.Clients[static_cast<std::size_t>(slot)], slot),
                         "demo client " + std::to_string(slot));
}

// Clients from candid to defensive, from no admission to every admission, some with items left
// blank: every layout branch (invalid profile, no elevation, one to five elevated scales, Suicide
// first, scales not scored, long significant-item lists running onto a new page, long answer
// texts of the multiple-choice listing).
TEST(SampleSite, GeneratedClientsFitTheirPages) {
  const SampleSite site;
  // The answer that earns an item the most points on the scales that list it.
  std::array<int, 141> admission{};
  std::array<int, 141> best{};
  for (std::size_t s = 1; s <= 5; ++s)
    for (int k = 1; k <= site.tables.ScaleItemCounts[s]; ++k) {
      const auto item = static_cast<std::size_t>(site.tables.ScaleItemLists[s][static_cast<std::size_t>(k)]);
      for (int code = 1; code <= 4; ++code) {
        const std::string& key = site.tables.AnswerKeys[static_cast<std::size_t>(code)][s];
        const int points = static_cast<std::size_t>(k) <= key.size() ? key[static_cast<std::size_t>(k - 1)] - '0' : 0;
        if (points > best[item]) best[item] = points, admission[item] = code;
      }
    }
  std::mt19937 random(20260305);
  for (int truthfulness = 0; truthfulness <= 10; ++truthfulness) {
    for (int problems = 0; problems <= 10; ++problems) {
      for (int blanks : {0, 3, 12}) {
        std::string responses(140, '0');
        for (int item = 1; item <= 140; ++item) {
          const bool section1or4 = item <= 89 || item >= 128;
          std::uniform_int_distribution<int> anyAnswer(1, section1or4 ? 2 : 4);
          std::uniform_int_distribution<int> percent(0, 99);
          const auto i = static_cast<std::size_t>(item);
          const bool truthItem = std::find(site.tables.ScaleItemLists[1].begin() + 1,
                                           site.tables.ScaleItemLists[1].end(), item) !=
                                 site.tables.ScaleItemLists[1].end();
          int answer = anyAnswer(random);
          if (admission[i]) {
            const bool admit = percent(random) < 10 * (truthItem ? truthfulness : problems);
            while ((answer == admission[i]) != admit) answer = admit ? admission[i] : anyAnswer(random);
          }
          if (percent(random) < blanks) answer = 0;
          responses[i - 1] = static_cast<char>('0' + answer);
        }
        const ClientRecord client = testing::MakeClient(
            {.ClientName = "GENERATED " + std::to_string(truthfulness) + "-" + std::to_string(problems),
             .Gender = problems % 2 ? "1" : "2", .Race = std::to_string(1 + truthfulness % 6), .Responses = responses});
        ExpectPagesFitASheet(site.Report(client, 51), client.ClientName.str() + " blanks " + std::to_string(blanks));
      }
    }
  }
}

}  // namespace
}  // namespace calyxen
