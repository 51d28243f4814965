// The test journal as the client meets it, on the sample site's English table.
//
// BM_NextItemWithSlowDisk: the screen's share of answering an item with the journal on: the
// presentation step and handing the answer to the journal's writer, on a data disk whose every
// write takes 50 ms (a slow USB stick). Argument: milliseconds between two answers; 0 answers as
// fast as a program can, 10 gives the writer a new answer while it is in the middle of each write.
// Counters give the 50th and 95th percentile and the slowest step, and how many writes the disk
// got per test.
//
// BM_ResumeFromJournal: from "Resume it now?" answered Yes until the resumed item is ready to
// show: the journal found, read and checked, the question table read, the presentation resumed
// and the writer started.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "client_fixture.h"
#include "forwarding_file_system.h"
#include "inventory/journal_writer.h"
#include "inventory/presentation.h"
#include "inventory/questions.h"
#include "inventory/test_journal.h"
#include "test_support.h"

namespace {

using namespace std::chrono;
using calyxen::testing::TempDir;
using calyxen::testing::WriteBytes;

// The real disk with every write taking 50 ms.
struct SlowMedium : calyxen::testing::ForwardingFileSystem {
  std::atomic<int> writes{0};
  void WriteAt(const std::string& p, std::uint64_t o, std::string_view b) override {
    Slow();
    real.WriteAt(p, o, b);
  }
  void ReplaceFile(const std::string& p, std::string_view b) override {
    Slow();
    real.ReplaceFile(p, b);
  }
  void Slow() {
    ++writes;
    std::this_thread::sleep_for(50ms);
  }
};

struct Site {
  Site() {
    WriteBytes(dir / "RUN", "a,Sample site\r\n");
    WriteBytes(dir / "TID", "CX\r\n");
    std::string data;
    for (int i = 1; i <= 12; ++i) data += calyxen::testing::RecordBytes(calyxen::testing::MakeClient({.ClientName = "Client"}));
    WriteBytes(dir / "DATA401.CX", data);
    calyxen::SetDataLocation(location, table, dir.path(), {});
    database = std::string(CALYXEN_BUILD_DIR) + "/CX_32.mdb";
  }
  std::vector<calyxen::QuestionRow> Rows() const {
    calyxen::Database db = calyxen::Database::Open(database, true);
    auto rows = calyxen::ReadPresentationRows(db, "English");
    db.Close();
    return rows;
  }
  calyxen::JournalHeader NewClient() {
    calyxen::BeginNewClient(table, std::chrono::year{2024} / 5 / 6);
    auto& r = table.Clients[static_cast<std::size_t>(table.CurrentClient)];
    r.ClientName = "Benchmark Client";
    return {table.CurrentClient, r, "English", local_days{year{2024} / 5 / 6} + 14h, location.Identification};
  }
  TempDir dir;
  calyxen::DataLocation location;
  calyxen::ClientTable table;
  std::string database;
};

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

void BM_NextItemWithSlowDisk(benchmark::State& st) {
  Site site;
  if (!std::filesystem::exists(site.database)) {
    st.SkipWithError("the sample question database is not built");
    return;
  }
  const auto rows = site.Rows();
  SlowMedium medium;
  std::vector<double> stepsUs;
  for (auto _ : st) {
    auto writer = calyxen::JournalWriter::Begin(site.dir.path(), site.NewClient(), medium);
    calyxen::Presentation p(rows);
    p.RecordAnswersTo([&](int item, int code) { writer->Append(item, code); });
    p.Start();
    duration<double> total{0};
    while (!p.Finished()) {
      if (p.Instructions() >= 0) {
        p.InstructionsRead();
        continue;
      }
      const auto start = steady_clock::now();
      benchmark::DoNotOptimize(p.Choose(1));
      const duration<double> took = steady_clock::now() - start;
      total += took;
      stepsUs.push_back(took.count() * 1e6);
      if (st.range(0) > 0) std::this_thread::sleep_for(milliseconds(st.range(0)));
    }
    st.SetIterationTime(total.count());
    st.PauseTiming();
    if (!writer->WaitUntilWritten(60s)) st.SkipWithError("the journal was not written");
    writer->Remove();
    site.table.CurrentClient = 1;
    st.ResumeTiming();
  }
  st.counters["p50_us"] = Percentile(stepsUs, 0.50);
  st.counters["p95_us"] = Percentile(stepsUs, 0.95);
  st.counters["max_us"] = Percentile(stepsUs, 1.0);
  st.counters["disk_writes_per_test"] = static_cast<double>(medium.writes) / static_cast<double>(st.iterations());
}
BENCHMARK(BM_NextItemWithSlowDisk)->Arg(0)->Arg(10)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ResumeFromJournal(benchmark::State& st) {
  Site site;
  if (!std::filesystem::exists(site.database)) {
    st.SkipWithError("the sample question database is not built");
    return;
  }
  // Killed at item 140 after going back over ten items on the way.
  calyxen::TestJournal journal{site.NewClient(), {}};
  for (int i = 1; i < calyxen::kItemCount; ++i) journal.entries.push_back({i, 1});
  for (int i = 60; i < 70; ++i) journal.entries.push_back({i, 2});
  const std::string bytes = calyxen::EncodeJournal(journal);
  std::vector<double> resumesMs;
  for (auto _ : st) {
    WriteBytes(calyxen::JournalPath(site.dir.path()), bytes);
    site.table.CurrentClient = 1;
    const auto start = steady_clock::now();
    const calyxen::InterruptedTest found =
        calyxen::FindInterruptedTest(site.location, site.table, local_days{year{2024} / 5 / 7} + 9h);
    calyxen::RestoreJournalClient(site.table, found.journal);
    calyxen::Presentation p(site.Rows());
    const calyxen::PresentationStep step = p.Resume(found.journal.Answers());
    auto writer = calyxen::JournalWriter::Resume(site.dir.path(), found.journal);
    const duration<double> took = steady_clock::now() - start;
    st.SetIterationTime(took.count());
    resumesMs.push_back(took.count() * 1e3);
    if (found.verdict != calyxen::InterruptedTestVerdict::Offer || p.Item().ID != calyxen::kItemCount ||
        step.instructions != 4)
      st.SkipWithError("the journal was not resumed at item 140");
    st.PauseTiming();
    writer.reset();
    st.ResumeTiming();
  }
  st.counters["p95_ms"] = Percentile(resumesMs, 0.95);
  st.counters["max_ms"] = Percentile(resumesMs, 1.0);
}
BENCHMARK(BM_ResumeFromJournal)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace
