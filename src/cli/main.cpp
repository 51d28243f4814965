/*
 * Entry point of calyxen-cli. It strips the global flags and options, finds the program folder,
 * builds the Context each command receives, and hands the first remaining argument to the matching
 * entry of kCommands. The argument helpers the commands share remove what they take from Args, so
 * a command takes what it knows and ExpectNoMore rejects the rest. Exceptions become the exit
 * status: UsageError gives 2 with the usage text, and any other std::exception gives 1.
 */
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>

#include "calyxen_version.h"
#include "cli/cli.h"
#include "report/json_text.h"
#include "store/data_location.h"
#include "store/file_error.h"
#include "store/location_lock.h"
#include "store/program_folder.h"
#include "store/settings.h"
#include "store/site_files.h"

namespace calyxen::cli {
namespace {

// One row of the command table: the name matched against the command argument, the help line, and
// the function called with the context and the remaining arguments.
struct Command {
  const char* name;
  const char* usage;
  int (*run)(Context&, Args);
};

const Command kCommands[] = {
    {"list", "list [--json]                 clients of the data location", CmdList},
    {"score", "score SLOT [--json]           scores one client: percentile, raw score and range per scale, and\n"
              "                                whether it was scored (not with too many omitted items)", CmdScore},
    {"report", "report SLOT [--output FILE] [--pdf FILE]  writes REPORT.PRN for one client (and a copy at FILE);\n"
               "                                --pdf: the report as a PDF file, as the report viewer saves it", CmdReport},
    {"check-site", "check-site                    validates every site file of the program folder", CmdCheckSite},
    {"settings", "settings get|set SECTION KEY [VALUE]  reads or writes one key of CX.ini", CmdSettings},
    {"questions", "questions export|import --language NAME [--output FILE | FILE]  a question table to and from CSV", CmdQuestions},
    {"instructions", "instructions --language NAME --index K  prints instruction text K (0..4)", CmdInstructions},
    {"set-access-code", "set-access-code               asks twice for a new access code and stores its hash", CmdSetAccessCode},
    {"verify-log", "verify-log                    the data location's verification log: one line per completed\n"
                   "                                verification, with each item it corrected", CmdVerifyLog},
    {"export", "export [--format csv|json|fhir] [--with-names] [--labels] [--output FILE]\n"
               "                                every client's record fields, scores and answers; de-identified\n"
               "                                (no name, no date of birth) unless --with-names", CmdExport},
    {"questionnaire", "questionnaire --fhir --language NAME [--output FILE]  the FHIR Questionnaire of a language's\n"
                      "                                question table, the one exported responses answer", CmdQuestionnaire},
};

void PrintUsage(std::ostream& os) {
  os << "usage: calyxen-cli [--program-dir DIR] [--data-dir DIR] COMMAND ...\n"
        "       calyxen-cli --help | --version\n\ncommands:\n";
  for (const auto& c : kCommands) os << "  " << c.usage << "\n";
  os << "\nExit status: 0 done, 1 failed, 2 wrong usage.\n";
}

}  // namespace

std::string Context::SettingsFile() const { return SiteFile(programDir, kSettingsFileName); }

std::string Context::DataFile() const { return JoinPath(DataDir(), kDataFileName); }

std::string Context::DataDir() const {
  if (!dataDirOption.empty()) return dataDirOption;
  // The program's own fallback (the first floppy drive) names no folder here: say what is missing.
  const std::string ini = SettingsFile();
  const std::string dir = GetFilePath(ini);
  if (dir.empty() || !FindProfileString(ini, "Path", "FilePath"))
    throw std::runtime_error(ini + ": no data location remembered ([Path] FilePath); give --data-dir DIR");
  return dir;
}

// Takes the first occurrence, either as two arguments ("--output FILE") or as one
// ("--output=FILE"), removes it and returns its value. For example, {"3", "--output", "a.prn"}
// leaves {"3"} and returns "a.prn". An absent option returns an empty string, the same as an empty
// value.
std::string TakeOption(Args& args, const std::string& name) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == name) {
      if (i + 1 >= args.size()) throw UsageError(name + " needs a value");
      std::string value = args[i + 1];
      args.erase(args.begin() + static_cast<std::ptrdiff_t>(i), args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
      return value;
    }
    if (args[i].rfind(name + "=", 0) == 0) {
      std::string value = args[i].substr(name.size() + 1);
      args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
      return value;
    }
  }
  return {};
}

