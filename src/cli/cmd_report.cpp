#include <optional>

#include "cli/cli.h"
#include "report/report.h"
#include "report/report_pdf.h"
#include "store/client_table.h"
#include "store/file_system.h"
#include "store/site_files.h"

namespace calyxen::cli {

// Writes REPORT.PRN in the program folder through the program's own pipeline, with --output a
// copy of it and with --pdf the report as the viewer saves it. The data location is only read.
// Refused while a program works on the data location: that program shows and prints
// REPORT.PRN, which this would replace.
int CmdReport(Context& ctx, Args args) {
  const std::string output = TakeOption(args, "--output");
  const std::string pdf = TakeOption(args, "--pdf");
  const int slot = TakeSlot(args, "report");
  ExpectNoMore(args);
  RefuseWhileInUse(ctx);
  RefuseProgramsOwnFile(ctx, pdf);
  const ClientTable table = ReadTableWithSlot(ctx, slot);
  // A paper size CX.ini does not know is refused before anything is written.
  const std::optional<PaperSize> paper = pdf.empty() ? std::nullopt : std::optional(ReportPaperSize(ctx.SettingsFile()));
  const std::string report = ProduceReport(ctx.programDir, table, slot).path;
  if (!output.empty()) WriteOutputFile(output, LocalFileSystem().ReadFile(report));
  // The viewer's "Save as PDF..." makes the same document from the same file.
  if (paper) SaveReportPdf(ReadReportText(report), *paper, pdf);
  ctx.out << "Report for client " << slot << " written to " << report
          << (output.empty() ? std::string() : " and copied to " + output)
          << (pdf.empty() ? std::string() : " and saved as PDF " + pdf) << "\n";
  return 0;
}

}  // namespace calyxen::cli
