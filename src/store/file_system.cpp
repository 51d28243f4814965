#include "store/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sys/file.h>

#include <cerrno>
#include <algorithm>
#include <charconv>
#include <csignal>
#include <filesystem>

#include "store/file_error.h"
#include "store/volume.h"

namespace calyxen {
namespace {

WriteStepObserver g_stepObserver = nullptr;

void Step(std::string_view step, const std::string& path) {
  if (g_stepObserver) g_stepObserver(step, path);
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { if (fd_ >= 0) ::close(fd_); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Closes now and reports a failed close (a late write error on some devices).
  int close() { int rc = ::close(fd_); fd_ = -1; return rc; }
  // Hands the descriptor over; it is no longer closed here.
  int release() { int fd = fd_; fd_ = -1; return fd; }
 private:
  int fd_;
};

void WriteAll(int fd, std::string_view bytes, const std::string& path) {
  Step("write", path);
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      throw FileErrorFromErrno(errno, path, "write");
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  Step("written", path);
}

void Flush(int fd, const std::string& path) {
  Step("flush", path);
  if (::fsync(fd) != 0) throw FileErrorFromErrno(errno, path, "flush");
  Step("flushed", path);
}

std::string FolderOf(const std::string& path) {
  std::string dir = std::filesystem::path(path).parent_path().string();
  return dir.empty() ? "." : dir;
}

void SyncFolderOf(const std::string& path) {
  const std::string dir = FolderOf(path);
  Step("flush folder", dir);
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);  // best effort: some file systems refuse fsync on folders
    ::close(fd);
  }
  Step("folder flushed", dir);
}

FileError NotARegularFile(const std::string& path) {
  return FileError(ErrorFamily::Other, path, "not a regular file: a folder, device or pipe is never used as one");
}

// Opens a file that holds client names or the access-code hash, creating it readable by its
// owner only; a file created is flushed with its folder so it outlives a power cut.
int OpenCreatingPrivate(const std::string& path, int flags) {
  int fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) {
    Step("created", path);
    ::fsync(fd);
    SyncFolderOf(path);
    return fd;
  }
  if (errno != EEXIST) return -1;
  return ::open(path.c_str(), flags | O_CLOEXEC);
}

constexpr std::string_view kTemporaryMark = ".tmp-";

// The process id of a temporary file written for `name` ("CX.ini.tmp-4711"), or 0.
pid_t TemporaryOwner(std::string_view file, std::string_view name) {
  if (!file.starts_with(name)) return 0;
  file.remove_prefix(name.size());
  if (!file.starts_with(kTemporaryMark)) return 0;
  file.remove_prefix(kTemporaryMark.size());
  pid_t pid = 0;
  const auto [end, ec] = std::from_chars(file.data(), file.data() + file.size(), pid);
  return (ec == std::errc() && end == file.data() + file.size() && pid > 0) ? pid : 0;
}

// Removes the temporary files of `target` whose writer is gone: a crash between writing and
// renaming leaves one, holding a whole copy of the file.
void RemoveStaleTemporaryFiles(const std::string& target) {
  const std::filesystem::path t(target);
  const std::string name = t.filename().string();
  std::error_code ec;
  std::vector<std::string> stale;
  for (std::filesystem::directory_iterator it(FolderOf(target), ec), end; !ec && it != end; it.increment(ec)) {
    const pid_t owner = TemporaryOwner(it->path().filename().string(), name);
    if (owner != 0 && owner != ::getpid() && ::kill(owner, 0) != 0 && errno == ESRCH)
      stale.push_back(it->path().string());
  }
  for (const auto& file : stale) {
    Step("remove", file);
    ::unlink(file.c_str());
    Step("removed", file);
  }
}

class PosixLock final : public FileLock {
 public:
  explicit PosixLock(int fd) : fd_(fd) {}
  ~PosixLock() override { ::close(fd_); }  // closing the file releases its lock
 private:
  int fd_;
};

class PosixFileSystem final : public FileSystem {
 public:
  PosixFileSystem() = default;
  PosixFileSystem(ReplaceStep failAt, int err) : failAt_(failAt), failErr_(err) {}

