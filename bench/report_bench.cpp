// The whole report pipeline as the program runs it for one client: read every site text and
// CXB.TXT, score, lay out and replace REPORT.PRN.
#include <benchmark/benchmark.h>

#include "report/report.h"
#include "report/report_fixture.h"

namespace {

void BM_ProduceReport(benchmark::State& state) {
  calyxen::testing::TempDir dir;
  calyxen::testing::CopySite(dir / "site");
  const calyxen::ClientTable table = calyxen::testing::FixtureClients();
  const int slot = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(calyxen::ProduceReport(dir / "site", table, slot));
}
// The shortest report (invalid profile) and the longest (several elevated scales).
BENCHMARK(BM_ProduceReport)->Arg(calyxen::testing::kInvalid)->Arg(calyxen::testing::kSeveral)->Unit(benchmark::kMicrosecond);

}  // namespace
