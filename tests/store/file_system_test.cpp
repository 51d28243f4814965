// The real file system under hostile conditions: writers at once, confidential modes, files left
// by a crash, and files that are too large or are not files at all.
#include "store/file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "client_fixture.h"
#include "forwarding_file_system.h"
#include "stand_in_media.h"
#include "store/client_table.h"
#include "store/file_error.h"
#include "store/settings.h"
#include "store/site_files.h"
#include "test_support.h"

namespace calyxen {
namespace {

using testing::EndedProcess;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

unsigned ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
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
  EXPECT_TRUE(testing::TemporaryFilesIn(dir.path()).empty());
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

// A folder shared by a group of staff has the set-group-id bit: what the program creates there is
// the group's to read and write, whatever the umask; elsewhere it is its owner's only.
TEST(FileSystem, FilesCreatedInASharedFolderAreTheGroupsAndElsewhereTheOwnersOnly) {
  for (const bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "shared" : "private");
    TempDir dir;
    if (shared) {
      ASSERT_EQ(::chmod(dir.path().c_str(), 02770), 0);
    }
    const mode_t umask = ::umask(022);
    LocalFileSystem().CreateIfMissing(dir / "DATA401.CX");
    LocalFileSystem().WriteAt(dir / "VERIFY.LOG", 0, "line\r\n");
    LocalFileSystem().ReplaceFile(dir / "REPORT.PRN", "report");
    LocalFileSystem().WriteNewFile(dir / "checkWriteTest", "test\r\n");
    SaveNumLockSetting(dir / "CX.ini", true);
    ::umask(umask);
    for (const char* file : {"DATA401.CX", "VERIFY.LOG", "REPORT.PRN", "checkWriteTest", "CX.ini"})
      EXPECT_EQ(ModeOf(dir / file), shared ? 0660u : 0600u) << file;
  }
}

// Two staff accounts of one group take turns: a rewrite by one keeps the file the group's, and
// one that could not keep the group leaves the file as it was rather than lock the group out.
TEST(FileSystem, ARewriteByAnotherAccountKeepsTheFilesGroupOrChangesNothing) {
  if (::geteuid() != 0) GTEST_SKIP() << "acting as other accounts needs root";
  constexpr uid_t kFirst = 1111, kSecond = 1234;
  constexpr gid_t kStaff = 5678, kOwnGroup = 4321;
  auto asSecond = [&](bool member, const std::string& file) {
    const pid_t child = ::fork();
    if (child == 0) {
      const gid_t groups[] = {kStaff};
      if (::setgroups(member ? 1 : 0, groups) != 0 || ::setgid(kOwnGroup) != 0 || ::setuid(kSecond) != 0) ::_exit(3);
      try {
        LocalFileSystem().ReplaceFile(file, "rewritten");
      } catch (const FileError&) {
        ::_exit(1);
      }
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  for (const mode_t folderMode : {02770, 0777}) {
    SCOPED_TRACE(folderMode);
    TempDir dir;
    ASSERT_EQ(::chown(dir.path().c_str(), 0, kStaff), 0);
    ASSERT_EQ(::chmod(dir.path().c_str(), folderMode), 0);
    const std::string file = dir / "DATA401.CX";
    WriteBytes(file, "first");
    ASSERT_EQ(::chown(file.c_str(), kFirst, kStaff), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0660), 0);

    EXPECT_EQ(asSecond(true, file), 0);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, kSecond);  // only a privileged writer may give a file away
    EXPECT_EQ(st.st_gid, kStaff);
    EXPECT_EQ(st.st_mode & 07777, 0660u);
    EXPECT_EQ(ReadBytes(file), "rewritten");

    if (folderMode == 0777) {  // not in the group, in a folder that does not give new files its group
      WriteBytes(file, "first");
      EXPECT_EQ(asSecond(false, file), 1);
      EXPECT_EQ(ReadBytes(file), "first");
      EXPECT_TRUE(testing::TemporaryFilesIn(dir.path()).empty());
    }
  }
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
  EXPECT_EQ(testing::TemporaryFilesIn(dir.path()), all);

  SaveFilePath(ini, "/new");
  EXPECT_FALSE(std::filesystem::exists(dir / crashed));
  EXPECT_TRUE(std::filesystem::exists(dir / running));
  EXPECT_TRUE(std::filesystem::exists(dir / other));  // another file's, removed when that one is written
  EXPECT_EQ(GetFilePath(ini), "/new");
}

// A data file that a power cut could take away again is a client list that disappears.
TEST(FileSystem, ACreatedDataFileIsFlushedWithItsFolder) {
  TempDir dir;
  std::vector<std::string> steps;
  testing::SteppedFileSystem fs([&](std::string_view step, const std::string&) { steps.emplace_back(step); });
  auto flushedFolder = [&] { return std::count(steps.begin(), steps.end(), "folder flushed") == 1; };
  fs.CreateIfMissing(dir / "DATA401.CX");
  EXPECT_TRUE(flushedFolder());
  steps.clear();
  fs.CreateIfMissing(dir / "DATA401.CX");
  EXPECT_FALSE(flushedFolder());
  steps.clear();
  fs.WriteAt(dir / "NEW.CX", 0, "x");
  EXPECT_TRUE(flushedFolder());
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
