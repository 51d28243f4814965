// The guarded write's own cost: the checks made before each save (the medium's identity, the
// client file compared with what was last read or written) next to the save itself, on a data
// disk of 51 clients. The folder is a scratch folder, or the one CALYXEN_BENCH_DISK names (a
// mounted medium, to measure on real hardware).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "store/client_record.h"
#include "store/data_location.h"
#include "store/guarded_write.h"

namespace {

using namespace calyxen;

struct Disk {
  std::string dir;
  bool scratch = false;
  DataLocation location;
  ClientTable table;

  Disk() {
    if (const char* given = std::getenv("CALYXEN_BENCH_DISK")) {
      dir = given;
    } else {
      std::string tmpl = (std::filesystem::temp_directory_path() / "calyxen-bench-XXXXXX").string();
      dir = ::mkdtemp(tmpl.data());
      scratch = true;
    }
    std::ofstream(dir + "/RUN") << "a,Bench\r\n";
    std::ofstream(dir + "/TID") << "CX\r\n";
    ClientRecord client;
    client.ClientName = "Bench Client";
    client.Responses = std::string(140, '1');
    const auto bytes = EncodeRecord(client);
    std::ofstream data(dir + "/DATA401.CX", std::ios::binary | std::ios::trunc);
    for (int i = 0; i < 51; ++i) data.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    data.close();
    SetDataLocation(location, table, dir, {});
  }
  ~Disk() {
    if (!scratch) return;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

void BM_IdentifyLocation(benchmark::State& state) {
  Disk disk;
  for (auto _ : state) benchmark::DoNotOptimize(IdentifyLocation(disk.location.DataPath));
}
BENCHMARK(BM_IdentifyLocation)->Unit(benchmark::kMicrosecond);

// What each save adds: the whole check, no write.
void BM_CheckBeforeWrite(benchmark::State& state) {
  Disk disk;
  for (auto _ : state) {
    const auto refused = CheckBeforeWrite(disk.location, disk.table);
    if (refused) state.SkipWithError("refused");
  }
}
BENCHMARK(BM_CheckBeforeWrite)->Unit(benchmark::kMicrosecond);

// The save of one record as the screens make it (check, write, flush to the device), and with
// argument 0 the same save without the check, for comparison.
void BM_SaveClient(benchmark::State& state) {
  const bool guarded = state.range(0) != 0;
  Disk disk;
  int answer = 0;
  for (auto _ : state) {
    disk.table.Clients[26].Responses = std::string(140, static_cast<char>('0' + (++answer % 5)));
    if (!guarded) {
      SaveClient(disk.table, 26, disk.location.DataFile);
    } else if (!GuardedSaveClient(disk.location, disk.table, 26).saved()) {
      state.SkipWithError("not saved");
    }
  }
}
BENCHMARK(BM_SaveClient)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
