// The answer sheet keyed offscreen: one digit, from the key press until the next row is
// highlighted and painted, over all 140 items of the sample question table.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>

#include "app/app_state.h"
#include "app/screen_conventions.h"
#include "screens/frmNewEntry.h"
#include "test_doubles.h"

namespace calyxen {
namespace {

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Desk {
  ScriptedMessages messages;
  FixedClock clock{std::chrono::year{2024} / 5 / 6};
  RecordingPrinter printer;
  RecordingSound sound;
  ScriptedFileChooser files;
  AppState state{messages, clock, printer, sound, files};
  std::unique_ptr<frmNewEntry> form;

  Desk() {
    state.DatabasePath = CALYXEN_BUILD_DIR "/CX_32.mdb";
    SetSectionBounds(state.SectionBounds);
    BeginNewClient(state.Table, clock.Today());
  }
  // A fresh sheet, shown, with the cursor on item 1.
  void Open() {
    form.reset();
    form = std::make_unique<frmNewEntry>(state, /*EditMode=*/false);
    if (!form->LoadSheet()) throw std::runtime_error("the sample question table gives no answer sheet");
    form->show();
    QApplication::processEvents();
  }
};

void BM_AnswerSheetDigit(benchmark::State& bench) {
  Desk desk;
  desk.Open();
  int keyed = 0;
  // The slowest single digit in processor time: on a shared machine the wall time of one digit
  // is mostly the wait for a core.
  double slowest = 0;
  for (auto _ : bench) {
    if (keyed == 140) {
      bench.PauseTiming();
      desk.Open();
      keyed = 0;
      bench.ResumeTiming();
    }
    const double start = ThreadCpuMs();
    QWidget* grid = QApplication::focusWidget();
    QTest::keyClick(grid, Qt::Key_1);
    // The row now highlighted, painted (possibly in the next grid).
    auto* next = static_cast<QTableWidget*>(QApplication::focusWidget());
    next->viewport()->repaint();
    QApplication::processEvents();
    slowest = std::max(slowest, ThreadCpuMs() - start);
    ++keyed;
  }
  bench.counters["slowest_ms"] = slowest;
  if (desk.form->EntryAnswers().substr(0, 10) != std::string(10, '1')) bench.SkipWithError("the digits were not stored");
}
BENCHMARK(BM_AnswerSheetDigit)->Unit(benchmark::kMicrosecond)->Iterations(1400);

}  // namespace
}  // namespace calyxen

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  calyxen::ApplyProgramLook();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
