#include <filesystem>
#include <stdexcept>

#include "cli/cli.h"
#include "inventory/database.h"
#include "report/export.h"
#include "report/fhir_export.h"
#include "report/private_file.h"
#include "store/client_table.h"
#include "store/data_location.h"
#include "store/file_error.h"
#include "store/file_system.h"
#include "store/site_files.h"

namespace calyxen::cli {
namespace {

// The answers' words come from the English table, the one the answer sheet keys by.
ItemChoiceTexts EnglishChoices(const Context& ctx) {
  // Only read: no lock is taken that would keep the program from the database meanwhile.
  Database db = Database::Open(SiteFile(ctx.programDir, kDatabaseFileName), false);
  ItemChoiceTexts choices = ReadChoiceTexts(db, kEnglish);
  db.Close();
  return choices;
}

// The pseudonym of the data location. A folder without its RUN file is still told apart from
// others by the file system and folder that hold it.
std::string PseudonymOf(const std::string& dataDir) {
  try {
    return LocationPseudonym(IdentifyLocation(dataDir));
  } catch (const FileError&) {
    return LocationPseudonym({LocalFileSystem().VolumeOf(dataDir)});
  }
}

bool IsSiteFileName(const std::filesystem::path& p) {
  std::string ext = p.extension().string();
  for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return ext == ".txt" || ext == ".ini" || ext == ".mdb" || ext == ".prn" || ext == ".cx";
}

}  // namespace

void RefuseProgramsOwnFile(const Context& ctx, const std::string& output) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (output.empty() || !fs::exists(output, ec)) return;
  const fs::path target = fs::absolute(output, ec);
  bool own = IsSiteFileName(target) && fs::equivalent(target.parent_path(), ctx.programDir, ec);
  std::string dataDir;
  try {
    dataDir = ctx.DataDir();
  } catch (const std::runtime_error&) {
    // No data location is known (a command that needs none): no data file can be hit.
  }
  if (!dataDir.empty())
    for (std::string_view name : {kDataFileName, std::string_view("RUN"), std::string_view("TID")})
      own = own || fs::equivalent(target, SiteFile(dataDir, name), ec);
  if (own)
    throw std::runtime_error(output + ": a file the program itself reads (client data, a marker or a site file); "
                             "name another file to write to");
}

namespace {

void Emit(Context& ctx, const std::string& output, const std::string& bytes) {
  if (output.empty()) {
    ctx.out << bytes;
  } else {
    WritePrivateFile(output, bytes);
  }
}

}  // namespace

// export: every client of the data location with its scores and answers, de-identified unless
// names are asked for. The data location is only read.
int CmdExport(Context& ctx, Args args) {
  const std::string format = TakeOption(args, "--format");
  const bool withNames = TakeFlag(args, "--with-names");
  const bool labels = TakeFlag(args, "--labels");
  const std::string output = TakeOption(args, "--output");
  ExpectNoMore(args);
  RefuseProgramsOwnFile(ctx, output);
  if (!format.empty() && format != "csv" && format != "json" && format != "fhir")
    throw UsageError("--format must be csv, json or fhir, not '" + format + "'");
  const bool fhir = format == "fhir";
  if (fhir && labels) throw UsageError("--labels is for csv and json; FHIR carries codes and their words");

  ClientTable table;
  ReadClients(table, ctx.DataFile());
  std::vector<ScoredClient> clients;
  if (table.ClientCount > 0)
    clients = ScoreClients(table, LoadScoringTables(SiteFile(ctx.programDir, kScoringTablesFileName)));
  const ExportOptions options{withNames, labels};
  std::optional<ItemChoiceTexts> choices;
  if ((labels || fhir) && !clients.empty()) choices = EnglishChoices(ctx);

  if (fhir) {
    Emit(ctx, output, FhirBundle(clients, PseudonymOf(ctx.DataDir()), choices ? *choices : ItemChoiceTexts{}, withNames));
  } else if (format == "json") {
    Emit(ctx, output, ExportJson(clients, options, choices ? &*choices : nullptr));
  } else {
    Emit(ctx, output, ExportCsv(clients, options, choices ? &*choices : nullptr));
  }
  if (!output.empty())
    ctx.out << clients.size() << (clients.size() == 1 ? " client" : " clients") << " exported to " << output
            << (withNames ? " (with names)" : "") << "\n";
  return 0;
}

// questionnaire --fhir: the FHIR Questionnaire of one language table, the one the exported
// responses answer.
int CmdQuestionnaire(Context& ctx, Args args) {
  const bool fhir = TakeFlag(args, "--fhir");
  const std::string language = TakeOption(args, "--language");
  const std::string output = TakeOption(args, "--output");
  ExpectNoMore(args);
  if (!fhir || language.empty())
    throw UsageError("questionnaire --fhir --language NAME [--output FILE]");
  RefuseProgramsOwnFile(ctx, output);
  Database db = Database::Open(SiteFile(ctx.programDir, kDatabaseFileName), false);
  const std::vector<QuestionRow> rows = ReadQuestionRows(db, language);
  db.Close();
  const std::string questionnaire = FhirQuestionnaire(rows, language);
  // The questions are no client's: the file is written as any other output.
  if (output.empty()) {
    ctx.out << questionnaire;
  } else {
    WriteOutputFile(output, questionnaire);
  }
  return 0;
}

}  // namespace calyxen::cli
