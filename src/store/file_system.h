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
  // Creates an empty file (mode as NewFileMode gives it) when none exists; a file created is
  // flushed with its folder, so it is still there after a power cut.
  virtual void CreateIfMissing(const std::string& path) = 0;
  // Writes bytes at offset (creating the file as CreateIfMissing does) and flushes them to the
  // device before returning.
  virtual void WriteAt(const std::string& path, std::uint64_t offset, std::string_view bytes) = 0;
  // Replaces the whole regular file: writes a temporary file beside it, flushes it, renames it
  // over the old one and flushes the folder, so a failure leaves the old file or the new one,
  // never a mix. The new file keeps the old one's mode and group, and its owner where the writer
  // may set it; a file that did not exist is created as NewFileMode says. Temporary files that an
  // interrupted earlier write left for this file are removed. A path naming a folder, device or
  // pipe is refused with FileError.
  virtual void ReplaceFile(const std::string& path, std::string_view bytes) = 0;
  // Creates the file with this content (plain write, no rename; mode as NewFileMode gives it);
  // used for scratch files.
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
  // Takes an exclusive lock on the file (creating it as CreateIfMissing does), waiting while
  // another process holds it, for a read-modify-write cycle; a lock taken on a file that another
  // writer replaced meanwhile is taken again on the new one. Throws FileError. A stand-in
  // medium that shares no file with another process needs no lock.
  virtual std::unique_ptr<FileLock> LockExclusive(const std::string& path);
};

// The real file system. Every write is made of the system calls below, each a protected member,
// so a stand-in medium can fail or stop at any one of them (a full disk half-way through a write,
// a power cut between a write and its flush) while every other step stays the real one.
class PosixFileSystem : public FileSystem {
 public:
  std::string ReadFile(const std::string& path) override;
  std::optional<std::uint64_t> FileSize(const std::string& path) override;
  bool Exists(const std::string& path) override;
  void CreateIfMissing(const std::string& path) override;
  void WriteAt(const std::string& path, std::uint64_t offset, std::string_view bytes) override;
  void ReplaceFile(const std::string& path, std::string_view bytes) override;
  void WriteNewFile(const std::string& path, std::string_view bytes) override;
  void Remove(const std::string& path) override;
  void Truncate(const std::string& path, std::uint64_t size) override;
  FileIdentity Identify(const std::string& path) override;
  Volume VolumeOf(const std::string& path) override;
  std::unique_ptr<FileLock> LockExclusive(const std::string& path) override;

 protected:
  // Each returns what the system call returns (-1 with errno set on failure). `path` names the
  // file the descriptor was opened on.
  virtual int OpenFile(const std::string& path, int flags, unsigned mode);
  virtual long WriteSome(int fd, std::string_view bytes, const std::string& path);
  virtual int FlushFile(int fd, const std::string& path);
  virtual int CloseFile(int fd, const std::string& path);
  virtual int RenameFile(const std::string& from, const std::string& to);
  virtual int RemoveFile(const std::string& path);
  virtual int ResizeFile(int fd, std::uint64_t size, const std::string& path);
  // Flushes a folder's entries (a file created, renamed or removed in it); best effort, since
  // some file systems refuse it.
  virtual void FlushFolder(const std::string& dir);

 private:
  class Descriptor;
  int OpenCreating(const std::string& path, int flags);
  void WriteAll(int fd, std::string_view bytes, const std::string& file, const std::string& named);
  void Flush(int fd, const std::string& file, const std::string& named);
  void RemoveStaleTemporaryFiles(const std::string& target);
};

FileSystem& LocalFileSystem();

// Writes an output the user named (--output): a regular file or a new one is replaced as
// ReplaceFile does; a pipe or a device takes the bytes as they are. Throws FileError.
void WriteOutputFile(const std::string& path, std::string_view bytes);

// The file's content, refused with FileError naming the file when it is larger than `limit`
// bytes, before anything is read; `kind` names what the file is in that message.
std::string ReadFileAtMost(FileSystem& fs, const std::string& path, std::uint64_t limit, std::string_view kind);

// The process id a temporary file's name carries ("CX.ini.tmp-4711" gives 4711), or 0 when the
// name is not one of a temporary file.
int TemporaryFileWriter(std::string_view fileName);

// True while the process `pid` of this machine runs (also when it belongs to another account).
bool ProcessRuns(int pid);

// Mode of a file the program creates in `folder`: group read-write (0660) where the folder has
// the set-group-id bit, which is how a folder is shared by a group of staff accounts; readable
// and writable by its owner only (0600) elsewhere.
unsigned NewFileMode(const std::string& folder);

}  // namespace calyxen
