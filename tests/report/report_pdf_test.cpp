// A report on paper and as PDF: the paper, where the page goes on it, the PDF read back by
// poppler's tools, and the private file the PDF and exports are written through.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "report/page_layout.h"
#include "report/private_file.h"
#include "report/report.h"
#include "report/report_pdf.h"
#include "pdf_words.h"
#include "report_fixture.h"
#include "store/cp1252.h"
#include "store/file_error.h"
#include "test_support.h"

namespace calyxen {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

std::string Capture(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string RightTrimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

PaperSize Paper(const char* name) { return *PaperSizeNamed(name); }

TEST(PageLayout, EveryPaperHoldsTheReportCentredWithHalfAnInchAllRound) {
  struct Case {
    const char* paper;
    ReportExtent extent;
    double fontSize;  // 0: not checked
  };
  const Case cases[] = {
      {"A4", {}, 10.9},          {"Letter", {}, 11.25},      {"A3", {}, 11.5},
      {"Legal", {}, 11.25},      {"A5", {}, 0},              {"A4", {59, 79}, 10.9},
      {"Letter", {75, 80}, 0},   {"A4", {60, 100}, 0},       {"Executive", {66, 80}, 0},
  };
  for (const Case& c : cases) {
    const PaperSize paper = Paper(c.paper);
    const ReportPageLayout l = LayOutReportPage(paper, c.extent);
    SCOPED_TRACE(std::string(c.paper) + " " + std::to_string(c.extent.lines) + "x" + std::to_string(c.extent.columns));
    EXPECT_EQ(l.columns, std::max(80, c.extent.columns));
    EXPECT_EQ(l.lines, std::max(60, c.extent.lines));
    const double textWidth = l.columns * l.advance;
    EXPECT_GE(l.left, 36 - 1e-9);
    EXPECT_NEAR(l.left, paper.width - l.left - textWidth, 1e-6);  // centred across
    EXPECT_GE(l.top, 36 - 1e-9);
    EXPECT_NEAR(l.top, paper.height - l.top - l.lines * l.pitch, 1e-6);  // centred down
    EXPECT_LE(l.fontSize, 11.5);
    EXPECT_LE(l.fontSize, l.pitch);
    EXPECT_NEAR(l.advance, 0.6 * l.fontSize, 1e-12);
    EXPECT_LE(l.Baseline(l.lines - 1) + 0.157 * l.fontSize, paper.height - 36 + 1e-6);
    if (c.fontSize > 0) {
      EXPECT_DOUBLE_EQ(l.fontSize, c.fontSize);
    }
  }
}

TEST(PaperSize, ByNameAndFromTheSettingsFile) {
  EXPECT_EQ(PaperSizeNamed(" letter ")->name, "Letter");
  EXPECT_NEAR(PaperSizeNamed("a4")->width, 595.276, 1e-3);
  EXPECT_EQ(PaperSizeNamed("B7"), std::nullopt);

  TempDir dir;
  const std::string ini = dir / "CX.ini";
  EXPECT_EQ(PaperSizeSetting(ini), std::nullopt);  // no settings file
  WriteBytes(ini, "[Settings]\r\nPrintDOS=False\r\n");
  EXPECT_EQ(PaperSizeSetting(ini), std::nullopt);
  WriteBytes(ini, "[Settings]\r\nPaperSize=Letter\r\n");
  EXPECT_EQ(PaperSizeSetting(ini)->name, "Letter");
  EXPECT_EQ(ReportPaperSize(ini).name, "Letter");  // the setting wins over the system's paper
  WriteBytes(ini, "[Settings]\r\nPaperSize=Foolscap\r\n");
  try {
    PaperSizeSetting(ini);
    ADD_FAILURE() << "an unknown paper size was taken";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), ini + ": [Settings] PaperSize=Foolscap is not a paper size the program knows (" +
                                         KnownPaperSizeNames() + ")");
  }
}

