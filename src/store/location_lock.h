#pragma once
// One program at a time on a data location, whichever account or machine it runs on. While a
// program works on a data location it holds the lock file DATA401.LCK there, which names the
// account, the machine, the process and the time it was taken, and keeps the file system's own
// lock on it (a POSIX record lock, which network file systems pass on to the server), so that
// another program is told who is working there instead of writing over its clients.
//
// A lock whose holder is gone is taken over: on the same machine when its process no longer runs
// (or the machine was restarted since); from another machine when the file system's lock on the
// file is no longer held, which is the case once that program has ended or its machine lost the
// connection. On a file system without locks, a lock file from another machine is never taken
// over automatically: it is removed by hand once that program is known to have ended.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace calyxen {

inline constexpr std::string_view kLockFileName = "DATA401.LCK";

struct LockHolder {
  std::string account;
  std::string machine;
  long pid = 0;
  std::string since;          // local time the lock was taken, "2024-05-06 09:30"
  std::string boot;           // the holder machine's boot id: a process id means nothing after a restart
  std::uint64_t started = 0;  // the holder process's start time, so a reused process id is not taken for it
  bool operator==(const LockHolder&) const = default;
};

// The holder record of this process, as a lock taken now writes it.
LockHolder ThisProcessAsHolder();

struct LockAttempt;

// A held lock. Destroying it (or Release) removes the lock file and lets the location go.
class DataLocationLock {
 public:
  ~DataLocationLock();
  DataLocationLock(const DataLocationLock&) = delete;
  DataLocationLock& operator=(const DataLocationLock&) = delete;
  void Release();
  const std::string& dataPath() const { return dataPath_; }

 private:
  friend LockAttempt AcquireDataLocationLock(const std::string& dataPath);
  DataLocationLock(std::string dataPath, int fd) : dataPath_(std::move(dataPath)), fd_(fd) {}
  std::string dataPath_;
  int fd_;
};

struct LockAttempt {
  std::unique_ptr<DataLocationLock> lock;  // set when the location is now this program's
  std::optional<LockHolder> holder;        // when refused: who holds it
  std::optional<LockHolder> tookOverFrom;  // a lock whose holder was gone, taken over
};

// Takes the lock of the data location `dataPath`, creating the lock file there. Refused (no lock,
// the holder named) while another program holds it, this same process included. Throws FileError
// when the lock file cannot be made or read (a write-protected or missing location).
LockAttempt AcquireDataLocationLock(const std::string& dataPath);

// Who holds the location's lock now; nothing when it is free or its holder is gone. Writes
// nothing, so it works on a read-only location.
std::optional<LockHolder> DataLocationHolder(const std::string& dataPath);

// "The data location PATH is in use by ACCOUNT on MACHINE since TIME"
std::string InUseText(const std::string& dataPath, const LockHolder& holder);

// The lock file's content for a holder, and a holder read back from it (nothing when the text
// names none, as a file cut short by a crash).
std::string LockFileText(const LockHolder& holder);
std::optional<LockHolder> ParseLockFile(std::string_view text);

}  // namespace calyxen
