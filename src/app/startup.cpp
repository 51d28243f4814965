#include "app/startup.h"

#include "app/app_state.h"
#include "app/error_boundary.h"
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

std::optional<MenuStart> Startup(AppState& state) {
  MouseBusy();
  state.DatabasePath = SiteFile(state.ProgramDir, kDatabaseFileName);
  // The question database needs no engine set-up of its own; the workgroup entry of CX.ini is
  // still kept current for sites that share the file with other tools.
  if (!WriteSettingsAtStart(state)) return std::nullopt;
  if (!RunDiskStep(state, [&] { state.SoundPath = GetINISndPath(state.SettingsFile, state.fs); })) return std::nullopt;

  MouseDefault();
  if (state.navigator->DriveSelect(true, nullptr) != DriveSelectResult::Accepted) return std::nullopt;

  if (!RunDiskStep(state, [&] {
        const std::string field = ReadFirstField(state.Location.RunFile, state.fs);
        state.Location.LogoVariant = field.empty() ? ' ' : field.front();
      }))
    return std::nullopt;

  // The clients are loaded again while the splash stands, once its reveal has finished.
  if (!state.navigator->Splash(
          [&] { return RunDiskStep(state, [&] { LoadClients(state.Table, state.Location.DataFile, state.fs); }); }))
    return std::nullopt;

  MenuStart start;
  if (!RunDiskStep(state, [&] {
        start.NumLock = GetNumLockSetting(state.SettingsFile, state.fs);
        state.PrintDOS = GetPrintDOSSetting(state.SettingsFile, state.fs);
      }))
    return std::nullopt;
  SetSectionBounds(state.SectionBounds);
  MouseDefault();
  return start;
}

}  // namespace calyxen
