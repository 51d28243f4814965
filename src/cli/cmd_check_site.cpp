#include <vector>

#include "cli/cli.h"
#include "inventory/questions.h"
#include "report/report_texts.h"
#include "scoring/scoring.h"
#include "store/site_files.h"

namespace calyxen::cli {

// Prints one "FILE:LINE: problem" line per problem found in the program folder's site files.
int CmdCheckSite(Context& ctx, Args args) {
  ExpectNoMore(args);
  std::vector<SiteProblem> problems;
  // Each part of the site adds its own checks here.
  for (auto& p : CheckQuestionDatabase(ctx.programDir)) problems.push_back(std::move(p));
  for (auto& p : CheckScoringTables(ctx.programDir)) problems.push_back(std::move(p));
  for (auto& p : CheckReportTexts(ctx.programDir)) problems.push_back(std::move(p));
  for (auto& p : CheckLeftoverTemporaryFiles(ctx.programDir)) problems.push_back(std::move(p));
  for (const auto& p : problems) ctx.out << FormatSiteProblem(p) << "\n";
  if (problems.empty()) ctx.out << "Site files in " << ctx.programDir << " are in order.\n";
  return problems.empty() ? 0 : 1;
}

}  // namespace calyxen::cli
