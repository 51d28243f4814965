#include <filesystem>
#include <stdexcept>

#include "cli/cli.h"
#include "store/file_system.h"
#include "store/verify_log.h"

namespace calyxen::cli {

int CmdVerifyLog(Context& ctx, Args args) {
  ExpectNoMore(args);
  const std::string dir = ctx.DataDir();
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) throw std::runtime_error(dir + ": no such data location");
  const std::string path = VerifyLogPath(dir);
  if (!LocalFileSystem().Exists(path)) {
    ctx.out << "No verification recorded on " << dir << "\n";
    return 0;
  }
  // Lines end in CR LF on the disk; a terminal wants LF.
  for (char c : LocalFileSystem().ReadFile(path))
    if (c != '\r') ctx.out << c;
  return 0;
}

}  // namespace calyxen::cli
