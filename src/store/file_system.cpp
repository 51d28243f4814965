#include "store/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "store/file_error.h"
#include "store/volume.h"

namespace calyxen {
namespace {

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { if (fd_ >= 0) ::close(fd_); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Closes now and reports a failed close (a late write error on some devices).
  int close() { int rc = ::close(fd_); fd_ = -1; return rc; }
 private:
  int fd_;
};

void WriteAll(int fd, std::string_view bytes, const std::string& path) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      throw FileErrorFromErrno(errno, path, "write");
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void SyncFolderOf(const std::string& path) {
  std::string dir = std::filesystem::path(path).parent_path().string();
  if (dir.empty()) dir = ".";
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);  // best effort: some file systems refuse fsync on folders
    ::close(fd);
  }
}

class PosixFileSystem final : public FileSystem {
 public:
  PosixFileSystem() = default;
  PosixFileSystem(ReplaceStep failAt, int err) : failAt_(failAt), failErr_(err) {}

  std::string ReadFile(const std::string& path) override {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) throw FileErrorFromErrno(errno, path, "open");
    std::string out;
    char buf[65536];
    for (;;) {
      ssize_t n = ::read(fd.get(), buf, sizeof buf);
      if (n < 0) {
        if (errno == EINTR) continue;
        throw FileErrorFromErrno(errno, path, "read");
      }
      if (n == 0) break;
      out.append(buf, static_cast<std::size_t>(n));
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
    Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    if (fd.get() < 0) throw FileErrorFromErrno(errno, path, "create");
    if (fd.close() != 0) throw FileErrorFromErrno(errno, path, "close");
  }

  void WriteAt(const std::string& path, std::uint64_t offset, std::string_view bytes) override {
    Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    if (fd.get() < 0) throw FileErrorFromErrno(errno, path, "open");
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) throw FileErrorFromErrno(errno, path, "stat");
    if (::lseek(fd.get(), static_cast<off_t>(offset), SEEK_SET) < 0) throw FileErrorFromErrno(errno, path, "seek");
    try {
      WriteAll(fd.get(), bytes, path);
      if (::fsync(fd.get()) != 0) throw FileErrorFromErrno(errno, path, "flush");
    } catch (...) {
      // A record cut short by a full medium must not stay behind as the start of a new one:
      // the client count comes from the file length.
      [[maybe_unused]] const int rc = ::ftruncate(fd.get(), st.st_size);
      throw;
    }
    if (fd.close() != 0) throw FileErrorFromErrno(errno, path, "close");
  }

  void ReplaceFile(const std::string& path, std::string_view bytes) override {
    std::string target = path;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
      if (!S_ISREG(st.st_mode)) {  // a device or a pipe takes the bytes; it is never replaced
        Fd fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
        if (fd.get() < 0) throw FileErrorFromErrno(errno, path, "open");
        WriteAll(fd.get(), bytes, path);
        if (fd.close() != 0) throw FileErrorFromErrno(errno, path, "close");
        return;
      }
      // Through a symbolic link the file it points to is replaced, and the link stays.
      std::error_code ec;
      const auto real = std::filesystem::canonical(path, ec);
      if (!ec) target = real.string();
    }
    const std::string tmp = target + ".tmp-" + std::to_string(::getpid());
    {
      // Owner-only until it takes the old file's mode: the file may hold client names.
      Fd fd(Failing(ReplaceStep::CreateTemporary) ? -1 : ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
      if (fd.get() < 0) throw FileErrorFromErrno(errno, path, "create temporary file");
      try {
        if (Failing(ReplaceStep::Write)) {
          WriteAll(fd.get(), bytes.substr(0, bytes.size() / 2), path);
          errno = failErr_;
          throw FileErrorFromErrno(errno, path, "write");
        }
        WriteAll(fd.get(), bytes, path);
        if (st.st_mode != 0 && ::fchmod(fd.get(), st.st_mode & 07777) != 0)
          throw FileErrorFromErrno(errno, path, "keep the file's permissions");
        if (Failing(ReplaceStep::Flush) || ::fsync(fd.get()) != 0) throw FileErrorFromErrno(errno, path, "flush");
        if (Failing(ReplaceStep::Close) || fd.close() != 0) throw FileErrorFromErrno(errno, path, "close");
      } catch (...) {
        ::unlink(tmp.c_str());
        throw;
      }
    }
    if (Failing(ReplaceStep::Rename) || ::rename(tmp.c_str(), target.c_str()) != 0) {
      const int err = errno;
      ::unlink(tmp.c_str());
      throw FileErrorFromErrno(err, path, "rename");
    }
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
    if (::ftruncate(fd.get(), static_cast<off_t>(size)) != 0) throw FileErrorFromErrno(errno, path, "truncate");
    if (::fsync(fd.get()) != 0) throw FileErrorFromErrno(errno, path, "flush");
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

 private:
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

FileSystem& LocalFileSystem() {
  static PosixFileSystem fs;
  return fs;
}

std::unique_ptr<FileSystem> LocalFileSystemFailingAt(ReplaceStep step, int err) {
  return std::make_unique<PosixFileSystem>(step, err);
}

}  // namespace calyxen
