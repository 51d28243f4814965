// Start-up as staff meet it, and the program's memory: the time from starting a process until the
// splash screen is painted, and its peak memory (the high-water mark of its resident set) once
// the main menu and every other screen have been built and shown, all at once.
//
// Each run starts this program afresh as a child process on a scratch copy of the sample site
// and its demo data disk; the child goes through the program's own start-up (second-copy check,
// settings, data location, splash) and then builds every form. The clock starts just before the
// child is started and stops at the splash's first paint, so loading the program and its
// libraries counts. Offscreen unless QT_QPA_PLATFORM names another platform (xcb under Xvfb).
//
//   build/bench/startup_bench [RUNS]     (default 10, after one warm-up run)
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QProgressDialog>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/qt_services.h"
#include "app/screen_conventions.h"
#include "app/single_instance.h"
#include "app/startup.h"
#include "inventory/presentation.h"
#include "inventory/questions.h"
#include "inventory/verification.h"
#include "screens/frmAbout.h"
#include "screens/frmClientInfo.h"
#include "screens/frmDriveSelect.h"
#include "screens/frmMainMenu.h"
#include "screens/frmMyInputBox.h"
#include "screens/frmNewEntry.h"
#include "screens/frmPresentQA.h"
#include "screens/frmPrintSelected.h"
#include "screens/frmSelectEntryMethod.h"
#include "screens/frmSelectLanguage.h"
#include "screens/frmSupervisorOptions.h"
#include "screens/frmVerify.h"
#include "screens/frmViewReport.h"
#include "store/site_files.h"

namespace fs = std::filesystem;

namespace {

std::int64_t ClockNs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}
std::int64_t MonotonicNs() { return ClockNs(CLOCK_MONOTONIC); }

// The peak resident set of this process so far, in kB.
long PeakResidentKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

// A message box would wait for a key no one presses: each is written out and answered with the
// answer that leaves.
struct PrintedMessages : calyxen::Messages {
  calyxen::MsgResult Show(const std::string& title, const std::string& text, calyxen::MsgIcon,
                          calyxen::MsgButtons buttons) override {
    std::fprintf(stderr, "startup_bench: box [%s] %s\n", title.c_str(), text.c_str());
    return buttons == calyxen::MsgButtons::Ok         ? calyxen::MsgResult::Ok
           : buttons == calyxen::MsgButtons::OkCancel ? calyxen::MsgResult::Cancel
                                                      : calyxen::MsgResult::No;
  }
  void Beep() override {}
};

// Notes the time of the splash screen's first paint, and the processor time spent until then
// (the program's loading included: an exec keeps the process's times).
struct SplashWatch : QObject {
  std::int64_t paintedNs = 0;
  std::int64_t cpuNs = 0;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!paintedNs && event->type() == QEvent::Paint && watched->objectName() == QLatin1String("frmAbout")) {
      paintedNs = MonotonicNs();
      cpuNs = ClockNs(CLOCK_PROCESS_CPUTIME_ID);
    }
    return false;
  }
};

// Shows a form as its screen opens, lets it paint, and closes it again, as staff go through the
// screens one after another.
void Visit(std::unique_ptr<QWidget> form) {
  form->show();
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  form->hide();
}

// The child: the program's start-up, then every screen built and shown, along the roads staff
// take (the entry-method screen stays up under the client's screens, the supervisor options
// under the report screens). Writes the time of the splash's first paint and the peak memory to
// `out`.
int RunChild(char** argv, int out, const std::string& programDir) {
  int qtArgc = 1;  // the child's own arguments are not Qt's
  QApplication app(qtArgc, argv);
  QApplication::setApplicationName(QStringLiteral("Calyxen"));
  QApplication::setQuitOnLastWindowClosed(false);
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  SplashWatch watch;
  app.installEventFilter(&watch);

  using namespace calyxen;
  SingleInstance instance(QString::fromStdString(programDir));
  if (!instance.BecomePrimary()) return 2;
  ApplyProgramLook();
  // The program's own services, but for the message boxes.
  struct Services {
    PrintedMessages messages;
    SystemClock clock;
    QtPrinter printer;
    QtSoundPlayer sound;
    QtFileChooser files;
  } desktop;
  AppState state(desktop.messages, desktop.clock, desktop.printer, desktop.sound, desktop.files);
  state.ProgramDir = programDir;
  state.SettingsFile = SiteFile(programDir, kSettingsFileName);
  state.navigator = ProgramNavigator(state);
  state.ClosingTickMs = 1;  // the splash's closing pause is waiting, not work
  const std::optional<MenuStart> start = Startup(state);
  if (!start || !watch.paintedNs) return 3;

  frmMainMenu menu(state);
  menu.Open(*start);
  std::vector<std::string> languages;
  std::vector<QuestionRow> rows;
  CodeLimits limits{};
  {
    Database db = Database::Open(state.DatabasePath, true);
    languages = LanguagesOffered(db);
    rows = ReadPresentationRows(db, "English");
    limits = CodeLimitsOf(db, state.SectionBounds);
  }
  Visit(std::make_unique<frmAbout>(state, &menu));
  Visit(std::make_unique<frmDriveSelect>(state, &menu));

  auto entry = std::make_unique<frmSelectEntryMethod>(state, &menu);
  entry->show();
  BeginNewClient(state.Table, desktop.clock.Today());
  Visit(std::make_unique<frmClientInfo>(state, /*EditMode=*/false, entry.get()));
  Visit(std::make_unique<frmSelectLanguage>(state, languages, entry.get()));
  auto test = std::make_unique<frmPresentQA>(state, "English", entry.get());
  if (!test->Load(rows)) return 4;
  Visit(std::move(test));
  auto sheet = std::make_unique<frmNewEntry>(state, /*EditMode=*/false, entry.get());
  if (!sheet->LoadSheet()) return 5;
  Visit(std::move(sheet));
  Visit(std::make_unique<frmMyInputBox>(state, entry.get()));
  entry.reset();
  GiveUpNewClient(state);

  auto supervisor = std::make_unique<frmSupervisorOptions>(state, &menu);
  supervisor->show();
  Visit(std::make_unique<frmViewReport>(state, supervisor.get()));
  Visit(std::make_unique<frmPrintSelected>(state, supervisor.get()));
  Visit(std::make_unique<QProgressDialog>(supervisor.get()));
  Visit(std::make_unique<frmVerify>(state, limits, supervisor.get()));
  supervisor.reset();
  for (int i = 0; i < 3; ++i) QApplication::processEvents();

  const std::int64_t figures[3] = {watch.paintedNs, watch.cpuNs, PeakResidentKb()};
  if (::write(out, figures, sizeof figures) != static_cast<ssize_t>(sizeof figures)) return 6;
  ::close(out);
  std::_Exit(0);  // the figures are out; tearing the program down is not part of the measure
}

