#include "app/startup.h"

#include <QApplication>
#include <functional>

#include "app/app_state.h"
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

// Runs one start-up step. A missing or unreadable data disk and a write-protected one offer
// a retry of the step (OK) or the end of the program (Cancel); any other error ends it.
bool RunStep(AppState& state, const std::function<void()>& step) {
  for (;;) {
    try {
      step();
      return true;
    } catch (const FileError& e) {
      std::string text;
      if (IsNotFoundFamily(e.family())) {
        text = DiskNotFoundText();
      } else if (e.family() == ErrorFamily::PermissionDenied) {
        text = DiskWriteProtectedText();
      } else {
        state.messages.Show("", e.numbered(), MsgIcon::None, MsgButtons::Ok);
        return false;
      }
      MouseDefault();
      if (state.messages.Show(kDataDiskErrorTitle, text, MsgIcon::Critical, MsgButtons::OkCancel) != MsgResult::Ok)
        return false;
    } catch (const std::exception& e) {
      state.messages.Show("", e.what(), MsgIcon::None, MsgButtons::Ok);
      return false;
    }
  }
}

}  // namespace

bool Startup(AppState& state, frmMainMenu& menu) {
  MouseBusy();
  state.DatabasePath = SiteFile(state.ProgramDir, kDatabaseFileName);
  // The question database needs no engine set-up of its own; the workgroup entry of CX.ini is
  // still kept current for sites that share the file with other tools.
  if (!RunStep(state, [&] { WriteSystemDB(state.SettingsFile, state.ProgramDir, state.fs); })) return false;
  if (!RunStep(state, [&] { state.SoundPath = GetINISndPath(state.SettingsFile, state.fs); })) return false;

  MouseDefault();
  if (DriveSelect(state, true) != DriveSelectResult::Accepted) return false;

  if (!RunStep(state, [&] {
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
  if (!RunStep(state, [&] { LoadClients(state.Table, state.DataFile, state.fs); })) return false;
  splash.Unload();

  menu.setWindowTitle(QStringLiteral("Calyxen"));
  menu.show();
  if (!menu.isMaximized()) CenterForm(&menu);
  menu.raise();
  menu.activateWindow();
  FillCodeTables(state.Codes);
  menu.Activate();
  menu.SetNumLockFlag(GetNumLockSetting(state.SettingsFile, state.fs));
  state.PrintDOS = GetPrintDOSSetting(state.SettingsFile, state.fs);
  menu.ShowPrintDOS(state.PrintDOS);
  state.RefreshClientList = true;
  menu.SetMenuActive(true);
  SetSectionBounds(state.SectionBounds);
  menu.FocusClientList();
  MouseDefault();
  return true;
}

}  // namespace calyxen
