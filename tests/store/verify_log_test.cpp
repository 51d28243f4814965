/*
 * Checks the one-line text VerifyLogLine makes for each verification, and that AppendVerifyLog
 * adds lines to VERIFY.LOG in the given folder without replacing what is already there.
 */
#include "store/verify_log.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace calyxen {
namespace {

using testing::ReadBytes;
using testing::TempDir;

std::chrono::local_seconds At(int y, unsigned m, unsigned d, int hh, int mm, int ss) {
  using namespace std::chrono;
  // Builds a local, zone-free time from calendar fields, to the second.
  return local_days{year{y} / m / d} + hours{hh} + minutes{mm} + seconds{ss};
}

TEST(VerifyLog, LineNamesTimeSlotTestDateAndEachCorrection) {
  // In the last case, a blank test date prints as "none", and a blank or NUL old value in a
  // correction prints as "_".
  const struct { VerifyLogEntry entry; std::string line; } cases[] = {
      {{At(2024, 5, 6, 9, 3, 7), 3, "03/04/2024", {}},
       "2024-05-06 09:03:07  slot 3  test date 03/04/2024  no corrections  begun\r\n"},
      {{At(2026, 12, 13, 23, 59, 0), 51, "12/01/2026", {{5, '1', '2'}, {130, '0', '1'}}},
       "2026-12-13 23:59:00  slot 51  test date 12/01/2026  corrected 5:1->2 130:0->1  begun\r\n"},
      {{At(2024, 1, 2, 0, 0, 0), 1, std::string(10, ' '), {{1, ' ', '1'}, {2, '\0', '0'}}},
       "2024-01-02 00:00:00  slot 1  test date none  corrected 1:_->1 2:_->0  begun\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(VerifyLogLine(c.entry), c.line);
}

TEST(VerifyLog, LinesAreAppendedToWhatIsThere) {
  TempDir dir;
  const VerifyLogEntry first{At(2024, 5, 6, 9, 0, 0), 1, "05/06/2024", {}};
  const VerifyLogEntry second{At(2024, 5, 6, 9, 5, 0), 2, "05/06/2024", {{7, '1', '2'}}};
  // The first append creates VERIFY.LOG, which then holds exactly one line.
  AppendVerifyLog(dir.path(), first);
  EXPECT_EQ(ReadBytes(dir / "VERIFY.LOG"), VerifyLogLine(first));
  AppendVerifyLog(dir.path(), second);
  EXPECT_EQ(ReadBytes(dir / "VERIFY.LOG"), VerifyLogLine(first) + VerifyLogLine(second));
}

}  // namespace
}  // namespace calyxen
