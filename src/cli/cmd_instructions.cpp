#include "cli/cli.h"
#include "inventory/test_layout.h"

namespace calyxen::cli {

// instructions --language NAME --index K: instruction text K exactly as the test shows it (UTF-8,
// CR LF line ends), for recording the instruction sounds.
int CmdInstructions(Context& ctx, Args args) {
  const std::string language = TakeOption(args, "--language");
  const std::string index = TakeOption(args, "--index");
  ExpectNoMore(args);
  if (language.empty() || index.size() != 1 || index[0] < '0' || index[0] > '4')
    throw UsageError("instructions --language NAME --index K   (K = 0 general, 1..4 section)");
  ctx.out << BuildInstructionTexts(language)[static_cast<std::size_t>(index[0] - '0')];
  return 0;
}

}  // namespace calyxen::cli
