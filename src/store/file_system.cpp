#include "store/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <grp.h>
#include <sys/file.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <filesystem>
#include <vector>

#include "store/file_error.h"
#include "store/volume.h"

namespace calyxen {
namespace {

std::string FolderOf(const std::string& path) {
  std::string dir = std::filesystem::path(path).parent_path().string();
  return dir.empty() ? "." : dir;
}

FileError NotARegularFile(const std::string& path) {
  return FileError(ErrorFamily::Other, path, "not a regular file: a folder, device or pipe is never used as one");
}

FileError TooLarge(const std::string& path, off_t size) {
  return FileError(ErrorFamily::Other, path, std::to_string(size) + " bytes, larger than any file the program reads");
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

// Gives the temporary file that is to replace `old` the old file's mode and group, and its owner
// where the writer may give a file away (only a privileged one may); a file that did not exist
// takes the mode of its folder. A group-writable file keeps its group or is not replaced at all:
// a file that became the writer's own would lock the rest of the group out.
void KeepOwnership(int fd, const struct stat* old, const std::string& folder, const std::string& path) {
  if (!old) {
    if (::fchmod(fd, static_cast<mode_t>(NewFileMode(folder))) != 0)
      throw FileErrorFromErrno(errno, path, "set the file's permissions");
    return;
  }
  struct stat now {};
  if (::fstat(fd, &now) != 0) throw FileErrorFromErrno(errno, path, "stat");
  if (now.st_uid != old->st_uid) {
    [[maybe_unused]] const int given = ::fchown(fd, old->st_uid, static_cast<gid_t>(-1));
  }
  if (now.st_gid != old->st_gid && ::fchown(fd, static_cast<uid_t>(-1), old->st_gid) != 0 && (old->st_mode & S_IWGRP)) {
    const struct group* g = ::getgrgid(old->st_gid);
    throw FileError(ErrorFamily::Other, path,
                    "it is shared with group " + (g ? std::string(g->gr_name) : std::to_string(old->st_gid)) +
                        ", which this account is not in, so a new copy could not keep that group; nothing was changed");
  }
  if (::fchmod(fd, old->st_mode & 07777) != 0) throw FileErrorFromErrno(errno, path, "keep the file's permissions");
}

class PosixLock final : public FileLock {
 public:
  explicit PosixLock(int fd) : fd_(fd) {}
  ~PosixLock() override { ::close(fd_); }  // closing the file releases its lock
 private:
  int fd_;
};

}  // namespace

// An open file, closed when it goes out of scope; a close that must be checked goes through
// the file system's own step.
class PosixFileSystem::Descriptor {
 public:
  Descriptor(PosixFileSystem& fs, int fd, std::string path) : fs_(fs), fd_(fd), path_(std::move(path)) {}
  ~Descriptor() { if (fd_ >= 0) ::close(fd_); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closes now and reports a failed close (a late write error on some devices).
  int close() { const int fd = fd_; fd_ = -1; return fs_.CloseFile(fd, path_); }
  // Hands the descriptor over; it is no longer closed here.
  int release() { const int fd = fd_; fd_ = -1; return fd; }
 private:
  PosixFileSystem& fs_;
  int fd_;
  std::string path_;
};

int PosixFileSystem::OpenFile(const std::string& path, int flags, unsigned mode) {
  return ::open(path.c_str(), flags | O_CLOEXEC, static_cast<mode_t>(mode));
}

long PosixFileSystem::WriteSome(int fd, std::string_view bytes, const std::string&) {
  return ::write(fd, bytes.data(), bytes.size());
}

int PosixFileSystem::FlushFile(int fd, const std::string&) { return ::fsync(fd); }

int PosixFileSystem::CloseFile(int fd, const std::string&) { return ::close(fd); }

int PosixFileSystem::RenameFile(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str());
}

int PosixFileSystem::RemoveFile(const std::string& path) { return ::unlink(path.c_str()); }

int PosixFileSystem::ResizeFile(int fd, std::uint64_t size, const std::string&) {
  return ::ftruncate(fd, static_cast<off_t>(size));
}

void PosixFileSystem::FlushFolder(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);  // best effort: some file systems refuse fsync on folders
    ::close(fd);
  }
}

