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

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// The floor of ProduceReport: the least any report run must do on the disk. Each site file it
// reads is read once with one call, and the same report bytes are written to a temporary file,
// flushed, renamed over REPORT.PRN and the folder flushed. ProduceReport against this, in the
// same run, is the cost of the pipeline's own work.
void BM_ReportFloor(benchmark::State& state) {
  calyxen::testing::TempDir dir;
  calyxen::testing::CopySite(dir / "site");
  const std::string site = dir / "site";
  const int slot = static_cast<int>(state.range(0));
  const std::string bytes = calyxen::testing::ReadBytes(
      calyxen::ProduceReport(site, calyxen::testing::FixtureClients(), slot).path);
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(site)) {
    const std::string name = entry.path().filename().string();
    if (name.size() > 4 && (name.ends_with(".TXT") || name.ends_with(".txt"))) files.push_back(entry.path().string());
  }
  std::string buffer(1 << 20, '\0');
  for (auto _ : state) {
    for (const auto& file : files) {
      const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
      benchmark::DoNotOptimize(::read(fd, buffer.data(), buffer.size()));
      ::close(fd);
    }
    const std::string tmp = site + "/REPORT.PRN.tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
    ::fsync(fd);
    ::close(fd);
    ::rename(tmp.c_str(), (site + "/REPORT.PRN").c_str());
    const int folder = ::open(site.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::fsync(folder);
    ::close(folder);
  }
  state.counters["files_read"] = static_cast<double>(files.size());
}
BENCHMARK(BM_ReportFloor)->Arg(calyxen::testing::kInvalid)->Arg(calyxen::testing::kSeveral)->Unit(benchmark::kMicrosecond);

// The pipeline's own work without the disk: texts and tables already loaded, score and lay out.
void BM_ComposeReport(benchmark::State& state) {
  calyxen::testing::TempDir dir;
  calyxen::testing::CopySite(dir / "site");
  const calyxen::ReportTexts texts = calyxen::LoadReportTexts(dir / "site");
  const calyxen::ScoringTables tables = calyxen::LoadScoringTables(dir / "site/CXB.TXT");
  const calyxen::ClientTable table = calyxen::testing::FixtureClients();
  const int slot = static_cast<int>(state.range(0));
  for (auto _ : state) {
    const calyxen::ScoringRun run = calyxen::ScoreClient(tables, table.Clients[static_cast<std::size_t>(slot)]);
    benchmark::DoNotOptimize(calyxen::ComposeReport(texts, tables, run, slot));
  }
}
BENCHMARK(BM_ComposeReport)->Arg(calyxen::testing::kInvalid)->Arg(calyxen::testing::kSeveral)->Unit(benchmark::kMicrosecond);

// Reading and parsing every report text of the site.
void BM_LoadReportTexts(benchmark::State& state) {
  calyxen::testing::TempDir dir;
  calyxen::testing::CopySite(dir / "site");
  for (auto _ : state) benchmark::DoNotOptimize(calyxen::LoadReportTexts(dir / "site"));
}
BENCHMARK(BM_LoadReportTexts)->Unit(benchmark::kMicrosecond);

}  // namespace
