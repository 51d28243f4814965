#include "cli/cli.h"
#include "report/report.h"
#include "store/client_table.h"
#include "store/file_system.h"
#include "store/site_files.h"

namespace calyxen::cli {

// Writes REPORT.PRN in the program folder through the program's own pipeline, and with
// --output a copy of it. The data location is only read. Refused while a program works on the
// data location: that program shows and prints REPORT.PRN, which this would replace.
int CmdReport(Context& ctx, Args args) {
  const std::string output = TakeOption(args, "--output");
  const int slot = TakeSlot(args, "report");
  ExpectNoMore(args);
  RefuseWhileInUse(ctx);
  const ClientTable table = ReadTableWithSlot(ctx, slot);
  const std::string report = ProduceReport(ctx.programDir, table, slot).path;
  if (!output.empty()) WriteOutputFile(output, LocalFileSystem().ReadFile(report));
  ctx.out << "Report for client " << slot << " written to " << report
          << (output.empty() ? std::string() : " and copied to " + output) << "\n";
  return 0;
}

}  // namespace calyxen::cli
