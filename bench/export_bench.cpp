// The export of a full data disk (51 clients) as calyxen-cli does it, in the process: the data
// file read, CXB.TXT read, every client scored, and the export laid out; with words (--labels)
// and for FHIR also the English question table read from CX_32.mdb. Goal: at most 20 ms of CPU
// in any format.
#include <benchmark/benchmark.h>

#include <string>

#include "client_fixture.h"
#include "inventory/database.h"
#include "report/export.h"
#include "report/fhir_export.h"
#include "store/site_files.h"
#include "test_support.h"

namespace {

using namespace calyxen;

// 51 clients with varied answers (a few omitted), ages, codes and test dates.
std::string FullDisk() {
  std::string bytes;
  unsigned seed = 2804;
  auto next = [&](unsigned n) { return (seed = seed * 1103515245u + 12345u) / 65536u % n; };
  for (int c = 1; c <= kMaxClients; ++c) {
    std::string responses;
    for (int item = 1; item <= kItemCount; ++item) {
      const bool rating = item >= 90 && item <= 127;
      responses += next(40) == 0 ? '0' : static_cast<char>('1' + next(rating ? 4 : 2));
    }
    bytes += testing::RecordBytes(testing::MakeClient(
        {.ClientName = "Client " + std::to_string(c), .Age = std::to_string(18 + next(60)),
         .Gender = std::to_string(1 + next(2)), .Race = std::to_string(next(7)),
         .MaritalStatus = std::to_string(next(6)), .Education = std::to_string(next(9)),
         .TestDate = "0" + std::to_string(1 + next(9)) + "/1" + std::to_string(next(10)) + "/2026",
         .Responses = responses}));
  }
  return bytes;
}

enum Format { kCsv, kJson, kCsvLabels, kFhir };

void BM_ExportFullDisk(benchmark::State& state) {
  const std::string program = CALYXEN_BUILD_DIR;
  testing::TempDir disk;
  testing::WriteBytes(disk / "DATA401.CX", FullDisk());
  const auto format = static_cast<Format>(state.range(0));
  std::size_t bytes = 0;
  for (auto _ : state) {
    ClientTable table;
    ReadClients(table, disk / "DATA401.CX");
    const auto clients = ScoreClients(table, LoadScoringTables(SiteFile(program, kScoringTablesFileName)));
    std::string out;
    if (format == kCsv || format == kJson) {
      out = format == kCsv ? ExportCsv(clients, {}) : ExportJson(clients, {});
    } else {
      Database db = Database::Open(SiteFile(program, kDatabaseFileName), false);
      const ItemChoiceTexts choices = ReadChoiceTexts(db, kEnglish);
      db.Close();
      out = format == kFhir ? FhirBundle(clients, "0123456789abcdef", choices, false)
                            : ExportCsv(clients, {.labels = true}, &choices);
    }
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ExportFullDisk)
    ->ArgName("csv0_json1_labels2_fhir3")
    ->DenseRange(kCsv, kFhir)
    ->Unit(benchmark::kMillisecond);

}  // namespace
