#include "cli/cli.h"
#include "inventory/database.h"
#include "inventory/questions.h"
#include "store/file_system.h"
#include "store/site_files.h"

namespace calyxen::cli {
namespace {

const char* const kQuestionsUsage =
    "questions export --language NAME [--output FILE] | questions import --language NAME FILE";

int Export(Context& ctx, Args args) {
  const std::string language = TakeOption(args, "--language");
  const std::string output = TakeOption(args, "--output");
  ExpectNoMore(args);
  if (language.empty()) throw UsageError(std::string("--language is required: ") + kQuestionsUsage);
  Database db = Database::Open(SiteFile(ctx.programDir, kDatabaseFileName), true);
  const std::string csv = ExportQuestionsCsv(db, language);
  db.Close();
  if (output.empty()) {
    ctx.out << csv;
  } else {
    WriteOutputFile(output, csv);
  }
  return 0;
}

// Every row is checked before the database is touched, so a bad file changes nothing.
int Import(Context& ctx, Args args) {
  const std::string language = TakeOption(args, "--language");
  if (args.size() != 1) throw UsageError(kQuestionsUsage);
  const std::string file = args.front();
  if (language != kEnglish && language != kSpanish)
    throw UsageError("--language must be English or Spanish, the table names the program offers");
  const std::string path = SiteFile(ctx.programDir, kDatabaseFileName);
  const auto problems = ImportQuestionsCsv(path, language, file, LocalFileSystem().ReadFile(file));
  for (const auto& p : problems) ctx.err << FormatSiteProblem(p) << "\n";
  if (!problems.empty()) {
    ctx.err << file << ": not imported; " << problems.size() << " problem(s), the question database is unchanged\n";
    return 1;
  }
  ctx.out << "Imported " << kItemCount << " items from " << file << " into table " << language << " of " << path
          << "\n";
  return 0;
}

}  // namespace

// questions export|import: a language table of CX_32.mdb to and from CSV, so a site edits its
// question texts and sound names in a spreadsheet.
int CmdQuestions(Context& ctx, Args args) {
  if (args.empty()) throw UsageError(kQuestionsUsage);
  const std::string verb = args.front();
  args.erase(args.begin());
  if (verb == "export") return Export(ctx, std::move(args));
  if (verb == "import") return Import(ctx, std::move(args));
  throw UsageError(kQuestionsUsage);
}

}  // namespace calyxen::cli
