#include "store/location_lock.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <ctime>
#include <fstream>
#include <iterator>
#include <thread>

#include "store/file_error.h"
#include "store/file_system.h"
#include "store/site_files.h"
#include "store/text.h"

namespace calyxen {
namespace {

std::string FirstLineOf(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return std::string(TrimText(line));
}

// The system's id of this run of the machine; it changes with every restart.
std::string BootId() { return FirstLineOf("/proc/sys/kernel/random/boot_id"); }

// When a process started, in clock ticks after the machine started; 0 when it cannot be told.
std::uint64_t ProcessStart(long pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  const std::string stat{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // The command name in parentheses may hold blanks; the fields after it are numbered from 3.
  std::size_t at = stat.rfind(')');
  if (at == std::string::npos) return 0;
  for (int field = 3; field <= 22; ++field) {
    at = stat.find(' ', at + 1);
    if (at == std::string::npos) return 0;
  }
  std::uint64_t ticks = 0;
  std::from_chars(stat.data() + at + 1, stat.data() + stat.size(), ticks);
  return ticks;
}

std::string MachineName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return "this machine";
  return name;
}

std::string AccountName() {
  const uid_t uid = ::geteuid();
  std::string buffer(16384, '\0');
  struct passwd entry {};
  struct passwd* found = nullptr;
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found) return found->pw_name;
  return "user " + std::to_string(uid);
}

std::string LocalTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local {};
  ::localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return text;
}

// A value as the lock file keeps it: one line, no control characters.
std::string OneLine(std::string_view value) {
  std::string out(value);
  for (char& c : out)
    if (IsControlChar(static_cast<unsigned char>(c))) c = '?';
  return out;
}

enum class RecordLock { Taken, HeldElsewhere, NotSupported };

// The file system's lock on the whole file, as a lock of this open file (not of the process), so
// a second open of the file in this same program is refused like any other.
RecordLock TryLock(int fd) {
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  if (::fcntl(fd, F_OFD_SETLK, &whole) == 0) return RecordLock::Taken;
  return (errno == EAGAIN || errno == EACCES) ? RecordLock::HeldElsewhere : RecordLock::NotSupported;
}

// Whether some open file holds the lock now; nothing where the file system keeps no locks.
std::optional<bool> LockHeldElsewhere(int fd) {
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  if (::fcntl(fd, F_OFD_GETLK, &whole) != 0) return std::nullopt;
  return whole.l_type != F_UNLCK;
}

// True when the program named by `holder` has ended. `lockHeld` is whether the file system's
// lock on the lock file is held (nothing where it keeps no locks).
bool HolderGone(const LockHolder& holder, std::optional<bool> lockHeld) {
  if (lockHeld.value_or(false)) return false;
  const LockHolder me = ThisProcessAsHolder();
  if (holder.machine == me.machine && !holder.boot.empty() && holder.boot == me.boot) {
    if (!ProcessRuns(static_cast<int>(holder.pid))) return true;
    const std::uint64_t started = ProcessStart(holder.pid);
    return holder.started != 0 && started != 0 && started != holder.started;  // the id was given to another
  }
  // Another machine (or this one before a restart): only the file system can tell that its
  // program has ended.
  return lockHeld.has_value();
}

std::string ReadAll(int fd) {
  std::string text;
  char buffer[1024];
  off_t at = 0;
  for (;;) {
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || text.size() > 8192) break;  // a lock file is a few lines
    text.append(buffer, static_cast<std::size_t>(n));
    at += n;
  }
  return text;
}

// Closes a descriptor when it goes out of scope, unless handed on.
struct OpenLock {
  int fd;
  ~OpenLock() { if (fd >= 0) ::close(fd); }
  int release() { const int out = fd; fd = -1; return out; }
};

bool SameFile(int fd, const std::string& path) {
  struct stat open {}, now {};
  return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &now) == 0 && open.st_dev == now.st_dev &&
         open.st_ino == now.st_ino;
}

// The lock file: readable by everyone who can reach the folder, so any staff account can be told
// who works there; writable by the group where the folder is shared with one.
int OpenLockFile(const std::string& path, const std::string& dataPath) {
  const mode_t mode = NewFileMode(dataPath) == 0660u ? 0664 : 0644;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd >= 0) {
    ::fchmod(fd, mode);  // whatever the umask took away
    return fd;
  }
  if (errno != EEXIST) return -1;
  return ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
}

