#include "cli/cli.h"
#include "report/report.h"
#include "store/client_table.h"
#include "store/file_system.h"
#include "store/site_files.h"

namespace calyxen::cli {

// Writes REPORT.PRN in the program folder through the program's own pipeline, and with
// --output a copy of it. The data location is only read.
int CmdReport(Context& ctx, Args args) {
  const std::string output = TakeOption(args, "--output");
  if (args.empty()) throw UsageError("report needs a SLOT");
  const int slot = ParseSlot(args.front());
  args.erase(args.begin());
  ExpectNoMore(args);

  const std::string dataFile = JoinPath(ctx.DataDir(), "DATA401.CX");
  ClientTable table;
  ReadClients(table, dataFile);
  if (slot < 1 || slot > table.ClientCount) {
    ctx.err << "calyxen-cli: " << dataFile << ": no client in slot " << slot << " (the file holds "
            << (table.ClientCount == 0 ? std::string("no clients")
                                       : "clients 1.." + std::to_string(table.ClientCount))
            << ")\n";
    return 1;
  }
  const std::string report = ProduceReport(ctx.programDir, table, slot);
  if (!output.empty()) LocalFileSystem().ReplaceFile(output, LocalFileSystem().ReadFile(report));
  ctx.out << "Report for client " << slot << " written to " << report
          << (output.empty() ? std::string() : " and copied to " + output) << "\n";
  return 0;
}

}  // namespace calyxen::cli
