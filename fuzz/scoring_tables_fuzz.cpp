// CXB.TXT is edited by sites: any text must load or be refused with ScoringTablesError, never
// crash; tables that load must write out and load back unchanged, and score any client.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_fail.h"
#include "scoring/scoring.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const calyxen::ScoringTables tables = calyxen::ParseScoringTables(text, "CXB.TXT");
    const calyxen::ScoringTables again = calyxen::ParseScoringTables(calyxen::FormatScoringTables(tables), "CXB.TXT");
    if (calyxen::FormatScoringTables(again) != calyxen::FormatScoringTables(tables)) FUZZ_FAIL();
    calyxen::ClientRecord client;
    client.Responses = std::string(140, '3');
    client.Gender = "2";
    client.Race = "3";
    const auto run = calyxen::ScoreClient(tables, client);
    for (int s = 1; s <= 6; ++s)
      if (run.ScaleScores[static_cast<std::size_t>(s)] < 0) FUZZ_FAIL();
  } catch (const calyxen::ScoringTablesError&) {
  }
  return 0;
}
