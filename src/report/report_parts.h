#pragma once
// The sections of the report, each written through one ReportWriter. Exposed for the tests;
// the program reaches them only through ComposeReport and ProduceReport.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "report/report_texts.h"
#include "report/report_writer.h"
#include "scoring/scoring.h"

namespace calyxen {

// One significant-item text and the item it reports.
struct CategoryEntry {
  int item = 0;
  std::string text;
};
// Categories 1 ALCOHOL, 2 DRUGS, 3 DEPRESSION, 4 SUICIDE (index 0 unused): the client's own
// admissions, list-driven texts first, then the fixed admissions. An empty category stays empty
// here; the listing words it.
using CategoryTexts = std::array<std::vector<CategoryEntry>, 5>;

// Everything the section writers read, and the writer they write to.
struct ReportContext {
  ReportWriter& w;
  const ReportTexts& texts;
  const ScoringTables& tables;
  const ScoringRun& run;
  CategoryTexts categories;
};

// ---- Interpretation texts ----
// The percentiles the narrative reads: a scale not scored (too many omitted items) holds
// kNotScored, so it is neither elevated nor severe, is discussed nowhere, and the summary says
// it was not scored.
inline constexpr int kNotScored = -1;
std::array<int, 7> InterpretedScores(const ScoringRun& run);
std::string NumberWord(int n);   // 0 "no" .. 12 "twelve"; other numbers give ""
std::string OrdinalText(int n);  // 1st, 2nd, 3rd, 4th, 11th, 12th, 13th, 21st, 111th
// Display names of scales 2..6 at the 70th percentile or above, except scale `except`,
// joined with ", " and " and " before the last.
std::string JoinElevatedNames(const std::array<int, 7>& ScaleScores, int except = 0);
// Statement band of a percentile: 0 (0-39), 1 (40-54), 2 (55-69), 3 (70-89), 4 (90-94), 5 (95+).
int StatementBand(int percentile);
// The six summary statements of InterpretedScores, in scale order.
std::string SummaryText(const std::array<int, 7>& ScaleScores);
// The Truthfulness statement of the review for a Truthfulness percentile below 95: 0 (0-19),
// 1 (20-39), 2 (40-54), 3 (55-69), 4 (70-89), 5 (90-94), in step with the summary's bands.
int TruthStatement(int percentile);
// The review note for the elevated (70-89) and severe (90+) scales 2..6; empty when none is.
std::string ReviewNote(const std::array<int, 7>& ScaleScores);
// The lines WriteParagraph writes: at most 71 characters, broken at spaces, every line but the
// last widened to 71 characters.
std::vector<std::string> FormatParagraph(std::string_view text);
// The same for a site's text: its line ends join its lines, its markup markers are dropped.
std::vector<std::string> ParagraphLines(std::string_view text);
// Writes lines of a paragraph after Spaces 7, counted; a line that does not fit starts a page.
void WriteLines(ReportWriter& w, const std::vector<std::string>& lines);
// ParagraphLines kept on one page (with `after` lines that follow it) and written.
void WriteParagraph(ReportWriter& w, std::string_view text, int after = 0);
// Lines of a scale's block under SUMMARY PARAGRAPHS: its risk paragraph, or its heading and
// not-scorable statement.
int ScaleParagraphLines(const ReportContext& ctx, int scale);
void WriteRiskParagraph(ReportContext& ctx, int scale);
void WriteNotScorable(ReportWriter& w, int kind);  // 1 omitted items, 2 too many True answers
void WriteInvalidProfile(ReportContext& ctx);
// review.TXT with its placeholders filled.
std::string FillReview(const ReportContext& ctx, int elevatedCount);
// An elevated-scale text with its placeholders filled.
std::string FillElevatedText(const ReportContext& ctx, int scale);
void WriteReview(ReportContext& ctx, int elevatedCount);

// ---- Significant items and answer listing ----
CategoryTexts BuildCategoryTexts(const ReportTexts& texts, const ScoringTables& tables, const ScoringRun& run);
// "113. Drinking is moderate problem"; "" for an answer with no text.
std::string MultipleChoiceText(int item, int answer);
void WriteSignificantItems(ReportContext& ctx);
void WriteMultipleChoiceAnswers(ReportContext& ctx);

// ---- Layout of the whole report ----
void WriteProfileChart(ReportContext& ctx);
void WriteRecommendations(ReportContext& ctx, int slot);
void WriteResponseListing(ReportContext& ctx);

}  // namespace calyxen
