// calyxen: the assessment office's desktop program.
#include <QApplication>
#include <cstdio>
#include <QDir>
#include <QMessageBox>

#include "app/app_state.h"
#include "app/frmMainMenu.h"
#include "app/qt_services.h"
#include "app/screen_conventions.h"
#include "app/single_instance.h"
#include "app/startup.h"
#include "store/site_files.h"

namespace {

// --program-dir DIR or --program-dir=DIR; empty when not given.
std::string ProgramDirOption(const QStringList& args) {
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--program-dir") && i + 1 < args.size()) return args[i + 1].toStdString();
    if (args[i].startsWith(QLatin1String("--program-dir="))) return args[i].mid(14).toStdString();
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Calyxen"));
  // The program ends only through Exit, closing the main menu or a failed start-up.
  QApplication::setQuitOnLastWindowClosed(false);

  const std::string programDir = calyxen::ResolveProgramDir(ProgramDirOption(QApplication::arguments()), argv[0]);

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
  calyxen::QtMessages messages;
  calyxen::SystemClock clock;
  calyxen::QtPrinter printer;
  calyxen::QtSoundPlayer sound;
  calyxen::QtFileChooser files;
  calyxen::AppState state(messages, clock, printer, sound, files);
  state.instance = &instance;
  state.ProgramDir = programDir;
  if (!QDir(QString::fromStdString(state.ProgramDir)).exists()) {
    messages.Show("Calyxen", "The program folder " + state.ProgramDir + " does not exist.", calyxen::MsgIcon::Critical,
                  calyxen::MsgButtons::Ok);
    return 1;
  }
  state.SettingsFile = calyxen::SiteFile(state.ProgramDir, calyxen::kSettingsFileName);

  calyxen::frmMainMenu menu(state);
  QObject::connect(&instance, &calyxen::SingleInstance::restoreRequested, &menu,
                   &calyxen::frmMainMenu::RestoreFromOtherCopy);
  QObject::connect(&menu, &calyxen::frmMainMenu::programEnded, &app, &QCoreApplication::quit, Qt::QueuedConnection);
  if (!calyxen::Startup(state, menu)) return 0;
  return QApplication::exec();
}
