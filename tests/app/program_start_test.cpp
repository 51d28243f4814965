// The built program started where no window can be shown.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "cli_runner.h"
#include "test_support.h"

namespace calyxen {
namespace {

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
    const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + std::string(c.display) +
                            " XDG_RUNTIME_DIR=" + testing::ShellQuote(scratch.path()) +
                            " " CALYXEN_BUILD_DIR "/calyxen >" + testing::ShellQuote(scratch / "out") + " 2>" +
                            testing::ShellQuote(scratch / "err");
    const int raw = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(raw)) << c.display << ": ended by signal " << WTERMSIG(raw);
    EXPECT_EQ(WEXITSTATUS(raw), 1) << c.display;
    EXPECT_EQ(testing::ReadBytes(scratch / "err"), c.says);
    EXPECT_EQ(testing::ReadBytes(scratch / "out"), "");
  }
}

}  // namespace
}  // namespace calyxen
