#include <termios.h>
#include <unistd.h>

#include <iostream>
#include <string>

#include "cli/cli.h"
#include "store/access_code.h"

namespace calyxen::cli {
namespace {

// One line from standard input; on a terminal the typing is not echoed, so the code does not
// stay on the screen.
bool ReadSecretLine(const std::string& prompt, std::ostream& err, std::string& line) {
  const bool terminal = ::isatty(STDIN_FILENO) != 0;
  termios saved{};
  if (terminal) {
    err << prompt << std::flush;
    ::tcgetattr(STDIN_FILENO, &saved);
    termios quiet = saved;
    quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  }
  const bool ok = static_cast<bool>(std::getline(std::cin, line));
  if (terminal) {
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    err << "\n";
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return ok;
}

}  // namespace

// set-access-code: asks for the new access code twice and stores its salted hash in CX.ini.
// Reads two lines when standard input is not a terminal, so an installer can set it.
int CmdSetAccessCode(Context& ctx, Args args) {
  ExpectNoMore(args);
  std::string first, second;
  if (!ReadSecretLine("New access code (1 to 8 characters): ", ctx.err, first) ||
      !ReadSecretLine("Type it again: ", ctx.err, second)) {
    ctx.err << "calyxen-cli: set-access-code: the code must be typed twice; the access code is unchanged\n";
    return 1;
  }
  if (first != second) {
    ctx.err << "calyxen-cli: set-access-code: the two entries differ; the access code is unchanged\n";
    return 1;
  }
  if (const std::string problem = AccessCodeProblem(first); !problem.empty()) {
    ctx.err << "calyxen-cli: set-access-code: " << problem << "; the access code is unchanged\n";
    return 1;
  }
  SetAccessCode(ctx.SettingsFile(), first);
  ctx.out << "Access code changed in " << ctx.SettingsFile() << " (it is accepted in upper or lower case).\n";
  return 0;
}

}  // namespace calyxen::cli
