#pragma once
// calyxen-cli: the headless tool on the core. Each command is one function in its own file,
// listed in the command table of main.cpp.
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "store/client_table.h"

namespace calyxen::cli {

struct Context {
  std::string programDir;   // found by FindProgramFolder
  std::string dataDirOption;  // --data-dir as given, empty when absent
  std::ostream& out;
  std::ostream& err;

  // The data location: --data-dir, else [Path] FilePath of CX.ini.
  std::string DataDir() const;
  std::string SettingsFile() const;
  // DATA401.CX of the data location.
  std::string DataFile() const;
};

using Args = std::vector<std::string>;

// Wrong usage: exit status 2 with the message and the usage line.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Takes the value of `--name VALUE` out of args; empty when absent. Throws UsageError when the
// option has no value.
std::string TakeOption(Args& args, const std::string& name);
// Takes a `--flag` out of args.
bool TakeFlag(Args& args, const std::string& name);
// Throws UsageError when anything is left in args.
void ExpectNoMore(const Args& args);
// A client slot 1..ClientCount given as text; throws UsageError when it is not a number.
int ParseSlot(const std::string& text);

// Takes the SLOT argument (the first one left) out of args; UsageError when missing.
int TakeSlot(Args& args, const std::string& command);
// The data location's client table, read without writing, holding a client in `slot`;
// throws std::runtime_error naming the data file otherwise. A data file that is not a whole
// number of records is said on standard error.
ClientTable ReadTableWithSlot(const Context& ctx, int slot);
// Reads the data location's clients without writing (ReadClients), saying on standard error
// when the data file is not a whole number of records.
ClientTable ReadTable(const Context& ctx);

// A command that writes what a program working on the data location also writes (REPORT.PRN)
// is refused while another program holds that location: throws std::runtime_error with
// InUseText. Reads the lock only, so a read-only location still works.
void RefuseWhileInUse(const Context& ctx);

// Refuses (std::runtime_error) an output file that is one the program itself reads: the client
// data file, a marker file of the data location, or a site file of the program folder. An
// export written over one of them would lose it.
void RefuseProgramsOwnFile(const Context& ctx, const std::string& output);

// JSON string literal of UTF-8 text.
std::string JsonString(const std::string& utf8);

int CmdList(Context& ctx, Args args);
int CmdCheckSite(Context& ctx, Args args);
int CmdReport(Context& ctx, Args args);
int CmdScore(Context& ctx, Args args);
int CmdSettings(Context& ctx, Args args);
int CmdQuestions(Context& ctx, Args args);
int CmdInstructions(Context& ctx, Args args);
int CmdSetAccessCode(Context& ctx, Args args);
int CmdVerifyLog(Context& ctx, Args args);
int CmdExport(Context& ctx, Args args);
int CmdQuestionnaire(Context& ctx, Args args);

}  // namespace calyxen::cli
