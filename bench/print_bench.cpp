// The supervisor's printing as staff meet it, on the sample site with 51 clients: print all to
// PDF files through Qt printing with the progress dialog shown, and the report viewer from the
// moment it is asked for until the report text has been painted.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QPlainTextEdit>
#include <filesystem>
#include <string>

#include "app/app_state.h"
#include "app/print_report.h"
#include "app/qt_services.h"
#include "app/screen_conventions.h"
#include "client_fixture.h"
#include "screens/frmViewReport.h"
#include "test_doubles.h"
#include "test_support.h"

namespace {

using namespace calyxen;

const char* const kSiteFiles[] = {"CX_32.mdb", "CXB.TXT",  "CXRPT.TXT", "onepage.TXT", "review.TXT",
                                  "INVAL.TXT", "CXVA.TXT", "CXAL.TXT",  "CXDG.TXT",    "CXDP.TXT",
                                  "CXSU.TXT",  "CXSC.TXT", "CXElevatedAL.txt", "CXElevatedDR.txt",
                                  "CXElevatedDP.txt", "CXElevatedSU.txt", "CXElevatedSC.txt"};

// Each print job goes to its own PDF file in `folder`, as a PDF printer queue would file it.
class PdfFolderPrinter : public QtPrinter {
 public:
  explicit PdfFolderPrinter(std::string folder) : folder_(std::move(folder)) {}
  void StartJob(const PrintJob& job) override {
    PrintJob toFile = job;
    toFile.pdfFile = folder_ + "/report-" + std::to_string(++jobs_) + ".pdf";
    QtPrinter::StartJob(toFile);
  }
  int jobs() const { return jobs_; }

 private:
  std::string folder_;
  int jobs_ = 0;
};

struct Office {
  testing::TempDir dir;
  ScriptedMessages messages;
  FixedClock clock{std::chrono::year{2024} / 5 / 6};
  PdfFolderPrinter printer{dir / "pdf"};
  RecordingSound sound;
  ScriptedFileChooser files;
  AppState state{messages, clock, printer, sound, files};

  Office() {
    std::filesystem::create_directories(dir / "prog");
    std::filesystem::create_directories(dir / "pdf");
    for (const char* f : kSiteFiles) std::filesystem::copy_file(std::string(CALYXEN_BUILD_DIR) + "/" + f, dir / "prog/" + f);
    state.ProgramDir = dir / "prog";
    state.SettingsFile = dir / "prog/CX.ini";
    state.PrintDOS = false;
    // 51 clients with differing answers, so the reports differ in length as real ones do.
    for (int slot = 1; slot <= kMaxClients; ++slot) {
      std::string answers(140, '1');
      for (int i = 0; i < 140; ++i) answers[static_cast<std::size_t>(i)] = (slot * 7 + i * 3) % 5 < 2 ? '1' : '2';
      state.Table.Clients[static_cast<std::size_t>(slot)] =
          testing::MakeClient({.ClientName = "Client " + std::to_string(slot), .Responses = answers});
    }
    state.Table.ClientCount = kMaxClients;
    state.Table.CurrentClient = 1;
  }
};

void BM_PrintAllToPdf(benchmark::State& st) {
  Office office;
  std::vector<int> all;
  for (int k = 1; k <= kMaxClients; ++k) all.push_back(k);
  for (auto _ : st) {
    const BatchOutcome outcome = PrintReports(office.state, nullptr, all);
    if (outcome.printed != kMaxClients || !office.messages.boxes.empty()) st.SkipWithError("the batch did not print");
  }
  st.counters["reports"] = kMaxClients;
}
BENCHMARK(BM_PrintAllToPdf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Counts the paints of the report text.
struct PaintWatch : QObject {
  int paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

void BM_OpenViewer(benchmark::State& st) {
  Office office;
  office.state.Table.CurrentClient = 17;
  for (auto _ : st) {
    frmViewReport form(office.state);
    PaintWatch watch;
    form.findChild<QPlainTextEdit*>(QStringLiteral("Text1"))->viewport()->installEventFilter(&watch);
    form.show();
    while (watch.paints == 0) QApplication::processEvents(QEventLoop::AllEvents, 5);
    st.PauseTiming();
    form.hide();
    st.ResumeTiming();
  }
}
BENCHMARK(BM_OpenViewer)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ApplyProgramLook();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