// A scratch program folder with the sample site and a copy of the demo data disk named in its CX.ini.
void MakeSite(const fs::path& dir) {
  const fs::path build = CALYXEN_BUILD_DIR;
  fs::create_directories(dir / "program");
  fs::create_directories(dir / "disk");
  for (const auto& entry : fs::directory_iterator(build)) {
    const std::string name = entry.path().filename().string();
    const std::string ext = entry.path().extension().string();
    const bool siteText = (ext == ".TXT" || ext == ".txt") && name.find("CMake") == std::string::npos &&
                          name.find("manifest") == std::string::npos;
    if (entry.is_regular_file() && (siteText || name == "CX_32.mdb"))
      fs::copy_file(entry.path(), dir / "program" / name);
  }
  for (const auto& entry : fs::directory_iterator(build / "site-demo-disk-template"))
    fs::copy_file(entry.path(), dir / "disk" / entry.path().filename());
  std::ofstream(dir / "program" / "CX.ini", std::ios::binary) << "[Path]\r\nFilePath=" << (dir / "disk").string()
                                                               << "\r\n";
}

struct Run {
  double splashMs;
  double cpuMs;
  double peakMb;
};

bool OneRun(const char* self, Run& run) {
  char scratch[] = "/tmp/calyxen-startup-XXXXXX";
  if (!::mkdtemp(scratch)) return false;
  const fs::path dir = scratch;
  MakeSite(dir);
  fs::create_directories(dir / "runtime");
  fs::permissions(dir / "runtime", fs::perms::owner_all);
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return false;
  const std::int64_t started = MonotonicNs();
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeFds[0]);
    ::setenv("XDG_RUNTIME_DIR", (dir / "runtime").c_str(), 1);
    const std::string fd = std::to_string(pipeFds[1]);
    const std::string program = (dir / "program").string();
    ::execl(self, self, "--child", fd.c_str(), program.c_str(), static_cast<char*>(nullptr));
    std::_Exit(127);
  }
  ::close(pipeFds[1]);
  std::int64_t figures[3] = {0, 0, 0};
  const bool read = ::read(pipeFds[0], figures, sizeof figures) == static_cast<ssize_t>(sizeof figures);
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  fs::remove_all(dir);
  if (!read) {
    std::fprintf(stderr, "startup_bench: the child gave no figures (exit status %d)\n",
                 WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return false;
  }
  run = {static_cast<double>(figures[0] - started) / 1e6, static_cast<double>(figures[1]) / 1e6,
         static_cast<double>(figures[2]) / 1024.0};
  return true;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--child") return RunChild(argv, std::atoi(argv[2]), argv[3]);
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  Run warmUp{};
  if (!OneRun(argv[0], warmUp)) return 1;
  std::vector<double> splash, cpu, peak;
  std::printf("platform %s, %d runs after a warm-up\n", std::getenv("QT_QPA_PLATFORM"), runs);
  std::printf("run  to splash painted: wall (ms), CPU (ms)  peak memory, every screen built (MB)\n");
  for (int i = 1; i <= runs; ++i) {
    Run run{};
    if (!OneRun(argv[0], run)) return 1;
    std::printf("%3d  %8.1f  %8.1f  %8.1f\n", i, run.splashMs, run.cpuMs, run.peakMb);
    splash.push_back(run.splashMs);
    cpu.push_back(run.cpuMs);
    peak.push_back(run.peakMb);
  }
  auto range = [](const std::vector<double>& v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f to %.1f", *std::min_element(v.begin(), v.end()),
                  *std::max_element(v.begin(), v.end()));
    return std::string(text);
  };
  std::printf("median  wall %.1f ms (%s), CPU %.1f ms (%s), peak %.1f MB (%s)\n", Median(splash),
              range(splash).c_str(), Median(cpu), range(cpu).c_str(), Median(peak), range(peak).c_str());
  return 0;
}
