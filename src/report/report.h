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

namespace calyxen {

// Runs the whole pipeline for the client in slot CurrentClient and returns the path of the
// report file. The report is built in memory and then replaces the old file in one rename, so a
// failed run leaves the previous REPORT.PRN as it was. Throws FileError for a missing or
// unreadable file, ReportTextError or ScoringTablesError for a malformed one, and
// std::out_of_range for a slot outside 1..ClientCount.
std::string ProduceReport(const std::string& programDir, const ClientTable& table, int CurrentClient);

// The report's bytes for one scored client: `slot` is the test number printed in the
// signature block.
std::string ComposeReport(const ReportTexts& texts, const ScoringTables& tables, const ScoringRun& run, int slot);

// The report file as one text, without its last character (the line feed ending the last line).
std::string ReadReportText(const std::string& path);

// The printer pages of a report text: the pieces between form feeds. A trailing form feed
// gives a last, empty page.
std::vector<std::string> SplitReportPages(const std::string& text);

}  // namespace calyxen
