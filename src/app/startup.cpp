#include "app/startup.h"

#include <QApplication>

#include "app/app_state.h"
#include "app/error_boundary.h"
#include "app/frmAbout.h"
#include "app/frmDriveSelect.h"
#include "app/frmMainMenu.h"
#include "app/screen_conventions.h"
#include "store/data_location.h"
#include "store/settings.h"
#include "store/site_files.h"

namespace calyxen {

bool Startup(AppState& state, frmMainMenu& menu) {
  MouseBusy();
  state.DatabasePath = SiteFile(state.ProgramDir, kDatabaseFileName);
  // The question database needs no engine set-up of its own; the workgroup entry of CX.ini is
  // still kept current for sites that share the file with other tools.
  if (!RunDiskStep(state, [&] { WriteSystemDB(state.SettingsFile, state.ProgramDir, state.fs); })) return false;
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