  std::string ReadFile(const std::string& path) override {
    // Not blocking: opening a pipe would wait for a writer that never comes.
    Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) throw FileErrorFromErrno(errno, path, "open");
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) throw FileErrorFromErrno(errno, path, "stat");
    if (S_ISDIR(st.st_mode)) throw FileErrorFromErrno(EISDIR, path, "read");
    if (!S_ISREG(st.st_mode)) throw NotARegularFile(path);
    if (static_cast<std::uint64_t>(st.st_size) > kMaxReadBytes) throw TooLarge(path, st.st_size);
    std::string out;
    out.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
      ssize_t n = ::read(fd.get(), buf, sizeof buf);
      if (n < 0) {
        if (errno == EINTR) continue;
        throw FileErrorFromErrno(errno, path, "read");
      }
      if (n == 0) break;
      out.append(buf, static_cast<std::size_t>(n));
      if (out.size() > kMaxReadBytes) throw TooLarge(path, static_cast<off_t>(out.size()));  // grew while read
    }
    return out;
  }

  std::optional<std::uint64_t> FileSize(const std::string& path) override {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
      if (errno == ENOENT) return std::nullopt;
      throw FileErrorFromErrno(errno, path, "stat");
    }
    return static_cast<std::uint64_t>(st.st_size);
  }

  bool Exists(const std::string& path) override {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
  }

  void CreateIfMissing(const std::string& path) override {
    Fd fd(OpenCreatingPrivate(path, O_WRONLY));
    if (fd.get() < 0) throw FileErrorFromErrno(errno, path, "create");
    if (fd.close() != 0) throw FileErrorFromErrno(errno, path, "close");
  }

  void WriteAt(const std::string& path, std::uint64_t offset, std::string_view bytes) override {
    Step("open", path);
    Fd fd(OpenCreatingPrivate(path, O_WRONLY));
    if (fd.get() < 0) throw FileErrorFromErrno(errno, path, "open");
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) throw FileErrorFromErrno(errno, path, "stat");
    if (::lseek(fd.get(), static_cast<off_t>(offset), SEEK_SET) < 0) throw FileErrorFromErrno(errno, path, "seek");
    try {
      WriteAll(fd.get(), bytes, path);
      Flush(fd.get(), path);
    } catch (...) {
      // A record cut short by a full medium must not stay behind as the start of a new one:
      // the client count comes from the file length.
      [[maybe_unused]] const int rc = ::ftruncate(fd.get(), st.st_size);
      throw;
    }
    if (fd.close() != 0) throw FileErrorFromErrno(errno, path, "close");
    Step("closed", path);
  }

  void ReplaceFile(const std::string& path, std::string_view bytes) override {
    std::string target = path;
    struct stat st {};
    const bool existed = ::stat(path.c_str(), &st) == 0;
    if (existed) {
      if (S_ISDIR(st.st_mode)) throw FileErrorFromErrno(EISDIR, path, "replace");
      if (!S_ISREG(st.st_mode)) throw NotARegularFile(path);
      // Through a symbolic link the file it points to is replaced, and the link stays.
      struct stat link {};
      if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        std::error_code ec;
        const auto real = std::filesystem::canonical(path, ec);
        if (!ec) target = real.string();
      }
    }
    RemoveStaleTemporaryFiles(target);
    const std::string tmp = target + std::string(kTemporaryMark) + std::to_string(::getpid());
    {
      Step("open", tmp);
      // Owner-only until it takes the old file's mode: the file may hold client names.
      Fd fd(Failing(ReplaceStep::CreateTemporary) ? -1 : ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
      if (fd.get() < 0) throw FileErrorFromErrno(errno, path, "create temporary file");
      try {
        if (existed) {
          // The replaced file's owner and permissions stay (a confidential file stays private).
          // Only where the writer may set it; otherwise the file becomes the writer's.
          [[maybe_unused]] const int owned = (st.st_uid != ::geteuid() || st.st_gid != ::getegid())
                                                  ? ::fchown(fd.get(), st.st_uid, st.st_gid)
                                                  : 0;
          if (::fchmod(fd.get(), st.st_mode & 07777) != 0) throw FileErrorFromErrno(errno, path, "keep the file's permissions");
        }
        if (Failing(ReplaceStep::Write)) {
          WriteAll(fd.get(), bytes.substr(0, bytes.size() / 2), path);
          errno = failErr_;
          throw FileErrorFromErrno(errno, path, "write");
        }
        WriteAll(fd.get(), bytes, path);
        if (Failing(ReplaceStep::Flush)) throw FileErrorFromErrno(errno, path, "flush");
        Flush(fd.get(), path);
        if (Failing(ReplaceStep::Close) || fd.close() != 0) throw FileErrorFromErrno(errno, path, "close");
      } catch (...) {
        ::unlink(tmp.c_str());
        throw;
      }
    }
    Step("rename", target);
    if (Failing(ReplaceStep::Rename) || ::rename(tmp.c_str(), target.c_str()) != 0) {
      const int err = errno;
      ::unlink(tmp.c_str());
      throw FileErrorFromErrno(err, path, "rename");
    }
    Step("renamed", target);
    SyncFolderOf(target);
  }

  void WriteNewFile(const std::string& path, std::string_view bytes) override {
    Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (fd.get() < 0) throw FileErrorFromErrno(errno, path, "create");
    WriteAll(fd.get(), bytes, path);
    if (fd.close() != 0) throw FileErrorFromErrno(errno, path, "close");
  }

  void Remove(const std::string& path) override {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) throw FileErrorFromErrno(errno, path, "delete");
  }

  void Truncate(const std::string& path, std::uint64_t size) override {
    Fd fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
    if (fd.get() < 0) throw FileErrorFromErrno(errno, path, "open");
    Step("truncate", path);
    if (::ftruncate(fd.get(), static_cast<off_t>(size)) != 0) throw FileErrorFromErrno(errno, path, "truncate");
    Step("truncated", path);
    Flush(fd.get(), path);
    if (fd.close() != 0) throw FileErrorFromErrno(errno, path, "close");
  }

  FileIdentity Identify(const std::string& path) override {
    struct statx st {};
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &st) != 0)
      throw FileErrorFromErrno(errno, path, "stat");
    auto nanoseconds = [](const statx_timestamp& t) { return t.tv_sec * 1'000'000'000 + t.tv_nsec; };
    return {(std::uint64_t{st.stx_dev_major} << 32) | st.stx_dev_minor, st.stx_ino,
            (st.stx_mask & STATX_BTIME) ? nanoseconds(st.stx_btime) : 0, nanoseconds(st.stx_mtime)};
  }

  Volume VolumeOf(const std::string& path) override { return LocalVolumeOf(path); }

  std::unique_ptr<FileLock> LockExclusive(const std::string& path) override {
    for (;;) {
      // Read-only is enough for the lock, so a program folder that may not be written still
      // lets the write fail where it belongs, with the file named.
      int raw = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      if (raw < 0 && errno == ENOENT) raw = OpenCreatingPrivate(path, O_RDONLY | O_NONBLOCK);
      if (raw < 0) throw FileErrorFromErrno(errno, path, "lock");
      Fd fd(raw);
      struct stat held {};
      if (::fstat(fd.get(), &held) != 0) throw FileErrorFromErrno(errno, path, "lock");
      if (!S_ISREG(held.st_mode)) throw NotARegularFile(path);
      while (::flock(fd.get(), LOCK_EX) != 0)
        if (errno != EINTR) throw FileErrorFromErrno(errno, path, "lock");
      // The writer before us may have renamed a new file over the one we waited on.
      struct stat now {};
      if (::stat(path.c_str(), &now) == 0 && now.st_dev == held.st_dev && now.st_ino == held.st_ino) {
        return std::make_unique<PosixLock>(fd.release());
      }
    }
  }

 private:
  static FileError TooLarge(const std::string& path, off_t size) {
    return FileError(ErrorFamily::Other, path,
                     std::to_string(size) + " bytes, larger than any file the program reads");
  }

  // True (with errno set) when a test asked this step of a replace to fail.
  bool Failing(ReplaceStep step) const {
    if (!failAt_ || *failAt_ != step) return false;
    errno = failErr_;
    return true;
  }

  std::optional<ReplaceStep> failAt_;
  int failErr_ = 0;
};

}  // namespace

