// A crash at any step of a write leaves the old file or the new one, never a mix, and changes no
// other record. Each write runs in a child process that is killed at step 1, then at step 2, and
// so on (before and after every open, write, flush, close, rename and removal) until it
// completes; after each kill the file is compared with the old and the new bytes, and the next
// write completes and leaves no temporary file behind.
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
#include "stand_in_media.h"
#include "store/client_table.h"
#include "store/file_system.h"
#include "store/name_deletion.h"
#include "store/data_location.h"
#include "store/settings.h"
#include "store/verify_log.h"
#include "test_support.h"

namespace calyxen {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

struct Write {
  const char* name;
  std::string file;                                             // the file written, relative to the folder
  std::function<void(const std::string&)> arrange;               // lays out the old state in the folder
  std::function<void(const std::string&, FileSystem&)> write;     // the write under test
  int fewestSteps;                                              // steps the write must pass through at least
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

// Runs `write` in a child killed at step `killAt` of its system calls (0: never). True when the
// child was killed.
bool RunKilledAt(const std::function<void(FileSystem&)>& write, int killAt) {
  const pid_t child = ::fork();
  if (child == 0) {
    int seen = 0;
    testing::SteppedFileSystem killing([&](std::string_view, const std::string&) {
      if (++seen == killAt) ::raise(SIGKILL);
    });
    try {
      write(killing);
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
       [&](const std::string& dir, FileSystem& fs) { SaveClient(changed, 2, dir + "/DATA401.CX", fs); }, 6},
      {"SaveClient of a new client", "DATA401.CX", oldDisk,
       [&](const std::string& dir, FileSystem& fs) { SaveClient(added, 4, dir + "/DATA401.CX", fs); }, 6},
      {"name deletion, the whole data file rewritten", "DATA401.CX", oldDisk,
       [&](const std::string& dir, FileSystem& fs) {
         ClientTable table = ThreeClients();
         DeleteNames(table, dir + "/DATA401.CX", fs, fixed);
       },
       9},
      {"CX.ini", "CX.ini",
       [](const std::string& dir) { WriteBytes(dir + "/CX.ini", "[Path]\r\nFilePath=/media/usb0\r\n[Settings]\r\nNumLock=True\r\n"); },
       [](const std::string& dir, FileSystem& fs) { SaveFilePath(dir + "/CX.ini", "/media/usb1", fs); }, 9},
      {"REPORT.PRN", "REPORT.PRN",
       [](const std::string& dir) {
         std::filesystem::remove_all(dir);
         testing::CopySite(dir);
         WriteBytes(dir + "/REPORT.PRN", "the report of another client\r\n");
       },
       [](const std::string& dir, FileSystem& fs) { ProduceReport(dir, testing::FixtureClients(), testing::kSeveral, fs); },
       9},
  };
  for (const auto& w : writes) {
    SCOPED_TRACE(w.name);
    // The old bytes, and the new ones from a write that is not interrupted.
    TempDir reference;
    w.arrange(reference.path());
    const std::string before = ReadBytes(reference / w.file);
    w.write(reference.path(), LocalFileSystem());
    const std::string after = ReadBytes(reference / w.file);
    ASSERT_NE(before, after);

    int killAt = 1;
    for (;; ++killAt) {
      SCOPED_TRACE("killed at step " + std::to_string(killAt));
      TempDir dir;
      w.arrange(dir.path());
      const bool killed = RunKilledAt([&](FileSystem& fs) { w.write(dir.path(), fs); }, killAt);
      const std::string now = ReadBytes(dir / w.file);
      EXPECT_TRUE(now == before || now == after) << "a mix of " << now.size() << " bytes";
      if (!killed) {
        EXPECT_EQ(now, after);
        break;
      }
      // The next write completes, and a temporary file the crash left is gone with it.
      w.write(dir.path(), LocalFileSystem());
      EXPECT_EQ(ReadBytes(dir / w.file), after);
      EXPECT_EQ(testing::TemporaryFilesIn(dir.path()), std::vector<std::string>{});
      if (killAt > 100) break;
    }
    EXPECT_GT(killAt, w.fewestSteps);
  }
}

// A verification killed at any step: a record that holds the corrections always has its line in
// the log; the line says "saved" only once the record holds them.
TEST(CrashConsistency, AVerificationKilledAtAnyStepNeverLeavesACorrectionUnlogged) {
  const std::string corrected = "2" + std::string(139, '1');
  const VerifyLogEntry entry{std::chrono::local_days{std::chrono::year{2024} / 5 / 6}, 2, "03/04/2024", {{1, '1', '2'}}};
  const std::string line = VerifyLogLine(entry, kVerifyBegun);
  int killAt = 1;
  for (;; ++killAt) {
    SCOPED_TRACE("killed at step " + std::to_string(killAt));
    TempDir dir;
    WriteBytes(dir / "RUN", "a\r\n");
    WriteBytes(dir / "TID", "CX\r\n");
    WriteBytes(dir / "DATA401.CX", DataFileOf(ThreeClients()));
    const bool killed = RunKilledAt(
        [&](FileSystem& fs) {
          DataLocation location;
          ClientTable table;
          SetDataLocation(location, table, dir.path(), {}, fs);
          table.Clients[2].Responses = corrected;
          if (!VerificationSave(entry).Attempt(location, table, fs).saved()) ::_exit(2);
        },
        killAt);
    const std::string record = ReadBytes(dir / "DATA401.CX").substr(kRecordSize + 52, 140);
    const std::string log = ReadBytes(dir / "VERIFY.LOG");
    EXPECT_TRUE(record == corrected || record == std::string(140, '1'));
    if (record == corrected) {
      EXPECT_TRUE(log == line || log == VerifyLogLine(entry, kVerifySaved)) << log;
    }
    if (log == VerifyLogLine(entry, kVerifySaved)) {
      EXPECT_EQ(record, corrected);
    }
    if (!killed) {
      EXPECT_EQ(log, VerifyLogLine(entry, kVerifySaved));
      break;
    }
    if (killAt > 200) break;
  }
  EXPECT_GT(killAt, 10);
}

}  // namespace
}  // namespace calyxen