// `file` is the file written, `named` the one a failure is reported under (a temporary file's
// failure is the failure of the file it replaces).
void PosixFileSystem::WriteAll(int fd, std::string_view bytes, const std::string& file, const std::string& named) {
  while (!bytes.empty()) {
    const long n = WriteSome(fd, bytes, file);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw FileErrorFromErrno(errno, named, "write");
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void PosixFileSystem::Flush(int fd, const std::string& file, const std::string& named) {
  if (FlushFile(fd, file) != 0) throw FileErrorFromErrno(errno, named, "flush");
}

// Opens a file, creating it when missing with the mode of its folder (NewFileMode, whatever the
// process's umask would take away); a file created is flushed with its folder so it outlives a
// power cut.
int PosixFileSystem::OpenCreating(const std::string& path, int flags) {
  const unsigned mode = NewFileMode(FolderOf(path));
  const int fd = OpenFile(path, flags | O_CREAT | O_EXCL, mode);
  if (fd >= 0) {
    if (::fchmod(fd, static_cast<mode_t>(mode)) != 0 || FlushFile(fd, path) != 0) {
      const int err = errno;
      ::close(fd);
      errno = err;
      return -1;
    }
    FlushFolder(FolderOf(path));
    return fd;
  }
  if (errno != EEXIST) return -1;
  return OpenFile(path, flags, 0);
}

// Removes the temporary files of `target` whose writer is gone: a crash between writing and
// renaming leaves one, holding a whole copy of the file.
void PosixFileSystem::RemoveStaleTemporaryFiles(const std::string& target) {
  const std::string name = std::filesystem::path(target).filename().string();
  std::error_code ec;
  std::vector<std::string> stale;
  for (std::filesystem::directory_iterator it(FolderOf(target), ec), end; !ec && it != end; it.increment(ec)) {
    const pid_t owner = TemporaryOwner(it->path().filename().string(), name);
    if (owner != 0 && owner != ::getpid() && !ProcessRuns(owner)) stale.push_back(it->path().string());
  }
  for (const auto& file : stale) RemoveFile(file);
}

std::string PosixFileSystem::ReadFile(const std::string& path) {
  // Not blocking: opening a pipe would wait for a writer that never comes.
  Descriptor fd(*this, OpenFile(path, O_RDONLY | O_NONBLOCK, 0), path);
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

std::optional<std::uint64_t> PosixFileSystem::FileSize(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return std::nullopt;
    throw FileErrorFromErrno(errno, path, "stat");
  }
  return static_cast<std::uint64_t>(st.st_size);
}

bool PosixFileSystem::Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

void PosixFileSystem::CreateIfMissing(const std::string& path) {
  Descriptor fd(*this, OpenCreating(path, O_WRONLY), path);
  if (fd.get() < 0) throw FileErrorFromErrno(errno, path, "create");
  if (fd.close() != 0) throw FileErrorFromErrno(errno, path, "close");
}

void PosixFileSystem::WriteAt(const std::string& path, std::uint64_t offset, std::string_view bytes) {
  Descriptor fd(*this, OpenCreating(path, O_WRONLY), path);
  if (fd.get() < 0) throw FileErrorFromErrno(errno, path, "open");
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) throw FileErrorFromErrno(errno, path, "stat");
  if (::lseek(fd.get(), static_cast<off_t>(offset), SEEK_SET) < 0) throw FileErrorFromErrno(errno, path, "seek");
  try {
    WriteAll(fd.get(), bytes, path, path);
    Flush(fd.get(), path, path);
  } catch (...) {
    // A record cut short by a full medium must not stay behind as the start of a new one:
    // the client count comes from the file length.
    if (offset + bytes.size() > static_cast<std::uint64_t>(st.st_size)) {
      [[maybe_unused]] const int rc = ResizeFile(fd.get(), static_cast<std::uint64_t>(st.st_size), path);
    }
    throw;
  }
  if (fd.close() != 0) throw FileErrorFromErrno(errno, path, "close");
}

void PosixFileSystem::ReplaceFile(const std::string& path, std::string_view bytes) {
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
    // Owner-only until it takes its final mode: the file may hold client names.
    Descriptor fd(*this, OpenFile(tmp, O_WRONLY | O_CREAT | O_TRUNC, 0600), tmp);
    if (fd.get() < 0) throw FileErrorFromErrno(errno, path, "create temporary file");
    try {
      KeepOwnership(fd.get(), existed ? &st : nullptr, FolderOf(target), path);
      WriteAll(fd.get(), bytes, tmp, path);
      Flush(fd.get(), tmp, path);
      if (fd.close() != 0) throw FileErrorFromErrno(errno, path, "close");
    } catch (...) {
      ::unlink(tmp.c_str());
      throw;
    }
  }
  if (RenameFile(tmp, target) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    throw FileErrorFromErrno(err, path, "rename");
  }
  FlushFolder(FolderOf(target));
}

