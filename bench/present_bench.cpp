// The on-screen test as the client meets it: Enter on a choice until the next item is painted.
// The real form runs offscreen on the sample site's English table with the recording sound
// service; each iteration answers items 1..139 by key events and times every Enter up to the end
// of a synchronous repaint of the whole form (section notes and instructions included), then
// abandons the test. With the program's own player (argument 1) the sound of the next item
// starts after the paint, as it does in the program. Run: QT_QPA_PLATFORM=offscreen build/bench/present_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>

#include "app/app_state.h"
#include "app/qt_services.h"
#include "app/screen_conventions.h"
#include "screens/frmPresentQA.h"
#include "store/client_table.h"
#include "test_doubles.h"
#include "test_support.h"

namespace {

using calyxen::testing::TempDir;
using calyxen::testing::WriteBytes;

struct World {
  explicit World(calyxen::SoundPlayer& sound) : state{messages, clock, printer, sound, files} {}
  calyxen::ScriptedMessages messages;
  calyxen::FixedClock clock{std::chrono::year{2024} / 5 / 6};
  calyxen::RecordingPrinter printer;
  calyxen::ScriptedFileChooser files;
  calyxen::AppState state;
};

// CPU time of this thread: what the step costs, apart from waiting for a busy machine.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void PressFocused(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  if (QWidget* w = QApplication::focusWidget()) QTest::keyClick(w, key, modifiers);
}

void BM_EnterToNextItemPainted(benchmark::State& st) {
  TempDir dir;
  std::filesystem::copy_file(std::string(CALYXEN_BUILD_DIR) + "/CX_32.mdb", dir / "CX_32.mdb");
  // range(0) 0: the recording sound service; 1: the program's own player (Qt Multimedia), which
  // needs a usable audio output.
  calyxen::RecordingSound recording;
  calyxen::QtSoundPlayer player;
  calyxen::SoundPlayer& sound = st.range(0) == 1 ? static_cast<calyxen::SoundPlayer&>(player) : recording;
  if (st.range(0) == 1 && !player.DeviceUsable()) {
    st.SkipWithError("no usable audio output");
    return;
  }
  World w(sound);
  w.state.DatabasePath = dir / "CX_32.mdb";
  // The sample sounds the run script makes, when they are there: every question and choice then
  // starts its sound as the client reaches it.
  const std::string sampleSounds = std::string(CALYXEN_BUILD_DIR) + "/sound";
  w.state.SoundPath = std::filesystem::is_directory(sampleSounds) ? sampleSounds : dir.path();
  w.state.Location.DataFile = dir / "DATA401.CX";
  WriteBytes(w.state.Location.DataFile, "");
  double worstMs = 0, sumMs = 0;
  int worstItem = 0;
  double worstCpuMs = 0;
  long items = 0;
  std::vector<calyxen::QuestionRow> rows;
  {
    calyxen::Database db = calyxen::Database::Open(w.state.DatabasePath, true);
    rows = calyxen::ReadPresentationRows(db, "English");
  }
  for (auto _ : st) {
    calyxen::BeginNewClient(w.state.Table, std::chrono::year{2024} / 5 / 6);
    calyxen::frmPresentQA form(w.state, "English");
    if (!form.Load(rows)) {
      st.SkipWithError("the sample question table cannot be read");
      return;
    }
    form.show();
    form.activateWindow();
    QApplication::processEvents();
    auto* question = form.findChild<QPlainTextEdit*>(QStringLiteral("txtQuestion"));
    auto* instructions = form.findChild<QWidget*>(QStringLiteral("fraInstructions"));
    std::chrono::duration<double> total{0};
    while (form.Course().Item().ID < 140) {
      while (instructions->isVisible()) PressFocused(Qt::Key_Return);
      if (!question->hasFocus()) break;
      PressFocused(Qt::Key_Down);
      const int answered = form.Course().Item().ID;
      const auto start = std::chrono::steady_clock::now();
      const double cpuStart = ThreadCpuMs();
      PressFocused(Qt::Key_Return);
      form.repaint();
      const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
      worstCpuMs = std::max(worstCpuMs, ThreadCpuMs() - cpuStart);
      // The rest of what the event loop does for this Enter, after the paint: the player
      // stopping the last sound and starting the new one.
      QApplication::processEvents();
      total += took;
      if (took.count() * 1000 > worstMs) {
        worstMs = took.count() * 1000;
        worstItem = answered;
      }
      sumMs += took.count() * 1000;
      ++items;
    }
    PressFocused(Qt::Key_F10, Qt::ShiftModifier | Qt::AltModifier);
    st.SetIterationTime(total.count());
  }
  st.counters["mean_item_ms"] = items ? sumMs / static_cast<double>(items) : 0.0;
  st.counters["worst_item_ms"] = worstMs;
  st.counters["worst_after_item"] = worstItem;
  st.counters["worst_item_cpu_ms"] = worstCpuMs;
  st.counters["items"] = static_cast<double>(items);
  st.counters["sounds_started"] = static_cast<double>(recording.started.size());
}
BENCHMARK(BM_EnterToNextItemPainted)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  calyxen::ApplyProgramLook();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
