// A crash at any step of a write leaves the old file or the new one, never a mix, and changes no
// other record. Each write runs in a child process that is killed at step 1, then at step 2, and
// so on (before and after every open, write, flush, rename and removal) until it completes; after
// each kill the file is compared with the old and the new bytes, and the next write completes
// and leaves no temporary file behind.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>

#include "client_fixture.h"
#include "report/report.h"
#include "report/report_fixture.h"
#include "store/client_table.h"
#include "store/file_system.h"
#include "store/name_deletion.h"
#include "store/settings.h"
#include "test_support.h"

namespace calyxen {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

int g_killAt = 0;
int g_stepsSeen = 0;
void KillAtStep(std::string_view, const std::string&) {
  if (++g_stepsSeen == g_killAt) ::raise(SIGKILL);
}

struct Write {
  const char* name;
  std::string file;                                // the file written, relative to the folder
  std::function<void(const std::string&)> arrange;  // lays out the old state in the folder
  std::function<void(const std::string&)> write;    // the write under test
  int fewestSteps;                                 // steps the write must pass through at least
};

ClientTable ThreeClients() {
  ClientTable t;
  t.Clients[1] = testing::MakeClient({.ClientName = "ANN"});
  t.Clients[2] = testing::MakeClient({.ClientName = "BO"});
  t.Clients[3] = testing::MakeClient({.ClientName = "CY"});
  t.ClientCount = 3;
  return t;
}

std::string DataFileOf(const ClientTable& t) {
  std::string bytes;
  for (int slot = 1; slot <= t.ClientCount; ++slot) bytes += testing::RecordBytes(t.Clients[static_cast<std::size_t>(slot)]);
  return bytes;
}

// Runs `write` in a child killed at step `killAt` (0: never). True when the child was killed.
bool RunKilledAt(const std::function<void()>& write, int killAt) {
  const pid_t child = ::fork();
  if (child == 0) {
    g_killAt = killAt;
    g_stepsSeen = 0;
    SetWriteStepObserver(KillAtStep);
    try {
      write();
    } catch (...) {
      ::_exit(2);
    }
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return true;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the write failed on its own";
  return false;
}

TEST(CrashConsistency, AKillAtAnyWriteStepLeavesTheOldFileOrTheNewOne) {
  ClientTable changed = ThreeClients();
  changed.Clients[2].Responses = std::string(140, '4');
  ClientTable added = ThreeClients();
  added.Clients[4] = testing::MakeClient({.ClientName = "DI"});
  const RandomSource fixed = [] { return 7u; };  // the same scrambled names in every run
  const auto oldDisk = [](const std::string& dir) { WriteBytes(dir + "/DATA401.CX", DataFileOf(ThreeClients())); };
  const std::vector<Write> writes = {
      {"SaveClient of a changed record", "DATA401.CX", oldDisk,
       [&](const std::string& dir) { SaveClient(changed, 2, dir + "/DATA401.CX"); }, 6},
      {"SaveClient of a new client", "DATA401.CX", oldDisk,
       [&](const std::string& dir) { SaveClient(added, 4, dir + "/DATA401.CX"); }, 6},
      {"name deletion, the whole data file rewritten", "DATA401.CX", oldDisk,
       [&](const std::string& dir) {
         ClientTable table = ThreeClients();
         DeleteNames(table, dir + "/DATA401.CX", LocalFileSystem(), fixed);
       },
       9},
      {"CX.ini", "CX.ini",
       [](const std::string& dir) { WriteBytes(dir + "/CX.ini", "[Path]\r\nFilePath=/media/usb0\r\n[Settings]\r\nNumLock=True\r\n"); },
       [](const std::string& dir) { SaveFilePath(dir + "/CX.ini", "/media/usb1"); }, 9},
      {"REPORT.PRN", "REPORT.PRN",
       [](const std::string& dir) {
         std::filesystem::remove_all(dir);
         testing::CopySite(dir);
         WriteBytes(dir + "/REPORT.PRN", "the report of another client\r\n");
       },
       [](const std::string& dir) { ProduceReport(dir, testing::FixtureClients(), testing::kSeveral); }, 9},
  };
  for (const auto& w : writes) {
    SCOPED_TRACE(w.name);
    // The old bytes, and the new ones from a write that is not interrupted.
    TempDir reference;
    w.arrange(reference.path());
    const std::string before = ReadBytes(reference / w.file);
    w.write(reference.path());
    const std::string after = ReadBytes(reference / w.file);
    ASSERT_NE(before, after);

    int killAt = 1;
    for (;; ++killAt) {
      SCOPED_TRACE("killed at step " + std::to_string(killAt));
      TempDir dir;
      w.arrange(dir.path());
      const bool killed = RunKilledAt([&] { w.write(dir.path()); }, killAt);
      const std::string now = ReadBytes(dir / w.file);
      EXPECT_TRUE(now == before || now == after) << "a mix of " << now.size() << " bytes";
      if (!killed) {
        EXPECT_EQ(now, after);
        break;
      }
      // The next write completes, and a temporary file the crash left is gone with it.
      w.write(dir.path());
      EXPECT_EQ(ReadBytes(dir / w.file), after);
      EXPECT_EQ(LeftoverTemporaryFiles(dir.path()), std::vector<std::string>{});
      if (killAt > 100) break;
    }
    EXPECT_GT(killAt, w.fewestSteps);
  }
}

}  // namespace
}  // namespace calyxen