std::unique_ptr<FileLock> FileSystem::LockExclusive(const std::string&) { return std::make_unique<FileLock>(); }

FileSystem& LocalFileSystem() {
  static PosixFileSystem fs;
  return fs;
}

std::unique_ptr<FileSystem> LocalFileSystemFailingAt(ReplaceStep step, int err) {
  return std::make_unique<PosixFileSystem>(step, err);
}

}  // namespace calyxen

namespace calyxen {

void WriteOutputFile(const std::string& path, std::string_view bytes) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
    Fd fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
    if (fd.get() < 0) throw FileErrorFromErrno(errno, path, "open");
    WriteAll(fd.get(), bytes, path);
    if (fd.close() != 0) throw FileErrorFromErrno(errno, path, "close");
    return;
  }
  LocalFileSystem().ReplaceFile(path, bytes);
}

std::string ReadFileAtMost(FileSystem& fs, const std::string& path, std::uint64_t limit, std::string_view kind) {
  if (const auto size = fs.FileSize(path); size && *size > limit)
    throw FileError(ErrorFamily::Other, path,
                    std::to_string(*size) + " bytes; " + std::string(kind) + " holds at most " +
                        std::to_string(limit) + " bytes");
  return fs.ReadFile(path);
}

std::vector<std::string> LeftoverTemporaryFiles(const std::string& dir) {
  std::vector<std::string> found;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string file = it->path().filename().string();
    const auto mark = file.rfind(kTemporaryMark);
    if (mark != std::string::npos && mark > 0 && TemporaryOwner(file, std::string_view(file).substr(0, mark)) != 0)
      found.push_back(file);
  }
  std::sort(found.begin(), found.end());
  return found;
}

void SetWriteStepObserver(WriteStepObserver observer) { g_stepObserver = observer; }

}  // namespace calyxen
