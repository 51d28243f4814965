#include <filesystem>
#include <vector>

#include "cli/cli.h"
#include "inventory/questions.h"
#include "report/report_texts.h"
#include "scoring/scoring.h"
#include "store/file_error.h"
#include "store/leftovers.h"
#include "store/settings.h"
#include "store/site_files.h"

namespace calyxen::cli {
namespace {

// The data location whose leftovers are listed too: --data-dir, else the one CX.ini remembers,
// when it is there now; none otherwise (the site check does not need one).
std::string LeftoversDataDir(const Context& ctx) {
  try {
    const std::string dir = ctx.DataDir();
    std::error_code ec;
    return std::filesystem::is_directory(dir, ec) ? dir : std::string();
  } catch (const std::exception&) {
    return {};
  }
}

// CX.ini that is not text is refused by everything that reads it.
std::vector<SiteProblem> CheckSettingsFile(const Context& ctx) {
  const std::string ini = ctx.SettingsFile();
  try {
    if (LocalFileSystem().Exists(ini)) CheckSettingsText(ini, LocalFileSystem().ReadFile(ini));
  } catch (const SettingsFileError& e) {
    std::string what = e.what();
    if (what.starts_with(ini + ": ")) what.erase(0, ini.size() + 2);
    return {{std::filesystem::path(ini).filename().string(), 0, what}};
  } catch (const FileError& e) {
    return {UnreadableSiteFile(e)};
  }
  return {};
}

}  // namespace

// Prints one "FILE:LINE: problem" line per problem found in the program folder's site files, and
// one per file that a write which did not finish left in the program folder, the data location
// or a folder reports were saved to as PDF.
int CmdCheckSite(Context& ctx, Args args) {
  ExpectNoMore(args);
  std::vector<SiteProblem> problems;
  // Each part of the site adds its own checks here.
  for (auto& p : CheckSettingsFile(ctx)) problems.push_back(std::move(p));
  for (auto& p : CheckQuestionDatabase(ctx.programDir)) problems.push_back(std::move(p));
  for (auto& p : CheckScoringTables(ctx.programDir)) problems.push_back(std::move(p));
  for (auto& p : CheckReportTexts(ctx.programDir)) problems.push_back(std::move(p));
  for (auto& p : LeftoverProblems(ctx.programDir, FindLeftovers(ctx.programDir, LeftoversDataDir(ctx))))
    problems.push_back(std::move(p));
  for (const auto& p : problems) ctx.out << FormatSiteProblem(p) << "\n";
  if (problems.empty()) ctx.out << "Site files in " << ctx.programDir << " are in order.\n";
  return problems.empty() ? 0 : 1;
}

}  // namespace calyxen::cli
