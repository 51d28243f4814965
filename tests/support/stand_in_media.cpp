/*
 * File systems for tests built on PosixFileSystem. FailingFileSystem makes one chosen step of a
 * file replace fail, and only for temporary files whose paths hold ".tmp-". It sets errno to its
 * stored error and returns -1, while every other call goes through unchanged. SteppedFileSystem
 * runs each real call between two onStep_ callbacks, one before and one after, so a test can act
 * at an exact point in a write.
 */
#include "stand_in_media.h"

#include <cerrno>

namespace calyxen::testing {

// Both the step and a ".tmp-" path must match, so the replaced file and the folder still work.
bool FailingFileSystem::Fails(ReplaceStep step, const std::string& path) const {
  // Only the temporary file of a replace fails; the folder listing and the file it replaces work.
  return step == step_ && path.find(".tmp-") != std::string::npos;
}

int FailingFileSystem::OpenFile(const std::string& path, int flags, unsigned mode) {
  if (Fails(ReplaceStep::CreateTemporary, path)) {
    errno = err_;
    return -1;
  }
  return PosixFileSystem::OpenFile(path, flags, mode);
}

long FailingFileSystem::WriteSome(int fd, std::string_view bytes, const std::string& path) {
  if (!Fails(ReplaceStep::Write, path)) return PosixFileSystem::WriteSome(fd, bytes, path);
  // Half the bytes reach the file, then the medium gives out.
  PosixFileSystem::WriteSome(fd, bytes.substr(0, bytes.size() / 2), path);
  errno = err_;
  return -1;
}

int FailingFileSystem::FlushFile(int fd, const std::string& path) {
  if (Fails(ReplaceStep::Flush, path)) {
    errno = err_;
    return -1;
  }
  return PosixFileSystem::FlushFile(fd, path);
}

int FailingFileSystem::CloseFile(int fd, const std::string& path) {
  // The file is really closed before the failure is reported, so no descriptor stays open.
  const int rc = PosixFileSystem::CloseFile(fd, path);
  if (Fails(ReplaceStep::Close, path)) {
    errno = err_;
    return -1;
  }
  return rc;
}

int FailingFileSystem::RenameFile(const std::string& from, const std::string& to) {
  // The source path is the one checked, because only the temporary file carries ".tmp-".
  if (Fails(ReplaceStep::Rename, from)) {
    errno = err_;
    return -1;
  }
  return PosixFileSystem::RenameFile(from, to);
}

template <typename Call>
auto SteppedFileSystem::Around(std::string_view before, std::string_view after, const std::string& path, Call call) {
  onStep_(before, path);
  const auto result = call();
  // errno is saved because the after-callback may change it, and callers read errno after a failed
  // call.
  const int err = errno;
  onStep_(after, path);
  errno = err;
  return result;
}

int SteppedFileSystem::OpenFile(const std::string& path, int flags, unsigned mode) {
  return Around("open", "opened", path, [&] { return PosixFileSystem::OpenFile(path, flags, mode); });
}

long SteppedFileSystem::WriteSome(int fd, std::string_view bytes, const std::string& path) {
  return Around("write", "written", path, [&] { return PosixFileSystem::WriteSome(fd, bytes, path); });
}

int SteppedFileSystem::FlushFile(int fd, const std::string& path) {
  return Around("flush", "flushed", path, [&] { return PosixFileSystem::FlushFile(fd, path); });
}

int SteppedFileSystem::CloseFile(int fd, const std::string& path) {
  return Around("close", "closed", path, [&] { return PosixFileSystem::CloseFile(fd, path); });
}

int SteppedFileSystem::RenameFile(const std::string& from, const std::string& to) {
  // A rename is reported under its target path.
  return Around("rename", "renamed", to, [&] { return PosixFileSystem::RenameFile(from, to); });
}

int SteppedFileSystem::RemoveFile(const std::string& path) {
  return Around("remove", "removed", path, [&] { return PosixFileSystem::RemoveFile(path); });
}

int SteppedFileSystem::ResizeFile(int fd, std::uint64_t size, const std::string& path) {
  return Around("truncate", "truncated", path, [&] { return PosixFileSystem::ResizeFile(fd, size, path); });
}

void SteppedFileSystem::FlushFolder(const std::string& dir) {
  Around("flush folder", "folder flushed", dir, [&] {
    PosixFileSystem::FlushFolder(dir);
    // FlushFolder returns nothing, so the lambda returns 0 to give Around a result to pass back.
    return 0;
  });
}

}  // namespace calyxen::testing