void WriteHolder(int fd, const std::string& path) {
  const std::string text = LockFileText(ThisProcessAsHolder());
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size()) ||
      ::fsync(fd) != 0)
    throw FileErrorFromErrno(errno, path, "write the lock");
}

}  // namespace

LockHolder ThisProcessAsHolder() {
  const long pid = ::getpid();
  return {AccountName(), MachineName(), pid, LocalTimeNow(), BootId(), ProcessStart(pid)};
}

std::string LockFileText(const LockHolder& h) {
  return "# Calyxen: a program is working on this data location; it removes this file when it ends.\n"
         "account=" + OneLine(h.account) + "\nmachine=" + OneLine(h.machine) + "\npid=" + std::to_string(h.pid) +
         "\nsince=" + OneLine(h.since) + "\nboot=" + OneLine(h.boot) + "\nstarted=" + std::to_string(h.started) + "\n";
}

std::optional<LockHolder> ParseLockFile(std::string_view text) {
  LockHolder h;
  while (!text.empty()) {
    const auto end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    const auto eq = line.find('=');
    if (line.starts_with('#') || eq == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, eq), value = TrimText(line.substr(eq + 1));
    auto number = [&](auto& n) { std::from_chars(value.data(), value.data() + value.size(), n); };
    if (key == "account") h.account = value;
    else if (key == "machine") h.machine = value;
    else if (key == "pid") number(h.pid);
    else if (key == "since") h.since = value;
    else if (key == "boot") h.boot = value;
    else if (key == "started") number(h.started);
  }
  if (h.account.empty() || h.machine.empty() || h.pid <= 0) return std::nullopt;
  return h;
}

DataLocationLock::~DataLocationLock() { Release(); }

void DataLocationLock::Release() {
  if (fd_ < 0) return;
  const std::string path = JoinPath(dataPath_, kLockFileName);
  // Removed while still locked, and only if it is still ours: a program waiting on this file
  // then finds it gone and makes a new one.
  if (SameFile(fd_, path)) ::unlink(path.c_str());
  ::close(fd_);
  fd_ = -1;
}

LockAttempt AcquireDataLocationLock(const std::string& dataPath) {
  const std::string path = JoinPath(dataPath, kLockFileName);
  for (int round = 0; round < 50; ++round) {
    const int raw = OpenLockFile(path, dataPath);
    if (raw < 0) {
      const int err = errno;
      // A lock file this account may not write is another account's: say whose it is.
      if (err == EACCES || err == EPERM)
        if (auto holder = DataLocationHolder(dataPath)) return {nullptr, std::move(holder), std::nullopt};
      throw FileErrorFromErrno(err, path, "lock");
    }
    OpenLock file{raw};
    const RecordLock os = TryLock(raw);
    const auto previous = ParseLockFile(ReadAll(raw));
    if (os == RecordLock::HeldElsewhere) {
      if (previous) return {nullptr, previous, std::nullopt};
      std::this_thread::sleep_for(std::chrono::milliseconds(20));  // its holder is still writing its name
      continue;
    }
    // The holder before us may have removed the file we opened and locked.
    if (!SameFile(raw, path)) continue;
    if (previous && !HolderGone(*previous, os == RecordLock::Taken ? std::optional<bool>(false) : std::nullopt))
      return {nullptr, previous, std::nullopt};
    WriteHolder(raw, path);
    return {std::unique_ptr<DataLocationLock>(new DataLocationLock(dataPath, file.release())), std::nullopt, previous};
  }
  throw FileError(ErrorFamily::Other, path, "the lock file keeps changing; another program is starting there");
}

std::optional<LockHolder> DataLocationHolder(const std::string& dataPath) {
  const std::string path = JoinPath(dataPath, kLockFileName);
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return std::nullopt;
    throw FileErrorFromErrno(errno, path, "read the lock");
  }
  const auto holder = ParseLockFile(ReadAll(fd));
  const auto held = LockHeldElsewhere(fd);
  ::close(fd);
  if (!holder || HolderGone(*holder, held)) return std::nullopt;
  return holder;
}

std::string InUseText(const std::string& dataPath, const LockHolder& holder) {
  return "The data location " + dataPath + " is in use by " + holder.account + " on " + holder.machine + " since " +
         holder.since;
}

}  // namespace calyxen
