#pragma once
// VERIFY.LOG on the data location: one line per verification, so staff can see which records
// were checked and what changed. A line is appended (flushed) before the record is saved and ends
// in "begun"; once the record is on the disk its last word becomes "saved". So a correction can
// never reach a record without its line, and a line still "begun" tells of a save that did not
// finish (the record then holds either its old answers or the corrected ones). Nothing else is
// ever changed in the file, and it holds no names.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/file_system.h"
#include "store/guarded_write.h"

namespace calyxen {

inline constexpr std::string_view kVerifyLogName = "VERIFY.LOG";

// One item a verification changed: its stored code and the code saved.
struct ItemCorrection {
  int item = 0;
  char stored = '0';
  char final = '0';
  bool operator==(const ItemCorrection&) const = default;
};

struct VerifyLogEntry {
  std::chrono::local_seconds when{};  // the office's local date and time
  int slot = 0;
  std::string TestDate;               // as stored
  std::vector<ItemCorrection> corrections;
};

// The last word of a line: the record not yet known to be saved, and saved.
inline constexpr std::string_view kVerifyBegun = "begun";
inline constexpr std::string_view kVerifySaved = "saved";

// "2024-05-06 09:30:00  slot 3  test date 03/04/2024  corrected 5:1->2 17:0->1  begun" and CR
// LF; with nothing changed "no corrections" stands for the items. A stored character that is not
// a printable character (a blank, a NUL) shows as "_". `mark` is kVerifyBegun or kVerifySaved.
std::string VerifyLogLine(const VerifyLogEntry& entry, std::string_view mark = kVerifyBegun);

// The log of a data location (DataPath/VERIFY.LOG).
std::string VerifyLogPath(const std::string& DataPath);

// Appends the entry's line, marked `mark`, at the end of the log (created when missing) and
// flushes it to the device before returning. Returns where the mark sits in the file. Throws
// FileError; a line cut short is taken back.
std::uint64_t AppendVerifyLog(const std::string& DataPath, const VerifyLogEntry& entry,
                              FileSystem& fs = LocalFileSystem(), std::string_view mark = kVerifyBegun);

// Turns the mark at `markOffset` from "begun" into "saved", flushed. Throws FileError, also when
// the log no longer holds a mark there.
void MarkVerifySaved(const std::string& DataPath, std::uint64_t markOffset, FileSystem& fs = LocalFileSystem());

// Saving a finished verification, through the guarded write: the log line, the client's record
// (table.Clients[entry.slot], already holding the final answers), then the mark. Each Attempt,
// the first and every retry after a refusal, does only the steps not yet done, so the line is
// written once however often the disk had to be put back.
class VerificationSave {
 public:
  explicit VerificationSave(VerifyLogEntry entry) : entry_(std::move(entry)) {}
  WriteResult Attempt(const DataLocation& location, ClientTable& table, FileSystem& fs = LocalFileSystem());

 private:
  VerifyLogEntry entry_;
  std::optional<std::uint64_t> mark_;
  bool recordSaved_ = false;
};

}  // namespace calyxen
