// One program at a time on a data location: a second is told who works there; a lock whose
// holder is gone is taken over.
#include "store/location_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "store/file_error.h"
#include "test_support.h"

namespace calyxen {
namespace {

using testing::EndedProcess;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

TEST(LocationLock, ASecondHolderIsToldWhoWorksThereUntilTheFirstLetsGo) {
  TempDir disk;
  LockAttempt first = AcquireDataLocationLock(disk.path());
  ASSERT_TRUE(first.lock);
  EXPECT_FALSE(first.tookOverFrom);
  const LockHolder me = ThisProcessAsHolder();

  // Another program on the same location: this process stands in for it, as a second open of
  // the lock file is refused like any other.
  const LockAttempt second = AcquireDataLocationLock(disk.path());
  EXPECT_FALSE(second.lock);
  ASSERT_TRUE(second.holder);
  EXPECT_EQ(second.holder->account, me.account);
  EXPECT_EQ(second.holder->machine, me.machine);
  EXPECT_EQ(second.holder->pid, me.pid);
  EXPECT_EQ(InUseText(disk.path(), *second.holder),
            "The data location " + disk.path() + " is in use by " + me.account + " on " + me.machine + " since " +
                second.holder->since);
  EXPECT_EQ(DataLocationHolder(disk.path()), second.holder);

  first.lock.reset();
  EXPECT_FALSE(std::filesystem::exists(disk / std::string(kLockFileName)));
  EXPECT_FALSE(DataLocationHolder(disk.path()));
  EXPECT_TRUE(AcquireDataLocationLock(disk.path()).lock);
}

// A program killed while it held the location: its lock file stays, its process and its lock
// on the file are gone.
TEST(LocationLock, TheLockOfAKilledProgramIsTakenOver) {
  TempDir disk;
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = ::fork();
  if (holder == 0) {
    LockAttempt held = AcquireDataLocationLock(disk.path());
    const char ok = held.lock ? 'y' : 'n';
    [[maybe_unused]] const auto n = ::write(ready[1], &ok, 1);
    ::pause();
    ::_exit(0);
  }
  char ok = 0;
  ASSERT_EQ(::read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, 'y');
  const LockAttempt refused = AcquireDataLocationLock(disk.path());
  ASSERT_TRUE(refused.holder);
  EXPECT_EQ(refused.holder->pid, holder);

  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  EXPECT_TRUE(std::filesystem::exists(disk / std::string(kLockFileName)));
  EXPECT_FALSE(DataLocationHolder(disk.path()));
  const LockAttempt taken = AcquireDataLocationLock(disk.path());
  ASSERT_TRUE(taken.lock);
  ASSERT_TRUE(taken.tookOverFrom);
  EXPECT_EQ(taken.tookOverFrom->pid, holder);
  EXPECT_EQ(ParseLockFile(ReadBytes(disk / std::string(kLockFileName)))->pid, ::getpid());
  ::close(ready[0]);
  ::close(ready[1]);
}

// Lock files found with nobody holding the file system's lock on them (as after a crash): taken
// over when their holder is known to be gone, refused while it may still be working.
TEST(LocationLock, ALockFileWithoutItsHolderIsJudgedByWhoWroteIt) {
  const LockHolder me = ThisProcessAsHolder();
  const struct {
    const char* name;
    LockHolder holder;
    bool takenOver;
  } cases[] = {
      {"a process of this machine that has ended", {"ann", me.machine, EndedProcess(), "2024-05-06 09:30", me.boot, 0}, true},
      {"a process of this machine still running", {"ann", me.machine, ::getppid(), "2024-05-06 09:30", me.boot, 0}, false},
      {"a running process whose id was given again", {"ann", me.machine, ::getppid(), "2024-05-06 09:30", me.boot, 1}, true},
      {"this machine before a restart", {"ann", me.machine, ::getppid(), "2024-05-06 09:30", "an earlier boot", 0}, true},
      {"another machine that let the file go", {"bob", "front-desk", ::getppid(), "2024-05-06 09:30", "x", 0}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir disk;
    WriteBytes(disk / std::string(kLockFileName), LockFileText(c.holder));
    const LockAttempt attempt = AcquireDataLocationLock(disk.path());
    EXPECT_EQ(static_cast<bool>(attempt.lock), c.takenOver);
    EXPECT_EQ(attempt.tookOverFrom.has_value(), c.takenOver);
    if (!c.takenOver) {
      EXPECT_EQ(attempt.holder, c.holder);
    }
    EXPECT_TRUE(DataLocationHolder(disk.path()));  // this program now, or still the old holder
  }
  // A file cut short before its holder's name was in it names nobody.
  TempDir disk;
  WriteBytes(disk / std::string(kLockFileName), "# Calyxen\naccount=");
  EXPECT_FALSE(DataLocationHolder(disk.path()));
  EXPECT_TRUE(AcquireDataLocationLock(disk.path()).lock);
}

// The program of another machine keeps its lock on the file while it works: it is not taken over.
TEST(LocationLock, AHolderOnAnotherMachineKeepsTheLocationWhileItsLockIsHeld) {
  TempDir disk;
  const std::string file = disk / std::string(kLockFileName);
  const LockHolder elsewhere{"bob", "front-desk", 4242, "2024-05-06 09:30", "their boot", 99};
  WriteBytes(file, LockFileText(elsewhere));
  const int theirs = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
  struct flock whole {};
  whole.l_type = F_WRLCK;
  ASSERT_EQ(::fcntl(theirs, F_OFD_SETLK, &whole), 0);
  const LockAttempt attempt = AcquireDataLocationLock(disk.path());
  EXPECT_FALSE(attempt.lock);
  EXPECT_EQ(attempt.holder, elsewhere);
  EXPECT_EQ(InUseText(disk.path(), *attempt.holder),
            "The data location " + disk.path() + " is in use by bob on front-desk since 2024-05-06 09:30");
  EXPECT_EQ(ReadBytes(file), LockFileText(elsewhere));
  ::close(theirs);
  EXPECT_TRUE(AcquireDataLocationLock(disk.path()).lock);
}

// Any staff account can read who holds a location; in a folder shared with a group, the group
// may take the lock over as well.
TEST(LocationLock, TheLockFileIsReadableByAllAndWritableByASharingGroup) {
  for (const bool shared : {false, true}) {
    TempDir disk;
    if (shared) ::chmod(disk.path().c_str(), 02770);
    const mode_t old = ::umask(022);
    const LockAttempt attempt = AcquireDataLocationLock(disk.path());
    ::umask(old);
    ASSERT_TRUE(attempt.lock);
    struct stat st {};
    ASSERT_EQ(::stat((disk / std::string(kLockFileName)).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, shared ? 0664u : 0644u);
  }
}

TEST(LocationLock, AMissingLocationIsAnErrorNamingTheLockFile) {
  TempDir dir;
  try {
    AcquireDataLocationLock(dir / "nowhere");
    ADD_FAILURE() << "locked";
  } catch (const FileError& e) {
    EXPECT_EQ(e.path(), dir / "nowhere/DATA401.LCK");
  }
  EXPECT_FALSE(DataLocationHolder(dir / "nowhere"));
}

}  // namespace
}  // namespace calyxen
