#include <iomanip>
#include <sstream>

#include "cli/cli.h"
#include "scoring/scoring.h"
#include "store/client_table.h"
#include "store/cp1252.h"
#include "store/site_files.h"

namespace calyxen::cli {

// Scores one client against the program folder's CXB.TXT; reads, never writes.
int CmdScore(Context& ctx, Args args) {
  const bool json = TakeFlag(args, "--json");
  if (args.empty()) throw UsageError("score needs a SLOT");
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
  const ScoringTables tables = LoadScoringTables(SiteFile(ctx.programDir, kScoringTablesFileName));
  const ScoringRun run = ScoreClient(tables, table.Clients[static_cast<std::size_t>(slot)]);

  if (json) {
    ctx.out << "{\"slot\": " << slot << ", \"scales\": [";
    for (std::size_t s = 1; s <= kScaleCount; ++s) {
      const RiskRangeResult range = RiskRange(run.ScaleScores[s]);
      ctx.out << (s > 1 ? ",\n  " : "\n  ") << "{\"scale\": " << s << ", \"name\": " << JsonString(ScaleNames[s])
              << ", \"raw\": " << run.RawScores[s] << ", \"raw_uncorrected\": " << run.RawScoresUncorrected[s]
              << ", \"omitted\": " << run.OmittedCounts[s] << ", \"endorsed\": " << run.EndorsedCounts[s]
              << ", \"percentile\": " << run.ScaleScores[s] << ", \"range\": " << range.number
              << ", \"label\": " << JsonString(range.label) << "}";
    }
    ctx.out << "\n]}\n";
    return 0;
  }
  const auto& record = table.Clients[static_cast<std::size_t>(slot)];
  ctx.out << "Client " << slot << ": " << Cp1252ToUtf8(record.ClientName.Trimmed()) << "  tested "
          << run.client.ClientHeader[8] << "\n";
  ctx.out << std::left << std::setw(15) << "Scale" << std::right << std::setw(11) << "Percentile" << std::setw(6)
          << "Raw" << "  Range\n";
  for (std::size_t s = 1; s <= kScaleCount; ++s)
    ctx.out << std::left << std::setw(15) << ScaleNames[s] << std::right << std::setw(11) << run.ScaleScores[s]
            << std::setw(6) << run.RawScores[s] << "  " << RiskRange(run.ScaleScores[s]).label << "\n";
  return 0;
}

}  // namespace calyxen::cli
