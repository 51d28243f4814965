#include <stdexcept>

#include "cli/cli.h"
#include "store/file_error.h"
#include "store/file_system.h"
#include "store/settings.h"

namespace calyxen::cli {

// settings get SECTION KEY | settings set SECTION KEY VALUE: one key of CX.ini, so scripts and
// installers change a setting without editing the file by hand. A key that is not there fails,
// so a script can tell it from an empty value.
int CmdSettings(Context& ctx, Args args) {
  if (args.size() == 3 && args[0] == "get") {
    const std::string ini = ctx.SettingsFile();
    if (!LocalFileSystem().Exists(ini)) throw FileError(ErrorFamily::FileNotFound, ini);
    const auto value = FindProfileString(ini, args[1], args[2]);
    if (!value) throw std::runtime_error(ini + ": no key " + args[2] + " in section [" + args[1] + "]");
    ctx.out << *value << "\n";
    return 0;
  }
  if (args.size() == 4 && args[0] == "set") {
    WriteProfileString(ctx.SettingsFile(), args[1], args[2], args[3]);
    return 0;
  }
  throw UsageError("settings get SECTION KEY | settings set SECTION KEY VALUE");
}

}  // namespace calyxen::cli
