// The report pipeline and the layout of REPORT.PRN.
#include "report/report.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "report/report_parts.h"
#include "store/file_error.h"
#include "store/site_files.h"

namespace calyxen {
namespace {

// Each bar is 41 characters, as wide as a bar of stars with its dotted tail; kOpenBar separates
// the scale rows and kClosedBar frames the chart's top and bottom.
constexpr const char* kOpenBar = "-               -           -       -   -";
constexpr const char* kClosedBar = "+---------------+-----------+-------+---+";
constexpr const char* kDottedBar = "-...............-...........-.......-...-";
// The lines WriteRecommendations prints: the heading, three blank-and-rule pairs, a blank with the
// signature rules, and their caption.
constexpr int kRecommendationLines = 1 + 6 + 2 + 1;

// Writes one indented line; the callers here add what they print to w.LineCount themselves.
void Line(ReportWriter& w, int spaces, std::string_view text) {
  w.Spaces(spaces);
  w.Text(text);
  w.EndLine();
}

// The client's fields come from a data disk that may hold any byte: a control character would
// move the printer (a form feed starts a page, a line feed breaks the layout), so it prints as a blank.
std::array<std::string, 9> PrintableHeader(std::array<std::string, 9> header) {
  for (auto& field : header)
    for (char& c : field)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  return header;
}

void WriteHeader(ReportWriter& w, const std::array<std::string, 9>& h) {
  CodeTables codes;
  FillCodeTables(codes);
  // An empty code field reads as '0'; otherwise only its first character picks the name from the
  // code table.
  auto code = [&](int i) { return h[static_cast<std::size_t>(i)].empty() ? '0' : h[static_cast<std::size_t>(i)][0]; };
  w.Column(33);
  w.Text("CALYXEN");
  w.EndLine();
  w.EndLine();
  Line(w, 7, "NAME OR ID #    : " + h[1]);
  w.Spaces(7);
  w.Text("AGE: " + h[2] + "    SEX : " + PadTo(CodeName(codes.GenderNames, code(4)), 6));
  w.Column(60);
  w.Text("CONFIDENTIAL REPORT");
  w.EndLine();
  Line(w, 7, "DATE OF BIRTH   : " + h[3]);
  Line(w, 7, "ETHNICITY/RACE  : " + PadTo(CodeName(codes.RaceNames, code(5)), 15));
  Line(w, 7, "EDUCATION/GRADE : " + PadTo(CodeName(codes.EducationNames, code(6)), 28));
  Line(w, 7, "MARITAL STATUS  : " + PadTo(CodeName(codes.MaritalNames, code(7)), 9));
  Line(w, 7, "DATE SCORED     : " + h[8]);
  w.EndLine();
  // Ten lines so far: the title, a blank, seven fields and a blank.
  w.LineCount = 10;

  Line(w, 7, "Calyxen  results are confidential and working hypotheses. No");
  Line(w, 7, "diagnosis  or decision should be based solely upon these results. These");
  Line(w, 7, "test results are to be used with  experienced staff judgment and review");
  Line(w, 7, "of available records.");
  w.EndLine();
  // The disclaimer's four lines and the blank after them.
  w.LineCount += 5;
}

void WriteNoElevation(ReportContext& ctx) {
  NeedText(ctx.texts, {kNoElevationFile, ""});
  auto& w = ctx.w;
  Line(w, 17, "All Scale Scores are at or below the 69th percentile");
  Line(w, 17, std::string(52, '-'));
  w.LineCount += 2;
  // The text's last line is not printed (it closes the site's file, not the report).
  const std::string& text = ctx.texts.NoElevationText;
  // Split at CR LF. Text ending in CR LF leaves an empty last piece, so the loop below stops two
  // pieces short, dropping that empty piece and the site file's closing line.
  std::vector<std::string> lines;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find("\r\n", start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 2;
  }
  for (std::size_t i = 0; i + 2 < lines.size(); ++i) {
    // Each text line asks the writer for room for itself before it is printed.
    w.RoomFor(1);
    Line(w, 7, lines[i]);
    ++w.LineCount;
  }
}

void WriteTruisms(ReportWriter& w) {
  Line(w, 37, "Truisms");
  Line(w, 36, "---------");
  for (const char* line : {"* Client safety should  decide hospitalization vs. community management.",
                           "* Generally,  the  most acutely  suicidal people  are  best  managed  in",
                           "  hospitals. ",
                           "* Anyone that  talks about  suicide (suicidal ideation) should  be taken",
                           "  seriously."})
    Line(w, 6, line);
  w.EndLine();
  // Eight lines: the heading, its rule, five text lines and a blank, the room ComposeReport checks
  // for before calling this.
  w.LineCount += 8;
}

}  // namespace

void WriteProfileChart(ReportContext& ctx) {
  auto& w = ctx.w;
  const auto& p = ctx.run.ScaleScores;
  // A Truthfulness percentile of 90 or more stars every percentile and adds the footnote; 95 or
  // more makes ComposeReport print the short invalid-profile report instead.
  const bool inaccurate = p[Truthfulness] >= 90;
  w.Spaces(7);
  w.Text("MEASURES");
  w.Spaces(12);
  w.Text("%ile");
  w.Spaces(6);
  w.Text("       Calyxen Profile");
  w.EndLine();
  w.Spaces(7);
  w.Text("--------");
  w.Spaces(12);
  w.Text("----");
  w.Spaces(6);
  w.Text(kClosedBar);
  w.EndLine();
  Line(w, 37, "-   LOW RISK    -  MEDIUM   -PROBLEM-MAX-");
  Line(w, 37, kOpenBar);
  bool notScored = false;
  const std::string dotted = kDottedBar;
  for (int s = 1; s <= 6; ++s) {
    const int percentile = p[static_cast<std::size_t>(s)];
    const bool scored = ctx.run.Scored(s);
    // The row is stars+1 stars, then the last 40-stars characters of the dotted bar, 41 in all.
    // Percentile 70 gives 28: 29 stars and 12 dots. Percentile 100 is clamped to 39: 40 stars and
    // the closing '-'.
    const int stars = std::clamp(percentile * 10 / 25, 0, 39);
    w.Spaces(7);
    w.Text(ScaleNames[static_cast<std::size_t>(s)]);
    // A one-digit percentile starts one column later than a two-digit one.
    w.Column(percentile < 10 && scored ? 29 : 28);
    if (!scored) {
      w.Text(" **");
      w.Column(38);
      w.Text("Scale not scored, insufficient answers");
      notScored = true;
    } else {
      w.Number(percentile);
      if (inaccurate) w.Text("*");
      w.Column(38);
      w.Text(std::string(static_cast<std::size_t>(stars) + 1, '*') +
             dotted.substr(dotted.size() - static_cast<std::size_t>(40 - stars)));
    }
    w.EndLine();
    Line(w, 37, s < 6 ? kOpenBar : kClosedBar);
  }
  // The footnote shares its two lines with the percentile marks.
  w.Spaces(7);
  // When both apply, the not-scored note is printed instead of the inaccuracy note.
  w.Text(notScored ? "** Too many omitted items" : inaccurate ? "* These test results" : "");
  w.Column(38);
  w.Text("0");
  w.Spaces(15);
  w.Text("40");
  w.Spaces(10);
  w.Text("70");
  w.Spaces(6);
  w.Text("90 100");
  w.EndLine();
  w.Spaces(7);
  w.Text(notScored ? "   to score this scale" : inaccurate ? "  are inaccurate" : "");
  w.Column(38);
  w.Text("----------- PERCENTILE SCORES -----------");
  w.EndLine();
  w.EndLine();
  // 19 lines: four heading lines, two for each scale, the two footnote lines and a blank.
  w.LineCount += 2 * (6 - 1) + 9;
}

void WriteRecommendations(ReportContext& ctx, int slot) {
  auto& w = ctx.w;
  Line(w, 6, "RECOMMENDATIONS:________________________________________________________");
  for (int i = 0; i < 3; ++i) {
    w.EndLine();
    Line(w, 6, std::string(72, '_'));
  }
  w.EndLine();
  Line(w, 6, "______________________     ______________");
  w.Spaces(6);
  w.Text("   STAFF SIGNATURE              DATE");
  w.Column(51);
  w.Text("(Calyxen TEST #");
  w.Number(slot);
  w.Text(")");
  w.EndLine();
  w.LineCount += kRecommendationLines;
  w.BlankIfRoom();
}

void WriteResponseListing(ReportContext& ctx) {
  auto& w = ctx.w;
  const auto& answers = ctx.run.client.ItemAnswers;
  const SectionBoundsTable& b = kStandardSectionBounds;
  w.Column(37);
  w.Text("CX RESPONSES");
  w.EndLine();
  w.Column(37);
  w.Text("------------");
  w.EndLine();
  // Rows of 50 answers, labelled like "  1- 50   ", with two extra spaces after every tenth
  // answer.
  for (int first = 1; first <= kItemCount; first += 50) {
    const int last = std::min(first + 49, kItemCount);
    char range[16];
    std::snprintf(range, sizeof range, "%3d-%3d   ", first, last);
    w.Spaces(7);
    w.Text(range);
    for (int item = first; item < first + 50; ++item) {
      if (item > kItemCount) continue;
      const int a = answers[static_cast<std::size_t>(item)];
      // True/false items are those up to b[1] and those after b[3] up to b[4]. They print T or F,
      // the others print their choice 1 to 4, and any other stored answer prints 0.
      const bool trueFalse = item <= b[1] || (item > b[3] && item <= b[4]);
      if (trueFalse) w.Text(a == 1 ? "T" : a == 2 ? "F" : "0");
      else w.Text(a >= 1 && a <= 4 ? std::string(1, static_cast<char>('0' + a)) : "0");
      if ((item - first + 1) % 10 == 0) w.Spaces(2);
    }
    w.EndLine();
  }
  // Counted as the two heading lines and three answer rows.
  w.LineCount += 2 + 3;
  w.BlankIfRoom();
}

std::string ComposeReport(const ReportTexts& texts, const ScoringTables& tables, const ScoringRun& run, int slot) {
  // Control characters are blanked before any field, including the name handed to the writer,
  // reaches the page.
  const auto header = PrintableHeader(run.client.ClientHeader);
  ReportWriter w(header[1]);
  ReportContext ctx{w, texts, tables, run, BuildCategoryTexts(texts, tables, run)};

  WriteHeader(w, header);
  WriteProfileChart(ctx);

  if (run.ScaleScores[Truthfulness] >= 95) {  // invalid profile: the scores say nothing about the client
    w.EndLine();
    w.EndLine();
    w.LineCount += 2;
    WriteRecommendations(ctx, slot);
    w.NewReportPage();
    WriteInvalidProfile(ctx);
    return w.Finish();
  }

  // Range descriptions and answer texts.
  NeedText(texts, {kReportTablesFile, ""});

  // A scale not scored is elevated nowhere, however its percentile reads.
  const auto p = InterpretedScores(run);
  // Only scales 2 to 6 can be elevated. Any of them at 70 or above leads to the review and summary
  // instead of the no-elevation text.
  int elevatedCount = 0;
  for (int s = 2; s <= 6; ++s)
    if (p[static_cast<std::size_t>(s)] >= 70) ++elevatedCount;
  if (elevatedCount == 0) {
    WriteNoElevation(ctx);
  } else {
    WriteReview(ctx, elevatedCount);
    const auto summary = ParagraphLines(SummaryText(p));
    // The Summary heading, its rule and its paragraph are kept on one page.
    w.KeepTogether(2 + static_cast<int>(summary.size()));
    Line(w, 39, "Summary");
    Line(w, 39, "-------");
    w.LineCount += 2;
    WriteLines(w, summary);
  }

  // The heading stays with the first scale's paragraph.
  w.KeepTogether(std::max(6, 1 + 2 + ScaleParagraphLines(ctx, 1)));
  // The blank before the heading is left out at a page top.
  if (!w.AtPageTop()) {
    w.EndLine();
    ++w.LineCount;
  }
  Line(w, 12, "SUMMARY PARAGRAPHS EXPLAINING CLIENT'S ATTAINED SCALE SCORES");
  Line(w, 12, std::string(60, '-'));
  w.LineCount += 2;
  for (int s = 1; s <= 6; ++s) {
    if (!run.Scored(s)) {
      w.KeepTogether(ScaleParagraphLines(ctx, s));  // the heading stays with its statement
      Line(w, 6, ScaleNames[static_cast<std::size_t>(s)]);
      ++w.LineCount;
      WriteNotScorable(w, 1);
    } else if (s == Truthfulness && run.RawScores[Truthfulness] == 99) {
      WriteNotScorable(w, 2);
    } else {
      WriteRiskParagraph(ctx, s);
    }
    // A paragraph that fills the page starts a new one before the blank that follows it.
    if (w.LineCount >= ReportWriter::kPageLines) w.NewReportPage();
    w.BlankIfRoom();
  }

  // Each later section asks for room first: 6 lines before the significant items, 9 before the
  // multiple-choice answers, and the full ten before the recommendations.
  w.RoomFor(6);
  w.BlankIfRoom();
  WriteSignificantItems(ctx);
  w.RoomFor(9);
  w.BlankIfRoom();
  WriteMultipleChoiceAnswers(ctx);
  w.RoomFor(kRecommendationLines);
  WriteRecommendations(ctx, slot);

  w.RoomFor(6);
  // No separating blank is written when only the first few lines of a page are used.
  if (w.LineCount > 3) {
    w.EndLine();
    ++w.LineCount;
  }
  WriteResponseListing(ctx);
  // The truisms' eight lines are printed only when they fit on the current page; they never start
  // a page of their own.
  if (w.LineCount + 8 < ReportWriter::kPageLines) WriteTruisms(w);
  return w.Finish();
}

ComposedReport ComposeClientReport(const std::string& programDir, const ClientRecord& record, int slot,
                                   FileSystem& fs) {
  // Texts and tables are loaded and the client scored before composing, so nothing is written here
  // if any of them throws.
  const ReportTexts texts = LoadReportTexts(programDir, fs);
  const ScoringTables tables = LoadScoringTables(SiteFile(programDir, kScoringTablesFileName), fs);
  ScoringRun run = ScoreClient(tables, record);
  std::string bytes = ComposeReport(texts, tables, run, slot);
  return {std::move(bytes), std::move(run)};
}

ProducedReport ProduceReport(const std::string& programDir, const ClientTable& table, int CurrentClient,
                             FileSystem& fs) {
  // The answer sheet's "Check" scores the client being added, saved but not yet counted.
  const int newClient = table.ClientCount + 1;
  // Clients count from 1, and the one being added is allowed only while the disk has room. With 12
  // saved, 1 to 13 are accepted; with kMaxClients saved, only 1 to kMaxClients are.
  const int last = std::min(newClient, kMaxClients);
  if (CurrentClient < 1 || CurrentClient > last)
    throw std::out_of_range("client " + std::to_string(CurrentClient) + " is not on the data disk (clients 1.." +
                            std::to_string(table.ClientCount) +
                            (newClient <= kMaxClients ? ", and " + std::to_string(newClient) + " being added" : "") +
                            ")");
  // Everything is read and the whole report built before the old report is touched.
  ComposedReport report =
      ComposeClientReport(programDir, table.Clients[static_cast<std::size_t>(CurrentClient)], CurrentClient, fs);
  const std::string path = SiteFile(programDir, kReportFileName);
  fs.ReplaceFile(path, report.bytes);
  return {path, std::move(report.run)};
}

std::string CopyReport(const std::string& programDir, int n, FileSystem& fs) {
  // Copies count from 1 with no upper bound. Copy 3 is the copy prefix followed by "3"; it is
  // overwritten if present and holds the current report's bytes.
  if (n < 1) throw std::out_of_range("report copy " + std::to_string(n) + " does not exist (copies count from 1)");
  const std::string copy = SiteFile(programDir, std::string(kReportCopyPrefix) + std::to_string(n));
  fs.ReplaceFile(copy, fs.ReadFile(SiteFile(programDir, kReportFileName)));
  return copy;
}

void RemoveReportCopies(const std::string& programDir, FileSystem& fs) {
  // A copy's name is the prefix, matched against the name's lowered letters, followed by one or
  // more digits and nothing else; the bare prefix is kept.
  auto isCopy = [](const std::string& name) {
    if (name.size() <= kReportCopyPrefix.size()) return false;
    for (std::size_t i = 0; i < kReportCopyPrefix.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(name[i])) != kReportCopyPrefix[i]) return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(kReportCopyPrefix.size()), name.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
  };
  // Gathered first: removing while the folder is read may skip an entry.
  std::vector<std::string> copies;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(programDir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    std::error_code typeError;
    // An entry whose type cannot be read is not taken for a directory, so it is removed like a
    // copy.
    if (isCopy(name) && !it->is_directory(typeError)) copies.push_back(JoinPath(programDir, name));
  }
  // A listing error throws before any copy is removed.
  if (ec) throw FileErrorFromErrno(ec.value(), programDir, "list");
  for (const std::string& copy : copies) fs.Remove(copy);
}

std::string ReadReportText(const std::string& path, FileSystem& fs) {
  std::string text = fs.ReadFile(path);
  // The file's last byte, whatever it is, is dropped; an empty file gives empty text.
  if (!text.empty()) text.pop_back();
  return text;
}

std::vector<std::string> SplitReportPages(const std::string& text) {
  std::vector<std::string> pages;
  for (std::size_t start = 0;;) {
    // Pages are split at each form feed, which belongs to no page: "a\fb\f" gives "a", "b" and an
    // empty last page.
    const std::size_t ff = text.find('\f', start);
    pages.push_back(text.substr(start, ff == std::string::npos ? std::string::npos : ff - start));
    if (ff == std::string::npos) return pages;
    start = ff + 1;
  }
}

}  // namespace calyxen
