// The real file system under hostile conditions: writers at once, confidential modes, files left
// by a crash, and files that are too large or are not files at all.
#include "store/file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "client_fixture.h"
#include "forwarding_file_system.h"
#include "store/client_table.h"
#include "store/file_error.h"
#include "store/settings.h"
#include "store/site_files.h"
#include "test_support.h"

namespace calyxen {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

unsigned ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// The id of a process that has ended: nothing can be writing under it.
pid_t EndedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

// Several programs changing CX.ini at once (settings set, set-access-code, the program saving an
// option) each read, change and replace the whole file; without a lock one undoes another.
TEST(FileSystem, WritersAtOnceKeepEveryKey) {
  TempDir dir;
  const std::string ini = dir / "CX.ini";
  WriteBytes(ini, "[Path]\nFilePath=/media/usb0\n");
  constexpr int kWriters = 4;
  constexpr int kKeys = 25;
  std::vector<pid_t> writers;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int status = 0;
      try {
        for (int k = 0; k < kKeys; ++k)
          WriteProfileString(ini, "Writer" + std::to_string(w), "Key" + std::to_string(k), std::to_string(k));
      } catch (...) {
        status = 1;
      }
      ::_exit(status);
    }
    writers.push_back(child);
  }
  for (const pid_t child : writers) {
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  int missing = 0;
  for (int w = 0; w < kWriters; ++w)
    for (int k = 0; k < kKeys; ++k)
      if (FindProfileString(ini, "Writer" + std::to_string(w), "Key" + std::to_string(k)) != std::to_string(k))
        ++missing;
  EXPECT_EQ(missing, 0);
  EXPECT_EQ(GetFilePath(ini), "/media/usb0");
  EXPECT_TRUE(LeftoverTemporaryFiles(dir.path()).empty());
}

TEST(FileSystem, ALockWaitsForTheHolderAndFollowsAReplacedFile) {
  TempDir dir;
  const std::string ini = dir / "CX.ini";
  auto held = LocalFileSystem().LockExclusive(ini);  // creates the missing file, owner-only
  EXPECT_EQ(ModeOf(ini), 0600u);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Waits for the lock, then reads: the parent's replacement must already be there. The
    // parent's lock came along with the fork; only the parent's copy may keep it.
    held.reset();
    auto lock = LocalFileSystem().LockExclusive(ini);
    const std::string seen = ReadBytes(ini);
    ::_exit(seen == "[A]\nk=1\n" ? 0 : 3);
  }
  ::usleep(100'000);  // the child is now waiting on the old file
  LocalFileSystem().ReplaceFile(ini, "[A]\nk=1\n");
  held.reset();
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// CX.ini holds the access-code hash, REPORT.PRN and its copies the client's name.
TEST(FileSystem, AReplacedFileKeepsItsModeAndOwnerAndANewOneIsPrivate) {
  TempDir dir;
  const std::string file = dir / "REPORT.PRN";
  LocalFileSystem().ReplaceFile(file, "first");
  EXPECT_EQ(ModeOf(file), 0600u);

  for (const unsigned mode : {0600u, 0640u, 0444u}) {
    ASSERT_EQ(::chmod(file.c_str(), mode), 0);
    LocalFileSystem().ReplaceFile(file, "again");
    EXPECT_EQ(ModeOf(file), mode);
    EXPECT_EQ(ReadBytes(file), "again");
  }
  if (::geteuid() == 0) {  // only a privileged writer may give a file away
    ASSERT_EQ(::chown(file.c_str(), 1234, 5678), 0);
    LocalFileSystem().ReplaceFile(file, "owned");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 1234u);
    EXPECT_EQ(st.st_gid, 5678u);
  }
  SaveNumLockSetting(dir / "CX.ini", true);
  EXPECT_EQ(ModeOf(dir / "CX.ini"), 0600u);
  LocalFileSystem().CreateIfMissing(dir / "DATA401.CX");
  EXPECT_EQ(ModeOf(dir / "DATA401.CX"), 0600u);
}

TEST(FileSystem, TemporaryFilesOfAnInterruptedWriteAreRemovedByTheNextWrite) {
  TempDir dir;
  const std::string ini = dir / "CX.ini";
  WriteBytes(ini, "[Path]\nFilePath=/old\n");
  const std::string crashed = "CX.ini.tmp-" + std::to_string(EndedProcess());
  const std::string running = "CX.ini.tmp-" + std::to_string(::getppid());  // its writer may still rename it
  const std::string other = "REPORT.PRN.tmp-" + std::to_string(EndedProcess());
  for (const auto& name : {crashed, running, other}) WriteBytes(dir / name, "[Path]\nFilePath=/half");
  std::vector<std::string> all = {crashed, running, other};
  std::sort(all.begin(), all.end());
  EXPECT_EQ(LeftoverTemporaryFiles(dir.path()), all);

  SaveFilePath(ini, "/new");
  EXPECT_FALSE(std::filesystem::exists(dir / crashed));
  EXPECT_TRUE(std::filesystem::exists(dir / running));
  EXPECT_TRUE(std::filesystem::exists(dir / other));  // another file's, removed when that one is written
  EXPECT_EQ(GetFilePath(ini), "/new");

  const auto problems = CheckLeftoverTemporaryFiles(dir.path());
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(FormatSiteProblem(problems[1]),
            other + ": temporary file left by an interrupted write; the program removes it the next time it writes "
                    "REPORT.PRN, or delete it");
}

