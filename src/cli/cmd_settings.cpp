#include "cli/cli.h"
#include "store/settings.h"

namespace calyxen::cli {

// settings get SECTION KEY | settings set SECTION KEY VALUE: one key of CX.ini, so scripts and
// installers change a setting without editing the file by hand.
int CmdSettings(Context& ctx, Args args) {
  if (args.size() == 3 && args[0] == "get") {
    ctx.out << GetProfileString(ctx.SettingsFile(), args[1], args[2], "", 4096) << "\n";
    return 0;
  }
  if (args.size() == 4 && args[0] == "set") {
    WriteProfileString(ctx.SettingsFile(), args[1], args[2], args[3]);
    return 0;
  }
  throw UsageError("settings get SECTION KEY | settings set SECTION KEY VALUE");
}

}  // namespace calyxen::cli
