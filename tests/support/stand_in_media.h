#pragma once
// Stand-in media: the real file system, but failing or stopping at a chosen system call of a
// write, for tests of what a full disk, a failing device or a crash half-way leaves behind.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "store/file_system.h"

namespace calyxen::testing {

// The steps of a whole-file replace (ReplaceFile), in order.
enum class ReplaceStep { CreateTemporary, Write, Flush, Close, Rename };

// The real file system whose whole-file replaces fail at `step` with the system error `err` (a
// write fails after half the bytes); every other call is the real one.
class FailingFileSystem : public PosixFileSystem {
 public:
  FailingFileSystem(ReplaceStep step, int err) : step_(step), err_(err) {}

 protected:
  int OpenFile(const std::string& path, int flags, unsigned mode) override;
  long WriteSome(int fd, std::string_view bytes, const std::string& path) override;
  int FlushFile(int fd, const std::string& path) override;
  int CloseFile(int fd, const std::string& path) override;
  int RenameFile(const std::string& from, const std::string& to) override;

 private:
  bool Fails(ReplaceStep step, const std::string& path) const;
  ReplaceStep step_;
  int err_;
};

// The real file system telling `onStep` before and after each system call that opens, writes,
// flushes, closes, resizes, renames or removes a file, or flushes a folder ("open", "opened",
// "write", "written", ..., "flush folder", "folder flushed"), with the file or folder. A test
// kills the process there to show what a crash at that moment leaves.
class SteppedFileSystem : public PosixFileSystem {
 public:
  using Observer = std::function<void(std::string_view step, const std::string& path)>;
  explicit SteppedFileSystem(Observer onStep) : onStep_(std::move(onStep)) {}

 protected:
  int OpenFile(const std::string& path, int flags, unsigned mode) override;
  long WriteSome(int fd, std::string_view bytes, const std::string& path) override;
  int FlushFile(int fd, const std::string& path) override;
  int CloseFile(int fd, const std::string& path) override;
  int RenameFile(const std::string& from, const std::string& to) override;
  int RemoveFile(const std::string& path) override;
  int ResizeFile(int fd, std::uint64_t size, const std::string& path) override;
  void FlushFolder(const std::string& dir) override;

 private:
  // Runs `call` between the two steps; errno stays as the call left it.
  template <typename Call>
  auto Around(std::string_view before, std::string_view after, const std::string& path, Call call);
  Observer onStep_;
};

// The temporary files of whole-file rewrites in `dir` ("CX.ini.tmp-4711"), whoever wrote them:
// their names, sorted.
inline std::vector<std::string> TemporaryFilesIn(const std::string& dir) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (TemporaryFileWriter(entry.path().filename().string()) != 0) found.push_back(entry.path().filename().string());
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace calyxen::testing
