#include <gtest/gtest.h>

#include "cli_runner.h"
#include "client_fixture.h"
#include "store/client_record.h"

namespace calyxen {
namespace {

using testing::RunCli;
using testing::ShellQuote;
using testing::TempDir;
using testing::WriteBytes;

std::string Record(const std::string& name, const std::string& responses) {
  return testing::RecordBytes(testing::MakeClient({.ClientName = name, .Age = "41", .DateOfBirth = "N", .Race = "3",
                                                   .MaritalStatus = "2", .Education = "7", .TestDate = "11/02/2026",
                                                   .Responses = responses, .EditCount = "1"}));
}

TEST(CliList, JsonReportsEveryFieldAsStoredWithWindows1252Decoded) {
  TempDir disk;
  // Two whole records and 98 bytes of a third: the count rounds up to 3.
  const std::string third = Record("Cy", std::string(140, '2')).substr(0, 98);
  WriteBytes(disk / "DATA401.CX", Record("Jos\xE9 Pe\xF1" "a", std::string(140, '1')) + Record("Ann", "12") + third);
  const auto r = RunCli("--data-dir " + ShellQuote(disk.path()) + " list --json");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("{\"slot\": 1, \"ClientName\": \"Jos\xC3\xA9 Pe\xC3\xB1" "a" + std::string(16, ' ') +
                       "\", \"Age\": \"41 \", \"Gender\": \"1\", \"DateOfBirth\": \"N         \", \"Race\": \"3\", "
                       "\"MaritalStatus\": \"2\", \"Education\": \"7\", \"TestDate\": \"11/02/2026\", \"Responses\": \"" +
                       std::string(140, '1') + "\", \"EditCount\": \"1\", \"NameDeleted\": \"0\"}"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\"Responses\": \"12" + std::string(138, ' ') + "\""), std::string::npos);
  // The short third record: its missing bytes are NULs, written as JSON escapes.
  EXPECT_NE(r.out.find("{\"slot\": 3, \"ClientName\": \"Cy"), std::string::npos);
  EXPECT_NE(r.out.find("\"EditCount\": \"\\u0000\""), std::string::npos);
  EXPECT_EQ(r.out.find("\"slot\": 4"), std::string::npos);
}

TEST(CliList, ReadCommandsNeverCreateTheDataFileAndUsageErrorsExitTwo) {
  TempDir disk;
  auto r = RunCli("--data-dir " + ShellQuote(disk.path()) + " list");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(disk / "DATA401.CX"), std::string::npos);
  EXPECT_NE(r.err.find("File not found"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(disk / "DATA401.CX"));

  r = RunCli("--data-dir " + ShellQuote(disk.path()) + " list --bogus");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("unexpected argument '--bogus'"), std::string::npos);
  EXPECT_EQ(RunCli("frobnicate").status, 2);
}

TEST(CliSettings, SetThenGetThroughTheProgramFolder) {
  TempDir program;
  auto r = RunCli("--program-dir " + ShellQuote(program.path()) + " settings set Path FilePath /media/usb0");
  ASSERT_EQ(r.status, 0) << r.err;
  r = RunCli("--program-dir " + ShellQuote(program.path()) + " settings get path filepath");
  EXPECT_EQ(r.out, "/media/usb0\n");
}

}  // namespace
}  // namespace calyxen
