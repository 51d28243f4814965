#pragma once
// Where a report page goes on a sheet of paper: which paper, how large the type, where each line
// sits. One rule for every way a report reaches paper or PDF (the system printer, "Save as PDF",
// calyxen-cli report --pdf), so the same report looks the same whichever way it was made.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/file_system.h"

namespace calyxen {

// A sheet size in PostScript points (1/72 inch), portrait.
struct PaperSize {
  std::string name;  // "A4", "Letter", ...
  double width = 0;
  double height = 0;
  bool operator==(const PaperSize&) const = default;
};

// The paper sizes the program knows, by name without regard to case ("a4", "Letter"); nothing
// for any other name.
std::optional<PaperSize> PaperSizeNamed(std::string_view name);
// The names PaperSizeNamed knows, for messages: "A4, Letter, Legal, ...".
std::string KnownPaperSizeNames();

// [Settings] PaperSize of CX.ini: nothing when it is not set. A value that names no paper size
// throws std::runtime_error naming the settings file, the key and the value.
std::optional<PaperSize> PaperSizeSetting(const std::string& iniPath, FileSystem& fs = LocalFileSystem());

// Where the system's default paper comes from, in the order it is looked for; tests give their own.
struct PaperSources {
  std::optional<std::string> papersizeVariable;  // PAPERSIZE
  std::string papersizeFile = "/etc/papersize";  // PAPERCONF when set
  std::optional<PaperSize> localePaper;           // LC_PAPER of the user's locale
};
// The sources of this process: its environment, the system's paper file, its locale.
PaperSources SystemPaperSources();
// The system's default paper: PAPERSIZE, else the first name in the paper file (lines starting
// with "#" are comments), else the locale's paper, else A4. A name that is not known is passed
// over for the next source.
PaperSize DefaultPaperSize(const PaperSources& sources, FileSystem& fs = LocalFileSystem());

// The paper a report is put on when no printer decides: CX.ini's PaperSize, else the system's.
PaperSize ReportPaperSize(const std::string& iniPath, FileSystem& fs = LocalFileSystem());

// The lines of one report page as they are printed: CR LF and LF end lines, the line end that
// closes the page opens no further line, carriage returns print nothing.
std::vector<std::string> PrintedLines(std::string_view page);

// A report page laid on a sheet, in points from the sheet's top left corner.
struct ReportPageLayout {
  PaperSize paper;
  double fontSize = 0;  // the report's fixed-pitch type, in points
  double advance = 0;   // width of one character (0.6 of the type size in Courier)
  double pitch = 0;     // from one line to the next
  double left = 0;      // where column 1 starts
  double top = 0;       // top of the first line
  int columns = 0;      // the columns the page holds
  int lines = 0;        // the lines the page holds
  // The baseline of line i (0 for the first).
  double Baseline(int i) const;
};

// The sheet lines a report page is laid out for: the report's 58 counted lines, its running
// header and the line a form feed leaves.
inline constexpr int kReportSheetLines = 60;
inline constexpr int kReportColumns = 80;
// Type size the report is printed in when the paper leaves room for it.
inline constexpr double kReportMaxFontSize = 11.5;
// The least margin on every side: half an inch, outside most printers' unprintable border.
inline constexpr double kReportMinMargin = 36;

// How much a report needs of a sheet: the lines of its longest page and the characters of its
// widest line.
struct ReportExtent {
  int lines = 0;
  int columns = 0;
};
// The extent of a report's pages (as SplitReportPages gives them).
ReportExtent MeasureReportPages(const std::vector<std::string>& pages);

// The layout of a report of `extent` on `paper`: the 80 columns (or the widest line) centred
// across the sheet and the 60 lines (or the longest page) down it, with at least half an inch
// of margin all round, so every report page fits one sheet. The type is 11.5 point where that
// fits, else as large as fits; lines are spaced 1.2 times the type where the sheet has room.
ReportPageLayout LayOutReportPage(const PaperSize& paper, ReportExtent extent = {});

}  // namespace calyxen