void PosixFileSystem::WriteNewFile(const std::string& path, std::string_view bytes) {
  Descriptor fd(*this, OpenCreating(path, O_WRONLY | O_TRUNC), path);
  if (fd.get() < 0) throw FileErrorFromErrno(errno, path, "create");
  WriteAll(fd.get(), bytes, path, path);
  if (fd.close() != 0) throw FileErrorFromErrno(errno, path, "close");
}

void PosixFileSystem::Remove(const std::string& path) {
  if (RemoveFile(path) != 0 && errno != ENOENT) throw FileErrorFromErrno(errno, path, "delete");
}

void PosixFileSystem::Truncate(const std::string& path, std::uint64_t size) {
  Descriptor fd(*this, OpenFile(path, O_WRONLY, 0), path);
  if (fd.get() < 0) throw FileErrorFromErrno(errno, path, "open");
  if (ResizeFile(fd.get(), size, path) != 0) throw FileErrorFromErrno(errno, path, "truncate");
  Flush(fd.get(), path, path);
  if (fd.close() != 0) throw FileErrorFromErrno(errno, path, "close");
}

FileIdentity PosixFileSystem::Identify(const std::string& path) {
  struct statx st {};
  if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &st) != 0)
    throw FileErrorFromErrno(errno, path, "stat");
  auto nanoseconds = [](const statx_timestamp& t) { return t.tv_sec * 1'000'000'000 + t.tv_nsec; };
  return {(std::uint64_t{st.stx_dev_major} << 32) | st.stx_dev_minor, st.stx_ino,
          (st.stx_mask & STATX_BTIME) ? nanoseconds(st.stx_btime) : 0, nanoseconds(st.stx_mtime)};
}

Volume PosixFileSystem::VolumeOf(const std::string& path) { return LocalVolumeOf(path); }

std::unique_ptr<FileLock> PosixFileSystem::LockExclusive(const std::string& path) {
  for (;;) {
    // Read-only is enough for the lock, so a program folder that may not be written still
    // lets the write fail where it belongs, with the file named.
    int raw = OpenFile(path, O_RDONLY | O_NONBLOCK, 0);
    if (raw < 0 && errno == ENOENT) raw = OpenCreating(path, O_RDONLY | O_NONBLOCK);
    if (raw < 0) throw FileErrorFromErrno(errno, path, "lock");
    Descriptor fd(*this, raw, path);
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

std::unique_ptr<FileLock> FileSystem::LockExclusive(const std::string&) { return std::make_unique<FileLock>(); }

FileSystem& LocalFileSystem() {
  static PosixFileSystem fs;
  return fs;
}

}  // namespace calyxen

namespace calyxen {

void WriteOutputFile(const std::string& path, std::string_view bytes) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) throw FileErrorFromErrno(errno, path, "open");
    while (!bytes.empty()) {
      const ssize_t n = ::write(fd, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        const int err = errno;
        ::close(fd);
        throw FileErrorFromErrno(err, path, "write");
      }
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    if (::close(fd) != 0) throw FileErrorFromErrno(errno, path, "close");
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

int TemporaryFileWriter(std::string_view fileName) {
  const auto mark = fileName.rfind(kTemporaryMark);
  if (mark == std::string_view::npos || mark == 0) return 0;
  return TemporaryOwner(fileName, fileName.substr(0, mark));
}

bool ProcessRuns(int pid) { return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM); }

unsigned NewFileMode(const std::string& folder) {
  struct stat st {};
  return (::stat(folder.c_str(), &st) == 0 && (st.st_mode & S_ISGID)) ? 0660u : 0600u;
}

}  // namespace calyxen
