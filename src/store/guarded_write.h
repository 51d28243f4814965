#pragma once
// The one way a write reaches the data disk. Right before each attempt (the first and every
// retry) it checks that the medium in place is the one the program read, and that the client
// file still holds exactly the bytes the program last read or wrote there. Otherwise nothing is
// written and the caller is told why, so the screen keeps what was keyed and can try again once
// the right disk is back. This also stops a copy of the disk whose content has since changed,
// and a second program that wrote to the file meanwhile.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "store/client_table.h"
#include "store/data_location.h"
#include "store/file_error.h"
#include "store/file_system.h"

namespace calyxen {

enum class WriteOutcome {
  Saved,           // on the device
  NotTheDisk,      // the data location is gone, or holds another medium
  DiskChanged,     // the same medium, but its client file is no longer as this program left it
  WriteProtected,  // the medium refused the write (read-only, permission denied)
  DiskFull,
  Failed,          // any other error
};

struct WriteResult {
  WriteOutcome outcome = WriteOutcome::Saved;
  std::optional<FileError> error;  // the error met, where one was
  bool saved() const { return outcome == WriteOutcome::Saved; }
};

// Bytes a write is about to put at an offset of the client file. A previous attempt of the same
// write that was cut short (the medium pulled half-way) may have put part of them there already;
// the check accepts that.
struct PendingWrite {
  std::uint64_t offset = 0;
  std::string_view bytes;
};

// Checks the data location before a write: the medium is the accepted one (IdentifyLocation),
// and DATA401.CX holds table.OnDisk (with `pending` partly applied, as above). Nothing when the
// write may go ahead; otherwise why not. Writes nothing. A table never read from the disk has no
// OnDisk and throws std::logic_error.
std::optional<WriteResult> CheckBeforeWrite(const DataLocation& location, const ClientTable& table,
                                            FileSystem& fs = LocalFileSystem(),
                                            std::optional<PendingWrite> pending = std::nullopt);

// Runs CheckBeforeWrite and then `write`, which makes the write and brings table.OnDisk up to
// date (SaveClient does). A FileError it throws becomes the outcome; other exceptions pass.
WriteResult GuardedWrite(const DataLocation& location, ClientTable& table, FileSystem& fs,
                         std::optional<PendingWrite> pending, const std::function<void()>& write);

// Saves the record of `slot` (an existing client, or a new one's record) as SaveClient does.
WriteResult GuardedSaveClient(const DataLocation& location, ClientTable& table, int slot,
                              FileSystem& fs = LocalFileSystem());

// Saves the new client (CurrentClient, which must be ClientCount + 1, else std::logic_error) and
// counts it once its record is on the disk. The file must still end where ClientCount records
// end, so a client another program added meanwhile is never overwritten.
WriteResult GuardedSaveNewClient(const DataLocation& location, ClientTable& table, FileSystem& fs = LocalFileSystem());

// A whole-file rewrite of the client file (name deletion) through the same check; afterwards
// table.OnDisk is read back from the file, whatever `rewrite` wrote.
WriteResult GuardedRewrite(const DataLocation& location, ClientTable& table, FileSystem& fs,
                           const std::function<void()>& rewrite);

// How the message names the disk the program expects: its folder, and the file system's own id
// where it has one ("/media/usb0 (volume 5E1A-22C3)").
std::string DataDiskName(const DataLocation& location);

// What the screen keeps while the write waits for the right disk.
enum class KeptWork { Answers, ClientDetails, Corrections, NameDeletion };

// The text of the box after a write that did not happen (every outcome but Saved): what went
// wrong, what was kept, and that OK tries again and Cancel gives the work up. It never says the
// program will end: the screen goes on with the work kept. Lines are joined by carriage returns.
std::string WriteRefusedText(const WriteResult& result, const DataLocation& location, KeptWork kept = KeptWork::Answers);

}  // namespace calyxen
