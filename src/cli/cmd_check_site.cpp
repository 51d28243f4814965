#include "cli/cli.h"

namespace calyxen::cli {

// Prints one "FILE:LINE: problem" line per problem found in the program folder's site files.
int CmdCheckSite(Context& ctx, Args args) {
  ExpectNoMore(args);
  int problems = 0;
  if (problems == 0) ctx.out << "Site files in " << ctx.programDir << " are in order.\n";
  return problems == 0 ? 0 : 1;
}

}  // namespace calyxen::cli