std::vector<std::string> g_steps;
void RecordStep(std::string_view step, const std::string&) { g_steps.emplace_back(step); }

// A data file that a power cut could take away again is a client list that disappears.
TEST(FileSystem, ACreatedDataFileIsFlushedWithItsFolder) {
  TempDir dir;
  g_steps.clear();
  SetWriteStepObserver(RecordStep);
  LocalFileSystem().CreateIfMissing(dir / "DATA401.CX");
  const auto created = g_steps;
  g_steps.clear();
  LocalFileSystem().CreateIfMissing(dir / "DATA401.CX");
  const auto existing = g_steps;
  g_steps.clear();
  LocalFileSystem().WriteAt(dir / "NEW.CX", 0, "x");
  SetWriteStepObserver(nullptr);
  EXPECT_EQ(created, (std::vector<std::string>{"created", "flush folder", "folder flushed"}));
  EXPECT_TRUE(existing.empty());
  EXPECT_NE(std::find(g_steps.begin(), g_steps.end(), "flush folder"), g_steps.end());
}

// Reads that could exhaust memory or never end are refused first, naming the file.
TEST(FileSystem, OversizedFilesAndFilesThatAreNotFilesAreRefusedBeforeReading) {
  TempDir dir;
  struct CountingReads : testing::ForwardingFileSystem {
    int reads = 0;
    std::string ReadFile(const std::string& p) override {
      ++reads;
      return real.ReadFile(p);
    }
  } fs;
  const std::string data = dir / "DATA401.CX";
  const struct {
    std::uint64_t length;
    bool accepted;
  } sizes[] = {{51 * 194, true}, {51 * 194 + 96, true}, {51 * 194 + 97, false}, {52 * 194, false}, {1ull << 30, false}};
  for (const auto& c : sizes) {
    SCOPED_TRACE(c.length);
    std::filesystem::remove(data);
    WriteBytes(data, "");
    std::filesystem::resize_file(data, c.length);  // sparse: takes no room
    fs.reads = 0;
    ClientTable table;
    if (c.accepted) {
      ReadClients(table, data, fs);
      EXPECT_EQ(table.ClientCount, 51);
      continue;
    }
    try {
      LoadClients(table, data, fs);
      ADD_FAILURE() << "read";
    } catch (const FileError& e) {
      EXPECT_EQ(e.path(), data);
      EXPECT_NE(std::string(e.what()).find("client records; a data disk holds at most 51"), std::string::npos);
    }
    EXPECT_EQ(fs.reads, 0);
  }

  const std::string big = dir / "CXB.TXT";
  WriteBytes(big, "");
  std::filesystem::resize_file(big, kMaxSiteTextBytes + 1);
  try {
    ReadFileAtMost(fs, big, kMaxSiteTextBytes, "a site text file");
    ADD_FAILURE() << "read";
  } catch (const FileError& e) {
    EXPECT_EQ(std::string(e.what()), big + ": Path/File access error (4194305 bytes; a site text file holds at most "
                                            "4194304 bytes)");
  }

  // A link to an endless device, a pipe without a writer, a folder: each refused at once.
  std::filesystem::create_symlink("/dev/zero", dir / "zero");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  std::filesystem::create_directory(dir / "folder");
  for (const std::string name : {"zero", "fifo", "folder"}) {
    SCOPED_TRACE(name);
    try {
      LocalFileSystem().ReadFile(dir / name);
      ADD_FAILURE() << "read";
    } catch (const FileError& e) {
      EXPECT_EQ(e.path(), dir / name);
    }
    EXPECT_THROW(LocalFileSystem().ReplaceFile(dir / name, "report"), FileError);
  }
  EXPECT_TRUE(std::filesystem::is_fifo(dir / "fifo"));
}

TEST(FileSystem, AnOutputTheUserNamesMayBeAPipeOrADevice) {
  TempDir dir;
  const std::string pipe = dir / "out";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  WriteOutputFile(pipe, "ID,TestQuestion\r\n");
  char buf[64] = {};
  const auto n = ::read(reader, buf, sizeof buf);
  ::close(reader);
  EXPECT_TRUE(std::filesystem::is_fifo(pipe));
  EXPECT_EQ(std::string(buf, n > 0 ? static_cast<std::size_t>(n) : 0), "ID,TestQuestion\r\n");
  WriteOutputFile("/dev/null", "x");
  WriteOutputFile(dir / "copy.prn", "report");
  EXPECT_EQ(ReadBytes(dir / "copy.prn"), "report");
  EXPECT_EQ(ModeOf(dir / "copy.prn"), 0600u);
}

}  // namespace
}  // namespace calyxen