// Only the first occurrence is removed; a repeated flag stays behind for ExpectNoMore to reject.
bool TakeFlag(Args& args, const std::string& name) {
  for (std::size_t i = 0; i < args.size(); ++i)
    if (args[i] == name) {
      args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
      return true;
    }
  return false;
}

void ExpectNoMore(const Args& args) {
  if (!args.empty()) throw UsageError("unexpected argument '" + args.front() + "'");
}

int ParseSlot(const std::string& text) {
  // The four-digit limit keeps std::stoi within int range and rejects signs and spaces: "12" gives
  // 12, while "-1" and "12345" are usage errors. "0" passes here and is refused by the range check
  // in ReadTableWithSlot.
  if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos)
    throw UsageError("SLOT must be a client number, not '" + text + "'");
  return std::stoi(text);
}

int TakeSlot(Args& args, const std::string& command) {
  // The slot is read from the first remaining argument, so a command must take its flags and
  // options before calling this.
  if (args.empty()) throw UsageError(command + " needs a SLOT");
  const int slot = ParseSlot(args.front());
  args.erase(args.begin());
  return slot;
}

ClientTable ReadTable(const Context& ctx) {
  ClientTable table;
  // A problem ReadClients reports as a warning goes to the error stream, and the table is still
  // returned.
  if (const auto warning = ReadClients(table, ctx.DataFile())) ctx.err << "calyxen-cli: warning: " << *warning << "\n";
  return table;
}

ClientTable ReadTableWithSlot(const Context& ctx, int slot) {
  const std::string dataFile = ctx.DataFile();
  ClientTable table = ReadTable(ctx);
  // With 3 clients, slot 4 fails with "clients 1..3"; with an empty file the message says "no
  // clients".
  if (slot < 1 || slot > table.ClientCount)
    throw std::runtime_error(dataFile + ": no client in slot " + std::to_string(slot) + " (the file holds " +
                             (table.ClientCount == 0 ? std::string("no clients")
                                                     : "clients 1.." + std::to_string(table.ClientCount)) +
                             ")");
  return table;
}

void RefuseWhileInUse(const Context& ctx) {
  const std::string dir = ctx.DataDir();
  if (const auto holder = DataLocationHolder(dir)) throw std::runtime_error(InUseText(dir, *holder));
}

std::string JsonString(const std::string& s) { return JsonQuoted(s); }

}  // namespace calyxen::cli

int main(int argc, char** argv) {
  using namespace calyxen::cli;
  Args args(argv + 1, argv + argc);
  try {
    // With no arguments at all, the usage goes to stderr with status 2; an explicit --help or -h
    // prints it to stdout with status 0.
    if (args.empty() || TakeFlag(args, "--help") || TakeFlag(args, "-h")) {
      PrintUsage(args.empty() && argc == 1 ? std::cerr : std::cout);
      return argc == 1 ? 2 : 0;
    }
    if (TakeFlag(args, "--version")) {
      std::cout << "calyxen " << calyxen::kVersion << "\n";
      return 0;
    }
    // These options are searched through the whole line, so they are found even after the command
    // name.
    std::string programDirOption = TakeOption(args, "--program-dir");
    std::string dataDirOption = TakeOption(args, "--data-dir");
    if (args.empty()) throw UsageError("no command given");
    const std::string name = args.front();
    args.erase(args.begin());
    const calyxen::ProgramFolder folder =
        calyxen::FindProgramFolder(calyxen::ProgramFolderPlacesFor(programDirOption, argv[0]));
    if (!folder.made.empty()) std::cerr << folder.made << "\n";
    Context ctx{folder.dir, dataDirOption, std::cout, std::cerr};
    if (std::error_code ec; !std::filesystem::is_directory(ctx.programDir, ec))
      throw std::runtime_error(ctx.programDir + ": program folder not found");
    for (const auto& c : kCommands)
      if (name == c.name) return c.run(ctx, std::move(args));
    throw UsageError("unknown command '" + name + "'");
  } catch (const UsageError& e) {
    std::cerr << "calyxen-cli: " << e.what() << "\n\n";
    PrintUsage(std::cerr);
    return 2;
  } catch (const calyxen::FileError& e) {
    std::cerr << "calyxen-cli: " << e.what() << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "calyxen-cli: " << e.what() << "\n";
    return 1;
  }
}
