#pragma once
// VERIFY.LOG on the data location: one line per completed verification, so staff can see which
// records were checked and what changed. It is only ever appended to, one flushed line at a time,
// and holds no names.
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "store/file_system.h"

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

// "2024-05-06 09:30:00  slot 3  test date 03/04/2024  corrected 5:1->2 17:0->1" and CR LF; with
// nothing changed the line ends "no corrections". A stored character that is not a printable
// character (a blank, a NUL) shows as "_".
std::string VerifyLogLine(const VerifyLogEntry& entry);

// The log of a data location (DataPath/VERIFY.LOG).
std::string VerifyLogPath(const std::string& DataPath);

// Appends the entry's line at the end of the log (created when missing) and flushes it to the
// device before returning. Throws FileError; a line cut short is taken back.
void AppendVerifyLog(const std::string& DataPath, const VerifyLogEntry& entry, FileSystem& fs = LocalFileSystem());

}  // namespace calyxen
