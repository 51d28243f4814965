#pragma once
// Sending reports to paper: the report file REPORT.PRN of the program folder through the system
// printer (one sheet per report page, "Courier New" 11.5 point) or, with the print-to-port option,
// raw to the printer port named in CX.ini; one report as a PDF file; and the batches of the
// supervisor (selected clients, all clients) with their progress dialog.
#include <string>
#include <vector>

#include "app/services.h"

class QWidget;

namespace calyxen {

struct AppState;

inline constexpr const char* kReportFontName = "Courier New";
inline constexpr double kReportPrintPointSize = 11.5;
inline constexpr const char* kPrinterErrorTitle = "Printer Error";
inline constexpr const char* kPrinterUnreachableText =
    "Communication to the printer is not found, either turn the printer online or check your connection and "
    "re-try again";

// Prints report text (Windows-1252, pages split at form feeds) as one job of `printer`: one
// PrintPage per page, a NewPage between pages; the job is told the report's extent. Throws
// PrinterError.
void PrintReportText(PrinterService& printer, const std::string& reportText, PrintJob job);

// Prints a report file, by default the program folder's REPORT.PRN, as configured (PrintDOS: one
// form-feed line appended, then the file copied to [Settings] PrinterPort). Throws PrinterError
// or FileError.
void PrintReportFile(AppState& state, const std::string& file = {});

// The box for a failed print: "Printer Error" with the standing text for a printer that cannot
// be reached, else the failure in its own words. `lead` (if any) opens the text.
void ShowPrintError(AppState& state, const std::exception& error, const std::string& lead = {});

// PrintReportFile, a failure shown to the user. True when the report went to the printer.
bool PrintReport(AppState& state);

// Writes report text (as ReadReportText gives it) as the PDF file `pdfFile`, page for page as it
// prints, on the paper of CX.ini or else the system's: the same document calyxen-cli report
// --pdf makes. Throws FileError, or std::runtime_error for a paper size CX.ini does not know.
void SaveReportAsPdf(AppState& state, const std::string& reportText, const std::string& pdfFile);

struct BatchOutcome {
  int printed = 0;         // reports that went to the printer
  bool cancelled = false;  // Cancel stopped the batch
  bool failed = false;     // a failure stopped the batch (it was shown)
};

// Prints the reports of `clients`, in that order: every report is composed first into its copy
// "temp" + n (n from 1) in the program folder, then each copy is printed; REPORT.PRN is left
// holding the last report composed. A progress dialog names the client at hand; its Cancel stops
// after the current report. CurrentClient is left at the last client composed. The copies are
// removed when the batch ends, however it ends; a failure stops the batch and is shown with the
// client and the file named.
BatchOutcome PrintReports(AppState& state, QWidget* parent, const std::vector<int>& clients);

}  // namespace calyxen
