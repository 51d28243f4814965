// calyxen: the assessment office's desktop program.
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/app_state.h"
#include "app/qt_services.h"
#include "app/screen_conventions.h"
#include "app/single_instance.h"
#include "app/startup.h"
#include "calyxen_version.h"
#include "store/program_folder.h"
#include "store/site_files.h"

namespace {

constexpr const char* kUsage =
    "usage: calyxen [--program-dir DIR]\n"
    "       calyxen --help | --version\n"
    "\n"
    "The assessment office's screening test program; it needs a desktop session.\n"
    "calyxen-cli does the same work without a window.\n"
    "\n"
    "  --program-dir DIR  the program folder (the site's files, CX.ini, REPORT.PRN); without it\n"
    "                     $CALYXEN_PROGRAM_DIR, the program's own folder when it holds site files,\n"
    "                     the folder named in /etc/calyxen.conf, or the user's own folder\n"
    "                     ~/.local/share/calyxen, made from the sample site on the first start\n"
    "  --help, -h         prints this and ends\n"
    "  --version          prints the version and ends\n";

// --help and --version are answered before anything else, so they work without a display.
// Returns true when one was answered.
bool AnsweredInformationOption(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return true;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("calyxen %.*s\n", static_cast<int>(calyxen::kVersion.size()), calyxen::kVersion.data());
      return true;
    }
  }
  return false;
}

// --program-dir DIR or --program-dir=DIR; empty when not given.
std::string ProgramDirOption(const QStringList& args) {
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--program-dir") && i + 1 < args.size()) return args[i + 1].toStdString();
    if (args[i].startsWith(QLatin1String("--program-dir="))) return args[i].mid(14).toStdString();
  }
  return {};
}

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// Where windows would go: a desktop session names its display, a test or a kiosk names a Qt
// platform. Without either Qt would abort with a page of plug-in advice.
bool DisplayNamed(int argc, char** argv) {
  if (IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("QT_QPA_PLATFORM")) return true;
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]) == "-platform" || std::string_view(argv[i]).starts_with("-platform=")) return true;
  return false;
}

// While the display is being opened, the platform's messages wait: a display that cannot be
// reached ends the program with one line instead of an abort; otherwise they are passed on.
QtMessageHandler passOn = nullptr;
std::vector<std::pair<QtMsgType, QString>> platformMessages;

void WhileOpeningTheDisplay(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    std::string named;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
      if (IsSet(name)) named += (named.empty() ? "" : ", ") + std::string(name) + "=" + std::getenv(name);
    std::fprintf(stderr, "calyxen: the display cannot be opened (%s); start the program from a desktop session\n",
                 named.empty() ? "as the command line names it" : named.c_str());
    std::_Exit(1);
  }
  if (context.category && std::string_view(context.category).starts_with("qt.qpa")) {
    platformMessages.emplace_back(type, text);
    return;
  }
  passOn(type, context, text);
}

}  // namespace

int main(int argc, char** argv) {
  if (AnsweredInformationOption(argc, argv)) return 0;
  if (!DisplayNamed(argc, argv)) {
    std::fputs("calyxen: no display to show the program on (DISPLAY is not set); start it from a desktop session\n",
               stderr);
    return 1;
  }
  passOn = qInstallMessageHandler(WhileOpeningTheDisplay);
  QApplication app(argc, argv);
  qInstallMessageHandler(passOn);
  for (const auto& [type, text] : platformMessages) passOn(type, QMessageLogContext(), text);
  QApplication::setApplicationName(QStringLiteral("Calyxen"));
  QApplication::setApplicationVersion(QString::fromUtf8(calyxen::kVersion.data(), calyxen::kVersion.size()));
  // Lets the desktop match the window to its menu entry and icon.
  QGuiApplication::setDesktopFileName(QString::fromUtf8(calyxen::kAppId.data(), calyxen::kAppId.size()));
  // The program ends only through Exit, closing the main menu or a failed start-up.
  QApplication::setQuitOnLastWindowClosed(false);

  calyxen::QtMessages messages;
  calyxen::ProgramFolder folder;
  try {
    folder = calyxen::FindProgramFolder(
        calyxen::ProgramFolderPlacesFor(ProgramDirOption(QApplication::arguments()), argv[0]));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "calyxen: %s\n", e.what());
    messages.Show("Calyxen", e.what(), calyxen::MsgIcon::Critical, calyxen::MsgButtons::Ok);
    return 1;
  }
  const std::string& programDir = folder.dir;

  // A second copy for the same program folder only asks the first to come forward; it touches
  // no file.
  calyxen::SingleInstance instance(QString::fromStdString(programDir));
  if (!instance.BecomePrimary()) {
    if (instance.NotifyPrimary()) return 0;
    std::fprintf(stderr,
                 "Calyxen is already running on the program folder %s, but that copy did not answer "
                 "(it may be on another display or not responding), so this copy ends.\n",
                 programDir.c_str());
    return 1;
  }

  calyxen::ApplyProgramLook();
  // The first start of an installed program made the user's own site folder: say where it is.
  if (!folder.made.empty()) {
    std::fprintf(stderr, "%s\n", folder.made.c_str());
    messages.Show("Calyxen", folder.made, calyxen::MsgIcon::Information, calyxen::MsgButtons::Ok);
  }
  calyxen::SystemClock clock;
  calyxen::QtPrinter printer;
  calyxen::QtSoundPlayer sound;
  calyxen::QtFileChooser files;
  calyxen::AppState state(messages, clock, printer, sound, files);
  state.ProgramDir = programDir;
  if (!QDir(QString::fromStdString(state.ProgramDir)).exists()) {
    messages.Show("Calyxen", "The program folder " + state.ProgramDir + " does not exist.", calyxen::MsgIcon::Critical,
                  calyxen::MsgButtons::Ok);
    return 1;
  }
  state.SettingsFile = calyxen::SiteFile(state.ProgramDir, calyxen::kSettingsFileName);

  state.navigator = calyxen::ProgramNavigator(state);
  QObject::connect(&instance, &calyxen::SingleInstance::restoreRequested, &app,
                   [] { calyxen::RestoreProgramWindow(); });
  const std::optional<calyxen::MenuStart> start = calyxen::Startup(state);
  if (!start) return 0;
  state.navigator->MainMenu(*start);  // until the program ends
  return 0;
}
