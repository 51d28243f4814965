#include "store/verify_log.h"

#include <cstdio>

#include "store/site_files.h"

namespace calyxen {
namespace {

std::string TwoDigits(unsigned v) {
  char buf[4];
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

char Shown(char c) { return (c > ' ' && c < 0x7f) ? c : '_'; }

}  // namespace

std::string VerifyLogLine(const VerifyLogEntry& entry) {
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
  return line + "\r\n";
}

std::string VerifyLogPath(const std::string& DataPath) { return JoinPath(DataPath, kVerifyLogName); }

void AppendVerifyLog(const std::string& DataPath, const VerifyLogEntry& entry, FileSystem& fs) {
  const std::string path = VerifyLogPath(DataPath);
  const auto size = fs.FileSize(path);
  fs.WriteAt(path, size.value_or(0), VerifyLogLine(entry));
}

}  // namespace calyxen
