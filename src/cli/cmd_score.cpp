/*
 * Scores one client after ReadTableWithSlot has checked the slot. With --json it writes each
 * ScaleResults entry as an object: raw and uncorrected raw scores, omitted and endorsed counts,
 * percentile, range and whether the scale was scored. Otherwise it prints a fixed-width table of
 * name, percentile, raw score and range label, taken from the run's 1-based arrays, and notes each
 * scale that was not scored.
 */
#include <iomanip>
#include <sstream>

#include "cli/cli.h"
#include "scoring/scale_summary.h"
#include "scoring/scoring.h"
#include "store/client_table.h"
#include "store/cp1252.h"
#include "store/site_files.h"

namespace calyxen::cli {

// Scores one client against the program folder's CXB.TXT; reads, never writes.
int CmdScore(Context& ctx, Args args) {
  const bool json = TakeFlag(args, "--json");
  const int slot = TakeSlot(args, "score");
  ExpectNoMore(args);
  const ClientTable table = ReadTableWithSlot(ctx, slot);
  const ScoringTables tables = LoadScoringTables(SiteFile(ctx.programDir, kScoringTablesFileName));
  const ScoringRun run = ScoreClient(tables, table.Clients[static_cast<std::size_t>(slot)]);

  if (json) {
    ctx.out << "{\"slot\": " << slot << ", \"scales\": [";
    for (const ScaleResult& r : ScaleResults(run)) {
      // The first object is recognised by scale 1, so the separator comes out right only while
      // ScaleResults begins with scale 1.
      ctx.out << (r.scale > 1 ? ",\n  " : "\n  ") << "{\"scale\": " << r.scale << ", \"name\": " << JsonString(r.name)
              << ", \"raw\": " << r.raw << ", \"raw_uncorrected\": " << r.rawUncorrected << ", \"omitted\": " << r.omitted
              << ", \"endorsed\": " << r.endorsed << ", \"percentile\": " << r.percentile
              << ", \"range\": " << r.range.number << ", \"label\": " << JsonString(r.range.label)
              << ", \"scored\": " << (r.scored ? "true" : "false") << "}";
    }
    ctx.out << "\n]}\n";
    return 0;
  }
  const auto& record = table.Clients[static_cast<std::size_t>(slot)];
  ctx.out << "Client " << slot << ": " << Cp1252ToTerminalText(record.ClientName.Trimmed());
  // Element 8 of the client header is printed as the test date, and only when it is not empty.
  if (!run.client.ClientHeader[8].empty()) ctx.out << "  tested " << Cp1252ToTerminalText(run.client.ClientHeader[8]);
  ctx.out << "\n";
  ctx.out << std::left << std::setw(15) << "Scale" << std::right << std::setw(11) << "Percentile" << std::setw(6)
          << "Raw" << "  Range\n";
  // Scales are indexed from 1 to kScaleCount in ScaleNames, ScaleScores and RawScores alike.
  for (std::size_t s = 1; s <= kScaleCount; ++s)
    ctx.out << std::left << std::setw(15) << ScaleNames[s] << std::right << std::setw(11) << run.ScaleScores[s]
            << std::setw(6) << run.RawScores[s] << "  " << RiskRange(run.ScaleScores[s]).label
            << (run.Scored(static_cast<int>(s)) ? "" : "  not scored: too many omitted items") << "\n";
  return 0;
}

}  // namespace calyxen::cli
