#include "app/startup.h"

#include <QApplication>

#include "app/app_state.h"
#include "app/error_boundary.h"
#include "app/frmAbout.h"
#include "app/frmDriveSelect.h"
#include "app/frmMainMenu.h"
#include "app/screen_conventions.h"
#include "store/data_location.h"
#include "store/file_error.h"
#include "store/settings.h"
#include "store/site_files.h"

namespace calyxen {
namespace {

// CX.ini lives in the program folder, not on the data disk: a folder the user may not write to
// is said to be that, with what to do, and never blamed on the data disk.
bool WriteSettingsAtStart(AppState& state) {
  for (;;) {
    try {
      WriteSystemDB(state.SettingsFile, state.ProgramDir, state.fs);
      return true;
    } catch (const FileError& e) {
      MouseDefault();
      if (state.messages.Show(kSettingsFileErrorTitle, SettingsNotWritableText(state.ProgramDir, e), MsgIcon::Critical,
                              MsgButtons::OkCancel) != MsgResult::Ok)
        return false;
    }
  }
}

}  // namespace

std::string SettingsNotWritableText(const std::string& programDir, const FileError& error) {
  return JoinLines({"Calyxen cannot write its settings file CX.ini in the program folder", programDir, "",
                    ErrorText(error), "",
                    "Make that folder writable for this user, or start Calyxen with --program-dir naming a program "
                    "folder this user may write to.  Click OK to try again or Cancel to end the program."});
}

bool Startup(AppState& state, frmMainMenu& menu) {
  MouseBusy();
  state.DatabasePath = SiteFile(state.ProgramDir, kDatabaseFileName);
  // The question database needs no engine set-up of its own; the workgroup entry of CX.ini is
  // still kept current for sites that share the file with other tools.
  if (!WriteSettingsAtStart(state)) return false;
  if (!RunDiskStep(state, [&] { state.SoundPath = GetINISndPath(state.SettingsFile, state.fs); })) return false;

  MouseDefault();
  if (DriveSelect(state, true) != DriveSelectResult::Accepted) return false;

  if (!RunDiskStep(state, [&] {
        const std::string field = ReadFirstField(state.RunFile, state.fs);
        state.LogoVariant = field.empty() ? ' ' : field.front();
      }))
    return false;
  menu.SetLogo(state.LogoVariant);
  state.RefreshClientList = true;

  frmAbout splash(state);
  splash.Splash = true;
  splash.show();
  while (!splash.FadeDone()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  if (!RunDiskStep(state, [&] { LoadClients(state.Table, state.DataFile, state.fs); })) return false;
  splash.Unload();

  menu.setWindowTitle(QStringLiteral("Calyxen"));
  FitToScreen(&menu);
  menu.show();
  if (!menu.isMaximized()) CenterForm(&menu);
  menu.raise();
  menu.activateWindow();
  FillCodeTables(state.Codes);
  menu.Activate();
  bool numLock = true;
  if (!RunDiskStep(state, [&] {
        numLock = GetNumLockSetting(state.SettingsFile, state.fs);
        state.PrintDOS = GetPrintDOSSetting(state.SettingsFile, state.fs);
      }))
    return false;
  menu.SetNumLockFlag(numLock);
  menu.ShowPrintDOS(state.PrintDOS);
  state.RefreshClientList = true;
  menu.SetMenuActive(true);
  SetSectionBounds(state.SectionBounds);
  menu.FocusClientList();
  MouseDefault();
  return true;
}

}  // namespace calyxen
