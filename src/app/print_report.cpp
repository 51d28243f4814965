#include "app/print_report.h"

#include <QApplication>
#include <QProgressDialog>
#include <cerrno>
#include <stdexcept>

#include "app/app_state.h"
#include "app/error_boundary.h"
#include "app/screen_conventions.h"
#include "report/page_layout.h"
#include "report/report.h"
#include "report/report_pdf.h"
#include "store/cp1252.h"
#include "store/file_error.h"
#include "store/settings.h"
#include "store/site_files.h"

namespace calyxen {
namespace {

// The job's name as others on the print server see it in the queue: no client's name.
constexpr const char* kJobTitle = "Calyxen client report";

// A paper size CX.ini does not know stops the job before it starts, naming the file.
PrintJob ReportJob(AppState& state) {
  return PrintJob{kJobTitle, kReportFontName, kReportPrintPointSize, {}, PaperSizeSetting(state.SettingsFile, state.fs)};
}

std::string ReportPath(const AppState& state) { return SiteFile(state.ProgramDir, kReportFileName); }

// "client 3, Ann Smith" for the progress dialog and the boxes of a batch.
std::string ClientLabel(const AppState& state, int slot) {
  std::string name = Cp1252ToUtf8(state.Table.Clients[static_cast<std::size_t>(slot)].ClientName.view());
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return "client " + std::to_string(slot) + (name.empty() ? std::string() : ", " + name);
}

// Hourglass while the job is built; the normal pointer again however it ends.
struct BusyPointer {
  BusyPointer() { MouseBusy(); }
  ~BusyPointer() { MouseDefault(); }
};

}  // namespace

void PrintReportText(PrinterService& printer, const std::string& reportText, PrintJob job) {
  const std::vector<std::string> pages = SplitReportPages(reportText);
  job.extent = MeasureReportPages(pages);
  printer.StartJob(job);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    if (i > 0) printer.NewPage();
    printer.PrintPage(Cp1252ToUtf8(pages[i]));
  }
  printer.EndJob();
}

void PrintReportFile(AppState& state, const std::string& file) {
  const std::string report = file.empty() ? ReportPath(state) : file;
  if (state.PrintDOS) {
    // The port is looked up first, so a site without one leaves the report untouched.
    const std::string port = GetPrinterPortSetting(state.SettingsFile, state.fs);
    if (port.empty()) {
      state.printer.CopyToPort(report, port);  // says how to set the port
      return;
    }
    const std::optional<std::uint64_t> size = state.fs.FileSize(report);
    if (!size) throw FileErrorFromErrno(ENOENT, report);
    // A raw printer ejects the last sheet on the form feed.
    state.fs.WriteAt(report, *size, "\f\r\n");
    state.printer.CopyToPort(report, port);
    return;
  }
  BusyPointer busy;
  PrintReportText(state.printer, ReadReportText(report, state.fs), ReportJob(state));
}

void ShowPrintError(AppState& state, const std::exception& error, const std::string& lead) {
  MouseDefault();
  const auto* printerError = dynamic_cast<const PrinterError*>(&error);
  std::string text = printerError && printerError->unreachable() ? kPrinterUnreachableText : ErrorText(error);
  if (!lead.empty()) text = lead + "\r" + text;
  state.messages.Show(kPrinterErrorTitle, text, MsgIcon::Critical, MsgButtons::Ok);
}

bool PrintReport(AppState& state) {
  try {
    PrintReportFile(state);
    return true;
  } catch (const std::exception& e) {
    ShowPrintError(state, e);
  }
  return false;
}

void SaveReportAsPdf(AppState& state, const std::string& reportText, const std::string& pdfFile) {
  BusyPointer busy;
  SaveReportPdf(reportText, ReportPaperSize(state.SettingsFile, state.fs), pdfFile);
}

BatchOutcome PrintReports(AppState& state, QWidget* parent, const std::vector<int>& clients) {
  BatchOutcome outcome;
  if (clients.empty()) return outcome;
  const int count = static_cast<int>(clients.size());

  QProgressDialog progress(parent);
  progress.setObjectName(QStringLiteral("frmPrintProgress"));
  progress.setWindowTitle(QStringLiteral("Printing Reports"));
  progress.setWindowModality(Qt::WindowModal);
  progress.setCancelButtonText(QStringLiteral("Cancel"));
  progress.setAutoClose(false);
  progress.setAutoReset(false);
  progress.setMinimumDuration(0);
  progress.setMinimumWidth(Twips(6000));
  progress.setRange(0, 2 * count);
  auto show = [&](int value, const std::string& label) {
    progress.setLabelText(QString::fromStdString(label));
    progress.setValue(value);
    QApplication::processEvents();  // paints the dialog and takes a click on Cancel
  };
  progress.show();

  const std::string of = " of " + std::to_string(count) + ": ";
  std::vector<std::string> copies;  // "temp" + n of report n
  int at = 0;                       // the client the batch is working on
  bool composing = true;
  try {
    // Copies left by a batch that never ended (the power went) go first.
    RemoveReportCopies(state.ProgramDir, state.fs);
    // Every report is composed and copied aside before the first is printed, so a site file that
    // stops one report stops the batch before any paper is used. REPORT.PRN ends up holding the
    // last report composed, as after any run of the pipeline.
    for (int n = 1; n <= count; ++n) {
      if (progress.wasCanceled()) {
        outcome.cancelled = true;
        break;
      }
      at = clients[static_cast<std::size_t>(n - 1)];
      show(n - 1, "Preparing report " + std::to_string(n) + of + ClientLabel(state, at));
      if (at < 1 || at > state.Table.ClientCount)
        throw std::out_of_range("client " + std::to_string(at) + " is not on the data disk");
      state.Table.CurrentClient = static_cast<std::int16_t>(at);
      ProduceReport(state.ProgramDir, state.Table, at, state.fs);
      copies.push_back(CopyReport(state.ProgramDir, n, state.fs));
    }
    composing = false;
    for (int n = 1; n <= count && !outcome.cancelled; ++n) {
      if (progress.wasCanceled()) {
        outcome.cancelled = true;
        break;
      }
      at = clients[static_cast<std::size_t>(n - 1)];
      show(count + n - 1, "Printing report " + std::to_string(n) + of + ClientLabel(state, at));
      PrintReportFile(state, copies[static_cast<std::size_t>(n - 1)]);
      ++outcome.printed;
    }
    if (!outcome.cancelled) show(2 * count, "Done");
  } catch (const std::exception& e) {
    outcome.failed = true;
    progress.hide();
    const std::string lead =
        (composing ? "The report of " + ClientLabel(state, at) + " could not be prepared, so nothing was printed."
                   : "The report of " + ClientLabel(state, at) + " was not printed" +
                         (outcome.printed > 0 ? " (" + std::to_string(outcome.printed) + " printed before it)" : "") +
                         "; printing stopped.");
    if (composing) {
      state.messages.Show("Report Error", lead + "\r" + ErrorText(e), MsgIcon::Critical, MsgButtons::Ok);
    } else {
      ShowPrintError(state, e, lead);
    }
  }
  progress.hide();
  // The copies hold clients' names and reports: none stays behind.
  try {
    RemoveReportCopies(state.ProgramDir, state.fs);
  } catch (const std::exception& e) {
    ShowError(state, e, "Report Copies");
  }
  MouseDefault();
  return outcome;
}

}  // namespace calyxen
