// The built program started where no window can be shown.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "calyxen_version.h"
#include "cli_runner.h"
#include "test_support.h"

namespace calyxen {
namespace {

struct Ran {
  int status;
  std::string out, err;
};

// Runs the built program where no display is named, with `env` added to its environment.
Ran RunWithoutDisplay(const testing::TempDir& scratch, const std::string& env, const std::string& args) {
  const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + env +
                          " XDG_RUNTIME_DIR=" + testing::ShellQuote(scratch.path()) + " " CALYXEN_BUILD_DIR
                          "/calyxen " + args + " >" + testing::ShellQuote(scratch / "out") + " 2>" +
                          testing::ShellQuote(scratch / "err");
  const int raw = std::system(cmd.c_str());
  EXPECT_TRUE(WIFEXITED(raw)) << args << ": ended by signal " << WTERMSIG(raw);
  return {WEXITSTATUS(raw), testing::ReadBytes(scratch / "out"), testing::ReadBytes(scratch / "err")};
}

TEST(ProgramStart, WithoutADisplayItSaysSoInOneLineAndExitsOne) {
  const struct {
    const char* display;  // environment given to the program
    const char* says;
  } cases[] = {
      {"", "calyxen: no display to show the program on (DISPLAY is not set); start it from a desktop session\n"},
      {"DISPLAY=:4711",
       "calyxen: the display cannot be opened (DISPLAY=:4711); start the program from a desktop "
       "session\n"},
  };
  for (const auto& c : cases) {
    testing::TempDir scratch;
    const Ran r = RunWithoutDisplay(scratch, c.display, "");
    EXPECT_EQ(r.status, 1) << c.display;
    EXPECT_EQ(r.err, c.says);
    EXPECT_EQ(r.out, "");
  }
}

// Answered before the display is looked for, so they work on any terminal; a program folder that
// does not exist is not looked at either.
TEST(ProgramStart, VersionAndHelpAnswerWithoutADisplay) {
  testing::TempDir scratch;
  Ran r = RunWithoutDisplay(scratch, "", "--version");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "calyxen " + std::string(kVersion) + "\n");
  EXPECT_EQ(r.err, "");
  for (const char* help : {"--help", "--program-dir /nonexistent -h"}) {
    r = RunWithoutDisplay(scratch, "", help);
    EXPECT_EQ(r.status, 0) << help;
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "usage: calyxen [--program-dir DIR]") << help;
    EXPECT_NE(r.out.find("  --version "), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "") << help;
  }
}

}  // namespace
}  // namespace calyxen
