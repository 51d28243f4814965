/*
 * Each run gets its own scratch folder: the given stdin text, even when empty, is fed from a file,
 * and stdout and stderr are redirected to files read back afterwards.
 */
#pragma once
// Runs the built calyxen-cli as a user would and captures what it prints.
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "test_support.h"

namespace calyxen::testing {

struct CliResult {
  int status = -1;
  std::string out;
  std::string err;
};

// Each quote becomes '\'' (close, escaped quote, reopen), so it's becomes 'it'\''s'.
inline std::string ShellQuote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += (c == '\'') ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

inline CliResult RunCli(const std::string& args, const std::string& stdinText = {}) {
  TempDir scratch;
  WriteBytes(scratch / "in", stdinText);
  const std::string cmd = std::string(CALYXEN_BUILD_DIR) + "/calyxen-cli " + args + " <" +
                          ShellQuote(scratch / "in") + " >" + ShellQuote(scratch / "out") + " 2>" +
                          ShellQuote(scratch / "err");
  // std::system runs the command through the shell, so args are parsed as shell words.
  const int raw = std::system(cmd.c_str());
  CliResult r;
  // A run ended by a signal rather than an exit keeps the status at -1.
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = ReadBytes(scratch / "out");
  r.err = ReadBytes(scratch / "err");
  return r;
}

}  // namespace calyxen::testing
