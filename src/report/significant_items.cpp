// The client's own answers in the report: significant items by category, and the multiple-choice
// answers to items 113-127 in words.
#include <algorithm>

#include "report/report_parts.h"

namespace calyxen {
namespace {

// Entries of each category's item list that can contribute an answer text.
constexpr std::array<int, 5> kListedEntries = {0, 12, 15, 11, 18};

// One admission: when the client's answer to `item` equals `answer`, `text` is added to that
// category's list, after the entries earned by points.
struct Admission {
  int category;
  int item;
  int answer;
  const char* text;
};

// Admissions made by the multiple-choice and rating items, whatever the scale lists say. A rating
// item's fourth answer is "Very often", and its text says so.
constexpr Admission kAdmissions[] = {
    {1, 113, 1, "113. States drinking a serious prob"},
    {1, 113, 2, "113. States drinking moderate prob."},
    {1, 113, 3, "113. States drinking a mild problem"},
    {1, 114, 1, "114. States recovering alcoholic"},
    {1, 114, 3, "114. Recovering alc./drug abuser"},
    {1, 123, 1, "123. Admits to a drinking problem"},
    {1, 123, 3, "123. Drinking and drug problem"},
    {1, 125, 1, "125. Recovering 1 month or less"},
    {1, 125, 2, "125. Recovering 2-11 months"},
    {1, 125, 3, "125. Recovering 1 yr. or longer"},
    {2, 115, 1, "115. States drugs serious problem"},
    {2, 115, 2, "115. States drugs moderate problem"},
    {2, 115, 3, "115. States drugs mild problem"},
    {2, 122, 1, "122. Recovering 1 month or less"},
    {2, 122, 2, "122. Recovering 2-11 months"},
    {2, 122, 3, "122. Recovering 1 yr. or longer"},
    {2, 123, 2, "123. Admits to drug problem"},
    {2, 123, 3, "123. Drinking and drug problem"},
    {3, 93, 3, "93. Often anxious/worried"},
    {3, 93, 4, "93. Very often anxious/worried"},
    {3, 94, 3, "94. Often emotionally upset"},
    {3, 94, 4, "94. Very often emotionally upset"},
    {3, 96, 3, "96. Often depressed/discouraged"},
    {3, 96, 4, "96. Very often depressed"},
    {3, 98, 4, "98. Very often tense/troubled"},
    {3, 104, 1, "104. Rarely or never laughs"},
    {3, 107, 3, "107. Feelings often easily hurt"},
    {3, 107, 4, "107. Feelings very often hurt"},
    {3, 110, 3, "110. Often fatigued/tired"},
    {3, 110, 4, "110. Very often fatigued/tired"},
    {3, 116, 1, "116. Very serious depression"},
    {3, 116, 2, "116. Depression is a problem"},
    {3, 118, 3, "118. Rates self depressed"},
    {3, 118, 4, "118. Rates severely depressed"},
    {4, 99, 3, "99. Often isolated/alone"},
    {4, 99, 4, "99. Very often alone"},
    {4, 100, 3, "100. Often helpless/weak"},
    {4, 100, 4, "100. Very often helpless/weak"},
    {4, 106, 3, "106. Often pain/suffering"},
    {4, 106, 4, "106. Very often pain/suffering"},
    {4, 111, 3, "111. Often worthless/hopeless"},
    {4, 111, 4, "111. Very often hopeless"},
    {4, 112, 3, "112. Often suicidal"},
    {4, 112, 4, "112. Very often suicidal"},
    {4, 117, 1, "117. Very likely will kill self"},
    {4, 117, 2, "117. Will likely kill self"},
    {4, 119, 3, "119. States potentially suicidal"},
    {4, 119, 4, "119. States very suicidal"},
    {4, 120, 1, "120. Suicidal last 6 months"},
    {4, 120, 2, "120. Homicidal in last 6 months"},
    {4, 120, 3, "120. Suicidal and homicidal"},
    {4, 121, 1, "121. Recently lost health"},
    {4, 121, 2, "121. Recently lost a loved one"},
    {4, 121, 3, "121. Lost health and loved one"},
    {4, 124, 1, "124. Recently lost drivers license"},
    {4, 124, 2, "124. Recently lost independence"},
    {4, 124, 3, "124. Lost license/independence"},
    {4, 126, 1, "126. Has attempted suicide once"},
    {4, 126, 2, "126. Has attempted suicide twice"},
    {4, 126, 3, "126. Has attempted suicide 3+ times"},
    {4, 127, 1, "127. Suicidal thoughts, last 30 day"},
    {4, 127, 2, "127. Suicidal thoughts in last week"},
    {4, 127, 3, "127. Suicidal thoughts, past 24 hrs"},
};

// Answers 1..4 of items 113..127 in words.
const std::array<std::array<const char*, 4>, 15> kChoiceWords = {{
    {"Drinking is a serious problem", "Drinking is moderate problem", "Drinking is a minor problem",
     "Drinking is not a problem"},
    {"Recovering alcoholic", "Recovering drug abuser", "Recovering alcohol/drugs", "Not a substance abuser"},
    {"Serious drug problem", "Moderate drug Problem", "Mild drug Problem", "No drug Problem"},
    {"Serious depression problem", "Moderate depression problem", "Mild depression problem",
     "No depression problem"},
    {"Very likely to harm or kill self", "Likely to harm or kill self", "Possible may harm or kill self",
     "Harming self not a problem"},
    {"No depression (rates 1 or 2)", "Little depression (rates 3-5)", "Depression (rates as 6 to 8)",
     "Severe depression(rates 9-10)"},
    {"Not suicidal", "Some suicidal thoughts", "Potentially suicidal", "Very suicidal"},
    {"Previous 6 months, suicidal", "Previous 6 months, homicidal", "Recently suicidal & homicidal",
     "Not suicidal or homicidal"},
    {"Lost health due to illness or age", "Due to illness/age, lost loved", "Lost health and a loved one",
     "No recent loss of health/loved"},
    {"Recovering drugs, 1 month", "Recovering drugs, 2 mos.-1 yr", "Recovering drugs, 1 yr or more",
     "Never abused drugs"},
    {"Has a drinking problem", "Has a drug problem", "Has drinking and drug problem", "No drinking or drug problem"},
    {"Due to illness/age, lost lic.", "Recently lost independence", "Lost license and independence",
     "No loss of lic./independence"},
    {"Recovering alcoholic 1 month", "Recovering alcoholic 2-11 months", "Recovering alcoholic 1 yr+ ",
     "Never abused alcohol"},
    {"One suicide attempt", "Two suicide attempts", "Three or more suicide attempts", "No suicide attempts"},
    {"Thought about suicide last 30", "Thought about suicide last 7", "Thought about suicide last 24 hrs",
     "No thoughts of killing self"},
}};

// The texts listed under a category heading.
std::vector<std::string> ListedTexts(const std::vector<CategoryEntry>& entries) {
  // An empty category still gives two texts. WriteSignificantItems reads left[0] and right[0]
  // before its row loop and relies on that.
  if (entries.empty()) return {"No significant items selected.", "Review the Truthfulness Scale score"};
  std::vector<std::string> texts;
  for (const auto& e : entries) texts.push_back(e.text);
  return texts;
}

// Counted from 1, as ReportWriter::Column counts.
constexpr int kRightColumn = 44;

// Lines a row of two columns takes: a left text that leaves no blank before the right column
// pushes the right text to the next line. `right` is null for a row without a right column.
int RowLines(int indent, std::string_view left, const std::string* right) {
  // With indent 7, a 36-character left text ends at column 43, so 7+36+1 = 44 gives two lines. A
  // 35-character text leaves one blank at column 43, so the row stays on one line. A missing or
  // empty right text always keeps the row to one line.
  return right && !right->empty() && indent + static_cast<int>(left.size()) + 1 >= kRightColumn ? 2 : 1;
}

void WriteRow(ReportWriter& w, int indent, std::string_view left, const std::string* right) {
  const int lines = RowLines(indent, left, right);
  w.Spaces(indent);
  w.Text(left);
  // After the break the column is 1, so Column(44) pads 43 blanks on the new line.
  if (lines == 2) w.EndLine();
  // A long left text with an empty right text stays one line and can pass column 44. Skipping
  // Column then avoids its own line break, which would add a line that LineCount never counts.
  if (right && w.CurrentColumn() <= kRightColumn) {
    w.Column(kRightColumn);
    w.Text(*right);
  }
  w.EndLine();
  // Adds the lines RowLines predicted, which are the physical lines written above.
  w.LineCount += lines;
}

// For rows that always have a right column, even when its text is empty.
void WriteRow(ReportWriter& w, int indent, std::string_view left, const std::string& right) {
  WriteRow(w, indent, left, &right);
}

}  // namespace

// For categories 1 to 4, walks the first kListedEntries[c] entries of the category's item list,
// indexed from 1. An item gets an entry when it is in 1..kItemCount, earned points and has a k-th
// answer text. Admissions whose answer matches are appended after them, in table order. Index 0 of
// the result is left empty.
CategoryTexts BuildCategoryTexts(const ReportTexts& texts, const ScoringTables& tables, const ScoringRun& run) {
  CategoryTexts categories;
  for (std::size_t c = 1; c <= 4; ++c) {
    const auto& answerTexts = texts.AnswerTextLists[c];
    // Item lists are indexed from 1, and answer texts from 0, hence answerTexts[k - 1].
    for (std::size_t k = 1; k <= static_cast<std::size_t>(kListedEntries[c]); ++k) {
      const int item = tables.CategoryItemLists[c][k];
      if (item >= 1 && item <= kItemCount && run.ItemPoints[static_cast<std::size_t>(item)] > 0 &&
          k <= answerTexts.size())
        categories[c].push_back({item, answerTexts[k - 1]});
    }
    for (const auto& a : kAdmissions)
      if (a.category == static_cast<int>(c) && run.client.ItemAnswers[static_cast<std::size_t>(a.item)] == a.answer)
        categories[c].push_back({a.item, a.text});
  }
  return categories;
}

// Gives an empty string outside items 113..127 or answers 0..4. For example, item 115 with answer
// 2 reads "115. Moderate drug Problem", and answer 0 reads "115. No response given".
std::string MultipleChoiceText(int item, int answer) {
  if (item < 113 || item > 127 || answer < 0 || answer > 4) return "";
  return std::to_string(item) + ". " +
         (answer == 0 ? "No response given"
                      : kChoiceWords[static_cast<std::size_t>(item - 113)][static_cast<std::size_t>(answer - 1)]);
}

void WriteSignificantItems(ReportContext& ctx) {
  auto& w = ctx.w;
  w.Spaces(7);
  w.Text("SIGNIFICANT ITEMS:  These  are the client's self-reported answers. They");
  w.EndLine();
  w.Spaces(7);
  w.Text("are admissions or unusual answers.");
  w.EndLine();
  w.EndLine();
  // Three lines counted: the two text lines and the empty line.
  w.LineCount += 3;

  // A pair that runs past the page goes on under a continuation line; its headings are written
  // again so each column stays labelled, and on a continuation page the second pair's left
  // heading reads DISTRESS. A heading row never stands alone at the foot of a page.
  bool continued = false;
  // Pair 0 is headed ALCOHOL and DRUGS, pair 1 DEPRESSION or DISTRESS and SUICIDE. `continued`
  // stays true once set, so pair 1 reads DISTRESS whenever any earlier break happened.
  auto headings = [&](int pair) {
    static const std::string kDrugs = "DRUGS", kSuicide = "SUICIDE";
    if (pair == 0) WriteRow(w, 7, "ALCOHOL", kDrugs);
    else WriteRow(w, 7, continued ? "DISTRESS" : "DEPRESSION", kSuicide);
  };
  // NewReportPage leaves LineCount at 2; the continuation line and its empty line make it 4 before
  // the heading row is added.
  auto continueOnNewPage = [&](int pair) {
    w.NewReportPage();
    w.Spaces(7);
    w.Text("SIGNIFICANT ITEMS CONTINUED...");
    w.EndLine();
    w.EndLine();
    w.LineCount += 2;
    continued = true;
    headings(pair);
  };
  for (int pair = 0; pair < 2; ++pair) {
    // Pair 0 pairs categories 1 and 2, and pair 1 pairs categories 3 and 4.
    const auto left = ListedTexts(ctx.categories[static_cast<std::size_t>(2 * pair + 1)]);
    const auto right = ListedTexts(ctx.categories[static_cast<std::size_t>(2 * pair + 2)]);
    if (pair > 0) {  // the empty line between the pairs takes a line of the page like a row
      w.EndLine();
      ++w.LineCount;
    }
    // Counts the heading row together with the first text row, so a heading is never left alone.
    // At LineCount 56, 56+1+1 = 58 still fits; at 57 the result is 59 and a new page starts.
    if (w.LineCount + 1 + RowLines(7, left[0], &right[0]) > ReportWriter::kPageLines) continueOnNewPage(pair);
    else headings(pair);
    // Fills the shorter column; an empty right text keeps the row to one line.
    static const std::string kNoText;
    for (std::size_t r = 0; r < std::max(left.size(), right.size()); ++r) {
      const std::string& l = r < left.size() ? left[r] : kNoText;
      const std::string& rt = r < right.size() ? right[r] : kNoText;
      // Each row is checked before it is written. On a break the headings are repeated first, then
      // the row goes on the new page.
      if (w.LineCount + RowLines(7, l, &rt) > ReportWriter::kPageLines) continueOnNewPage(pair);
      WriteRow(w, 7, l, rt);
    }
  }
}

// Builds all eight rows first (113/114 through 125/126, then 127 alone) so their total line count
// is known before anything is written.
void WriteMultipleChoiceAnswers(ReportContext& ctx) {
  auto& w = ctx.w;
  const auto& answers = ctx.run.client.ItemAnswers;
  struct Row {
    std::string left, right;
    bool hasRight;
  };
  std::vector<Row> rows;
  int lines = 0;
  for (int left = 113; left <= 127; left += 2) {
    const bool hasRight = left + 1 <= 126;  // the last row holds item 127 alone
    Row row{MultipleChoiceText(left, answers[static_cast<std::size_t>(left)]),
            hasRight ? MultipleChoiceText(left + 1, answers[static_cast<std::size_t>(left + 1)]) : "", hasRight};
    // Most rows take one line. "121. Lost health due to illness or age" has 38 characters, so
    // 6+38+1 = 45 reaches column 44 and pushes item 122 to a second line.
    lines += RowLines(6, row.left, row.hasRight ? &row.right : nullptr);
    rows.push_back(std::move(row));
  }
  // The 4 stands for the three introduction lines plus the empty line, matching the LineCount += 4
  // below.
  w.KeepTogether(4 + lines);
  for (const char* line : {"SECTION 3:  The client's answers to multiple  choice items (113-127) are",
                           "printed below.  These are  the client's answers and incorporate the cli-",
                           "ent's biases. "}) {
    w.Spaces(6);
    w.Text(line);
    w.EndLine();
  }
  w.EndLine();
  w.LineCount += 4;
  // The row for item 127 passes null, so it takes one line and never moves to the right column.
  for (const auto& row : rows) WriteRow(w, 6, row.left, row.hasRight ? &row.right : nullptr);
  // Separates this section from the next one, except directly under a running header, which
  // already ends with an empty line.
  w.BlankIfRoom();
}

}  // namespace calyxen
