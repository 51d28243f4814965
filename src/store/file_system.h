#pragma once
// The store's only way to the disk. Everything that reads or writes client data, settings or
// marker files goes through a FileSystem, so a test can stand in a medium that is write
// protected, full or failing without needing a real one.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace calyxen {

// An exclusive lock on a file, held until the object is destroyed.
class FileLock {
 public:
  virtual ~FileLock() = default;
};

// Largest file the program ever reads whole; anything larger is refused before it is read.
inline constexpr std::uint64_t kMaxReadBytes = 64ull << 20;

struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t born = 0;      // creation time in nanoseconds, 0 where the file system keeps none
  std::int64_t modified = 0;  // last change of the content in nanoseconds
  bool operator==(const FileIdentity&) const = default;
};

// The mounted file system that holds a folder, as the system names it.
struct Volume {
  std::string id;      // the file system's own UUID or serial number; empty where it has none
  std::string folder;  // the folder's path from the file system's root; the whole path when id is empty
  bool operator==(const Volume&) const = default;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Whole content of a regular file; throws FileError, also for a folder, device or pipe (which
  // could hang or never end) and for a file larger than kMaxReadBytes, before reading it.
  virtual std::string ReadFile(const std::string& path) = 0;
  // Size in bytes, or nothing when the file does not exist; throws FileError for other failures.
  virtual std::optional<std::uint64_t> FileSize(const std::string& path) = 0;
  virtual bool Exists(const std::string& path) = 0;
  // Creates an empty file, readable by its owner only, when none exists; a file created is
  // flushed with its folder, so it is still there after a power cut.
  virtual void CreateIfMissing(const std::string& path) = 0;
  // Writes bytes at offset (creating the file as CreateIfMissing does) and flushes them to the
  // device before returning.
  virtual void WriteAt(const std::string& path, std::uint64_t offset, std::string_view bytes) = 0;
  // Replaces the whole regular file: writes a temporary file beside it, flushes it, renames it
  // over the old one and flushes the folder, so a failure leaves the old file or the new one,
  // never a mix. The new file keeps the old one's mode and owner (where the writer may set it);
  // a file that did not exist is created readable by its owner only. Temporary files that an
  // interrupted earlier write left for this file are removed. A path naming a folder, device or
  // pipe is refused with FileError.
  virtual void ReplaceFile(const std::string& path, std::string_view bytes) = 0;
  // Creates the file with this content (plain write, no rename); used for scratch files.
  virtual void WriteNewFile(const std::string& path, std::string_view bytes) = 0;
  virtual void Remove(const std::string& path) = 0;
  // Cuts the file to `size` bytes and flushes it to the device before returning; throws
  // FileError (also when the file does not exist).
  virtual void Truncate(const std::string& path, std::uint64_t size) = 0;
  // Device, inode and times of a file or folder; throws FileError.
  virtual FileIdentity Identify(const std::string& path) = 0;
  // The file system holding a folder. A disk or medium keeps its id and the folder's path in it
  // across unplugging, replugging and remounting, whatever device number it comes back under; a
  // memory, overlay or network file system has no id and gives the folder's absolute path with
  // links resolved. Throws FileError when the folder cannot be reached.
  virtual Volume VolumeOf(const std::string& path) = 0;
  // Takes an exclusive lock on the file (creating it, owner-only, when missing), waiting while
  // another process holds it, for a read-modify-write cycle; a lock taken on a file that another
  // writer replaced meanwhile is taken again on the new one. Throws FileError. A stand-in
  // medium that shares no file with another process needs no lock.
  virtual std::unique_ptr<FileLock> LockExclusive(const std::string& path);
};

// The real file system.
FileSystem& LocalFileSystem();

// Writes an output the user named (--output): a regular file or a new one is replaced as
// ReplaceFile does; a pipe or a device takes the bytes as they are. Throws FileError.
void WriteOutputFile(const std::string& path, std::string_view bytes);

// The file's content, refused with FileError naming the file when it is larger than `limit`
// bytes, before anything is read; `kind` names what the file is in that message.
std::string ReadFileAtMost(FileSystem& fs, const std::string& path, std::uint64_t limit, std::string_view kind);

// Temporary files an interrupted whole-file rewrite left in `dir` ("CX.ini.tmp-4711"): their
// names, sorted.
std::vector<std::string> LeftoverTemporaryFiles(const std::string& dir);

// Crash-consistency seam: when set, called at every step of a write to the disk (before and
// after each open, write, flush, rename and removal) with the step and the file. Tests stop the
// process there to show that a crash at any step leaves the old file or the new one.
using WriteStepObserver = void (*)(std::string_view step, const std::string& path);
void SetWriteStepObserver(WriteStepObserver observer);

// The steps of a whole-file replace (ReplaceFile), in order.
enum class ReplaceStep { CreateTemporary, Write, Flush, Close, Rename };
// The real file system whose whole-file replaces fail at `step` with the system error `err` (a
// write fails after half the bytes), for tests of what a failure half-way leaves behind.
std::unique_ptr<FileSystem> LocalFileSystemFailingAt(ReplaceStep step, int err);

}  // namespace calyxen
