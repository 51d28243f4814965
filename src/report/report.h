#pragma once
// The report pipeline: load the site's tables and texts, score the client, and write the
// confidential report REPORT.PRN in the program folder (Windows-1252, CR LF, pages separated
// by form-feed lines). The program's print, view and check paths and calyxen-cli all produce
// the report through ProduceReport, so they write the same bytes.
#include <string>
#include <vector>

#include "report/report_texts.h"
#include "scoring/scoring.h"
#include "store/client_table.h"
#include "store/file_system.h"

namespace calyxen {

// A client's report in memory and the scoring it shows; nothing is written.
struct ComposedReport {
  std::string bytes;
  ScoringRun run;
};

// Loads the program folder's texts and tables, scores `record` and lays out its report with
// `slot` as the test number. Throws FileError, ReportTextError or ScoringTablesError.
ComposedReport ComposeClientReport(const std::string& programDir, const ClientRecord& record, int slot,
                                   FileSystem& fs = LocalFileSystem());

struct ProducedReport {
  std::string path;  // REPORT.PRN in the program folder
  ScoringRun run;    // the scores the answer sheet's "Check" shows
};

// Runs the whole pipeline for the client in slot CurrentClient: a counted client or the new one
// being added (ClientCount + 1, never above 51); any other slot throws std::out_of_range. The
// report replaces the old REPORT.PRN in one rename, so a failed run leaves the old one as it
// was. Throws as ComposeClientReport, and FileError when the report cannot be written.
ProducedReport ProduceReport(const std::string& programDir, const ClientTable& table, int CurrentClient,
                             FileSystem& fs = LocalFileSystem());

// Copies the program folder's REPORT.PRN to "temp" + n (n from 1, no extension) beside it, for a
// batch that composes every report before printing; returns the copy's path. Throws FileError.
std::string CopyReport(const std::string& programDir, int n, FileSystem& fs = LocalFileSystem());

// Removes every "temp" + digits copy from the program folder: they hold client names, so a batch
// removes them when it ends. Throws FileError.
void RemoveReportCopies(const std::string& programDir, FileSystem& fs = LocalFileSystem());

// The report's bytes for one scored client: `slot` is the test number printed in the
// signature block.
std::string ComposeReport(const ReportTexts& texts, const ScoringTables& tables, const ScoringRun& run, int slot);

// The report file as one text, without its last character (the line feed ending the last line).
std::string ReadReportText(const std::string& path, FileSystem& fs = LocalFileSystem());

// The printer pages of a report text: the pieces between form feeds. A trailing form feed
// gives a last, empty page.
std::vector<std::string> SplitReportPages(const std::string& text);

}  // namespace calyxen