TEST(PaperSize, TheSystemsPaperIsPapersizeThenThePaperFileThenTheLocale) {
  TempDir dir;
  WriteBytes(dir / "letter", "# the site's paper\n\n  letter  \n");
  WriteBytes(dir / "unknown", "halfquarto\n");
  const auto a4 = PaperSizeNamed("A4");
  const auto letter = PaperSizeNamed("Letter");
  struct Case {
    std::optional<std::string> variable;
    std::string file;
    std::optional<PaperSize> locale;
    const char* expected;
  };
  const Case cases[] = {
      {"legal", dir / "letter", a4, "Legal"},
      {"nonsense", dir / "letter", a4, "Letter"},  // an unknown name passes to the next source
      {std::nullopt, dir / "letter", a4, "Letter"},
      {std::nullopt, dir / "missing", letter, "Letter"},
      {std::nullopt, dir / "unknown", letter, "Letter"},
      {std::nullopt, dir.path(), letter, "Letter"},  // a folder where the file should be
      {std::nullopt, "", std::nullopt, "A4"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DefaultPaperSize({c.variable, c.file, c.locale}).name, c.expected)
        << c.variable.value_or("-") << " " << c.file;
}

TEST(PrintedLines, SplitAsPrintingSplitsThem) {
  EXPECT_EQ(PrintedLines("a\r\nb\r\n"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(PrintedLines("\r\n  NAME\r\ntext"), (std::vector<std::string>{"", "  NAME", "text"}));
  EXPECT_EQ(PrintedLines("last\r"), (std::vector<std::string>{"last"}));
  EXPECT_EQ(PrintedLines("a\r\n\r\n"), (std::vector<std::string>{"a", ""}));
  EXPECT_EQ(PrintedLines(""), (std::vector<std::string>{""}));
}

// The PDF read back by poppler: one sheet per report page on the paper asked for, and each
// sheet's text, read as fixed-pitch text at the report's own pitch, is the page's text in its
// columns (accents, brackets and backslashes included).
void ExpectPdfHoldsReport(const std::string& reportText, const PaperSize& paper) {
  TempDir dir;
  const std::string pdf = dir / "report.pdf";
  SaveReportPdf(reportText, paper, pdf);
  const std::vector<std::string> pages = SplitReportPages(reportText);
  const ReportPageLayout layout = LayOutReportPage(paper, MeasureReportPages(pages));
  const std::string info = Capture("pdfinfo " + pdf);
  EXPECT_NE(info.find("Pages:           " + std::to_string(pages.size()) + "\n"), std::string::npos) << info;
  char size[64];
  std::snprintf(size, sizeof size, "Page size:       %g x %g pts", std::round(paper.width * 1000) / 1000,
                std::round(paper.height * 1000) / 1000);
  EXPECT_NE(info.find(size), std::string::npos) << info;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    SCOPED_TRACE("page " + std::to_string(p + 1));
    char fixed[32];
    std::snprintf(fixed, sizeof fixed, "%g", layout.advance);
    const std::string n = std::to_string(p + 1);
    std::vector<std::string> got = Lines(Capture("pdftotext -enc UTF-8 -fixed " + std::string(fixed) + " -f " + n +
                                                 " -l " + n + " " + pdf + " - | tr -d '\\f'"));
    std::vector<std::string> want;
    for (const auto& line : PrintedLines(pages[p])) want.push_back(RightTrimmed(Cp1252ToUtf8(line)));
    // Blank lines above and below the text show as no lines at all.
    for (auto* v : {&got, &want}) {
      for (auto& line : *v) line = RightTrimmed(line);
      while (!v->empty() && v->back().empty()) v->pop_back();
      while (!v->empty() && v->front().empty()) v->erase(v->begin());
    }
    ASSERT_EQ(got.size(), want.size());
    if (want.empty()) continue;
    // The left margin shows as blanks before every line.
    const std::size_t margin = got[0].find_first_not_of(' ') - want[0].find_first_not_of(' ');
    for (std::size_t i = 0; i < want.size(); ++i) {
      ASSERT_GE(got[i].size(), std::min(margin, got[i].size()));
      EXPECT_EQ(got[i].substr(0, std::min(margin, got[i].size())), std::string(std::min(margin, got[i].size()), ' '));
      EXPECT_EQ(got[i].substr(std::min(margin, got[i].size())), want[i]) << "line " << i + 1;
    }
  }
}

TEST(ReportPdf, EachReportPageIsASheetHoldingItsTextInItsColumns) {
  const std::string prn = ReadBytes(testing::kExpectedReports + "/several_elevated.prn");
  ExpectPdfHoldsReport(prn.substr(0, prn.size() - 1), Paper("A4"));
  ExpectPdfHoldsReport(prn.substr(0, prn.size() - 1), Paper("Letter"));
  // Characters PDF text must escape or encode, a line wider than the page's 80 columns, and a
  // trailing form feed, which gives a last, empty sheet as printing does.
  ExpectPdfHoldsReport("       Jos\xE9 Pe\xF1" "a (a \\ b)\r\n" + std::string(90, 'w') + "\r\n\f\r\n  next\r\n\f",
                       Paper("Letter"));
}

// Where the text lands on the sheet, from poppler's word boxes: a full page of 60 lines of 80
// columns sits inside half-inch margins, as far from the right edge as from the left; a page
// starting with the line a form feed leaves starts one line down.
TEST(ReportPdf, TheTextSitsCentredInsideHalfInchMargins) {
  for (const char* name : {"A4", "Letter"}) {
    SCOPED_TRACE(name);
    const PaperSize paper = Paper(name);
    std::string page;
    for (int i = 0; i < 60; ++i) page += std::string(80, static_cast<char>('A' + i % 26)) + "\r\n";
    TempDir dir;
    SaveReportPdf(page + "\f\r\n" + std::string(80, 'Z'), paper, dir / "r.pdf");
    const testing::PdfSheets sheets = testing::ReadPdfWords(dir / "r.pdf");
    ASSERT_EQ(sheets.sizes.size(), 2u);
    EXPECT_NEAR(sheets.sizes[0].first, paper.width, 0.01);
    EXPECT_NEAR(sheets.sizes[0].second, paper.height, 0.01);
    const testing::PdfWord box = testing::SheetTextBox(sheets, 1);
    const ReportPageLayout l = LayOutReportPage(paper);
    EXPECT_EQ(std::count_if(sheets.words.begin(), sheets.words.end(), [](auto& w) { return w.sheet == 1; }), 60);
    EXPECT_GE(box.xMin, 36 - 0.01);
    EXPECT_LE(box.xMax, paper.width - 36 + 0.01);
    EXPECT_NEAR(box.xMin, paper.width - box.xMax, 0.01);
    EXPECT_GE(box.yMin, 36 - 0.01);
    EXPECT_LE(box.yMax, paper.height - 36 + 0.01);
    EXPECT_NEAR(testing::SheetTextBox(sheets, 2).yMin - box.yMin, l.pitch, 0.01);
  }
}

// ---- Private files -----------------------------------------------------------------------------

std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

unsigned Mode(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

TEST(PrivateFile, ReplacesTheOldFileWholeAndOwnerOnly) {
  TempDir dir;
  const std::string file = dir / "scores.csv";
  WriteBytes(file, "an older export");
  ::chmod(file.c_str(), 0644);
  WritePrivateFile(file, "Slot\r\n1\r\n");
  EXPECT_EQ(ReadBytes(file), "Slot\r\n1\r\n");
  EXPECT_EQ(Mode(file), 0600u);
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"scores.csv"});

  // A link in the file's place is replaced, and what it pointed to is left alone.
  WriteBytes(dir / "elsewhere", "someone else's file");
  std::filesystem::create_symlink(dir / "elsewhere", dir / "link.csv");
  WritePrivateFile(dir / "link.csv", "export");
  EXPECT_EQ(ReadBytes(dir / "elsewhere"), "someone else's file");
  EXPECT_FALSE(std::filesystem::is_symlink(dir / "link.csv"));
  EXPECT_EQ(ReadBytes(dir / "link.csv"), "export");

  // A device takes the bytes as they are and stays a device.
  WritePrivateFile("/dev/null", "export");
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
  // A folder is refused, naming it.
  try {
    WritePrivateFile(dir.path(), "export");
    ADD_FAILURE() << "a folder was written as a file";
  } catch (const FileError& e) {
    EXPECT_EQ(e.path(), dir.path());
  }
}

// The file system refuses the write half way (the process may write no more than 4 KiB): the
// old file is untouched, nothing else is left, and the error names the file asked for.
TEST(PrivateFile, AWriteThatFailsHalfWayLeavesTheOldFile) {
  TempDir dir;
  const std::string file = dir / "report.pdf";
  WriteBytes(file, "the old report");
  const pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    try {
      WritePrivateFile(file, std::string(100000, 'x'));
    } catch (const FileError& e) {
      ::_exit(e.path() == file && e.family() == ErrorFamily::DiskFull ? 0 : 2);
    }
    ::_exit(1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadBytes(file), "the old report");
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"report.pdf"});
}

TEST(PrivateFile, TemporaryFilesOfAWriterThatIsGoneAreRemoved) {
  TempDir dir;
  const std::string file = dir / "scores.csv";
  // A process that has ended (a child reaped) and one that runs (this one's parent).
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  WriteBytes(PrivateTemporaryName(file, gone), "half an export");
  WriteBytes(PrivateTemporaryName(file, ::getppid()), "an export being written");
  EXPECT_EQ(PrivateTemporaryName(file, 4711), dir / ".scores.csv.tmp-4711");
  WritePrivateFile(file, "export");
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{".scores.csv.tmp-" + std::to_string(::getppid()),
                                                         "scores.csv"}));
}

}  // namespace
}  // namespace calyxen
