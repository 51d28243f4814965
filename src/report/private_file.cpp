#include "report/private_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <filesystem>

#include "store/file_error.h"

namespace calyxen {
namespace {

constexpr std::string_view kTemporaryMark = ".tmp-";

std::string FolderOf(const std::string& path) {
  const std::string dir = std::filesystem::path(path).parent_path().string();
  return dir.empty() ? "." : dir;
}

std::string NameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

void WriteAll(int fd, std::string_view bytes, const std::string& path) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      throw FileErrorFromErrno(errno, path, "write");
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Removes ".NAME.tmp-PID" files of `path` whose writing process no longer runs: a crash between
// writing and renaming leaves one, holding a whole confidential file.
void RemoveStaleTemporaries(const std::string& path) {
  const std::string prefix = "." + NameOf(path) + std::string(kTemporaryMark);
  std::error_code ec;
  for (std::filesystem::directory_iterator it(FolderOf(path), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(prefix)) continue;
    pid_t pid = 0;
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size();
    const auto [stop, err] = std::from_chars(first, last, pid);
    if (err != std::errc() || stop != last || pid <= 0 || pid == ::getpid()) continue;
    if (::kill(pid, 0) != 0 && errno == ESRCH) ::unlink(it->path().c_str());
  }
}

}  // namespace

std::string PrivateTemporaryName(const std::string& path, long pid) {
  const std::filesystem::path p(path);
  return (p.parent_path() / ("." + p.filename().string() + std::string(kTemporaryMark) + std::to_string(pid))).string();
}

void WritePrivateFile(const std::string& path, std::string_view bytes) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) throw FileErrorFromErrno(EISDIR, path, "write");
    if (!S_ISREG(st.st_mode)) {
      // A pipe or a terminal: there is nothing to replace, the bytes go straight in.
      const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd < 0) throw FileErrorFromErrno(errno, path, "open");
      try {
        WriteAll(fd, bytes, path);
      } catch (...) {
        ::close(fd);
        throw;
      }
      if (::close(fd) != 0) throw FileErrorFromErrno(errno, path, "close");
      return;
    }
  }
  if (NameOf(path).empty()) throw FileErrorFromErrno(EISDIR, path, "write");
  RemoveStaleTemporaries(path);

  const std::string tmp = PrivateTemporaryName(path, ::getpid());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0 && errno == EEXIST) {
    // Left by an earlier process that had this process's number: its writer is gone.
    ::unlink(tmp.c_str());
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  }
  if (fd < 0) throw FileErrorFromErrno(errno, path, "create temporary file");
  try {
    // The creation mode passes through the umask; owner-only is set outright.
    if (::fchmod(fd, 0600) != 0) throw FileErrorFromErrno(errno, path, "set owner-only access");
    WriteAll(fd, bytes, path);
    if (::fsync(fd) != 0) throw FileErrorFromErrno(errno, path, "flush");
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0) throw FileErrorFromErrno(errno, path, "close");
    if (::rename(tmp.c_str(), path.c_str()) != 0) throw FileErrorFromErrno(errno, path, "rename");
  } catch (...) {
    if (fd >= 0) ::close(fd);
    ::unlink(tmp.c_str());
    throw;
  }
  if (const int dir = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);  // best effort: some file systems refuse to flush a folder
    ::close(dir);
  }
}

}  // namespace calyxen
