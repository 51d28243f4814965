/*
 * Formats and writes the verification log and drives the three-step save of a verified record.
 * VerificationSave::Attempt appends a line marked begun, saves the client's record, then
 * overwrites the mark in place with saved, each step inside a guarded write. mark_ and
 * recordSaved_ remember finished steps across retries. AppendVerifyLog returns the mark's file
 * offset, which MarkVerifySaved uses to find and check the mark before replacing it.
 */
#include "store/verify_log.h"

#include <algorithm>
#include <cstdio>

#include "store/file_error.h"
#include "store/site_files.h"

namespace calyxen {
namespace {

std::string TwoDigits(unsigned v) {
  char buf[4];
  // v % 100 keeps every value to two digits, so it fits buf with its terminator.
  std::snprintf(buf, sizeof buf, "%02u", v % 100);
  return buf;
}

std::string Timestamp(std::chrono::local_seconds when) {
  using namespace std::chrono;
  const auto day = floor<days>(when);
  const year_month_day ymd{day};
  const hh_mm_ss<seconds> time{when - day};
  char date[16];
  std::snprintf(date, sizeof date, "%04d-", static_cast<int>(ymd.year()));
  return date + TwoDigits(static_cast<unsigned>(ymd.month())) + "-" + TwoDigits(static_cast<unsigned>(ymd.day())) +
         " " + TwoDigits(static_cast<unsigned>(time.hours().count())) + ":" +
         TwoDigits(static_cast<unsigned>(time.minutes().count())) + ":" +
         TwoDigits(static_cast<unsigned>(time.seconds().count()));
}

// Blanks, control bytes and DEL become '_'; a byte above 0x7f, negative when char is signed, fails
// the first test and does too.
char Shown(char c) { return (c > ' ' && c < 0x7f) ? c : '_'; }

}  // namespace

std::string VerifyLogLine(const VerifyLogEntry& entry, std::string_view mark) {
  std::string date;
  for (char c : entry.TestDate)
    if (c != ' ' && c != '\0') date += Shown(c);
  std::string line = Timestamp(entry.when) + "  slot " + std::to_string(entry.slot) + "  test date " +
                     (date.empty() ? std::string("none") : date) + "  ";
  if (entry.corrections.empty()) {
    line += "no corrections";
  } else {
    line += "corrected";
    for (const auto& c : entry.corrections)
      line += " " + std::to_string(c.item) + ":" + Shown(c.stored) + "->" + Shown(c.final);
  }
  return line + "  " + std::string(mark) + "\r\n";
}

std::string VerifyLogPath(const std::string& DataPath) { return JoinPath(DataPath, kVerifyLogName); }

std::uint64_t AppendVerifyLog(const std::string& DataPath, const VerifyLogEntry& entry, FileSystem& fs,
                              std::string_view mark) {
  const std::string path = VerifyLogPath(DataPath);
  const std::uint64_t end = fs.FileSize(path).value_or(0);
  const std::string line = VerifyLogLine(entry, mark);
  fs.WriteAt(path, end, line);
  // The line ends with the mark and then CR LF, so the mark starts 2 + mark.size() bytes before
  // the line's end: a 60-byte line written at 100 puts "begun" at 100 + 60 - 2 - 5 = 153.
  return end + line.size() - 2 - mark.size();  // before the CR LF
}

void MarkVerifySaved(const std::string& DataPath, std::uint64_t markOffset, FileSystem& fs) {
  const std::string path = VerifyLogPath(DataPath);
  const std::string log = fs.ReadFile(path);
  // The offset is clamped to the log's size, so a log that has shrunk gives a short or empty slice
  // and fails the begun check rather than reading out of range.
  const std::string_view there = std::string_view(log).substr(std::min<std::size_t>(markOffset, log.size()), kVerifyBegun.size());
  if (there == kVerifySaved) return;  // an earlier attempt got this far
  if (there != kVerifyBegun)
    throw FileError(ErrorFamily::Other, path, "the line of this verification is no longer where it was written");
  fs.WriteAt(path, markOffset, kVerifySaved);
}

WriteResult VerificationSave::Attempt(const DataLocation& location, ClientTable& table, FileSystem& fs) {
  if (!mark_) {
    WriteResult logged = GuardedWrite(location, table, fs, std::nullopt,
                                      [&] { mark_ = AppendVerifyLog(location.DataPath, entry_, fs); });
    // A refused step returns at once; the next Attempt resumes here, because mark_ and
    // recordSaved_ keep what was already done.
    if (!logged.saved()) return logged;
  }
  if (!recordSaved_) {
    WriteResult saved = GuardedSaveClient(location, table, entry_.slot, fs);
    if (!saved.saved()) return saved;
    recordSaved_ = true;
  }
  // Reached again on each retry after a refused marking; MarkVerifySaved returns early on a mark
  // already "saved", so repeating it does no harm.
  return GuardedWrite(location, table, fs, std::nullopt, [&] { MarkVerifySaved(location.DataPath, *mark_, fs); });
}

}  // namespace calyxen
