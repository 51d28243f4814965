/*
 * Runs the built calyxen-cli end to end through RunCli against temporary program folders and data
 * disks, comparing exit status, standard output and standard error exactly. Data files are
 * assembled from encoded 194-byte records via Record, and settings live in CX.ini in the program
 * folder. Exit status 0 means success, 1 a failed command and 2 a usage error. The tests cover
 * listing, scoring headers, settings, the access code, the verify log, site checks and the data
 * location lock.
 */
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "calyxen_version.h"
#include "cli_runner.h"
#include "client_fixture.h"
#include "store/client_record.h"
#include "store/cp1252.h"
#include "store/location_lock.h"

namespace calyxen {
namespace {

using testing::RunCli;
using testing::ShellQuote;
using testing::TempDir;
using testing::WriteBytes;

// Gender and NameDeleted keep the ClientFields defaults "1" and "0", which is why the JSON below
// expects exactly those values.
std::string Record(const std::string& name, const std::string& responses) {
  return testing::RecordBytes(testing::MakeClient({.ClientName = name, .Age = "41", .DateOfBirth = "N", .Race = "3",
                                                   .MaritalStatus = "2", .Education = "7", .TestDate = "11/02/2026",
                                                   .Responses = responses, .EditCount = "1"}));
}

TEST(CliList, JsonReportsEveryFieldAsStoredWithWindows1252Decoded) {
  TempDir disk;
  // Two whole records and 98 bytes of a third: the count rounds up to 3.
  const std::string third = Record("Cy", std::string(140, '2')).substr(0, 98);
  // The first name is given as Windows-1252 bytes, so the JSON must show their UTF-8 form.
  WriteBytes(disk / "DATA401.CX", Record("Jos\xE9 Pe\xF1" "a", std::string(140, '1')) + Record("Ann", "12") + third);
  const auto r = RunCli("--data-dir " + ShellQuote(disk.path()) + " list --json");
  ASSERT_EQ(r.status, 0) << r.err;
  // Fields keep their stored widths: nine name bytes plus 16 blanks fill the 25-byte name, Age
  // "41" becomes "41 " and DateOfBirth "N" gains nine blanks.
  EXPECT_NE(r.out.find("{\"slot\": 1, \"ClientName\": \"Jos\xC3\xA9 Pe\xC3\xB1" "a" + std::string(16, ' ') +
                       "\", \"Age\": \"41 \", \"Gender\": \"1\", \"DateOfBirth\": \"N         \", \"Race\": \"3\", "
                       "\"MaritalStatus\": \"2\", \"Education\": \"7\", \"TestDate\": \"11/02/2026\", \"Responses\": \"" +
                       std::string(140, '1') + "\", \"EditCount\": \"1\", \"NameDeleted\": \"0\"}"),
            std::string::npos)
      << r.out;
  // "12" is padded with 138 blanks to the 140-byte Responses field.
  EXPECT_NE(r.out.find("\"Responses\": \"12" + std::string(138, ' ') + "\""), std::string::npos);
  // The short third record: its missing bytes are NULs, written as JSON escapes.
  EXPECT_NE(r.out.find("{\"slot\": 3, \"ClientName\": \"Cy"), std::string::npos);
  EXPECT_NE(r.out.find("\"EditCount\": \"\\u0000\""), std::string::npos);
  // The listing stops after the partial third record.
  EXPECT_EQ(r.out.find("\"slot\": 4"), std::string::npos);
}

// A name stored with escape sequences would rewrite the terminal when printed raw; JSON escapes
// them already, the text output shows each control character as "?".
TEST(CliList, ControlCharactersOfStoredNamesShowAsQuestionMarks) {
  TempDir disk;
  // The name carries an ESC-led sequence followed by three more control bytes.
  WriteBytes(disk / "DATA401.CX", Record("Ann\x1b]0;owned\x07\x9d\x7f", std::string(140, '1')) + Record("Bo", "12"));
  // The score command needs the site files the build lays out beside the programs, so the build
  // folder serves as program folder.
  const std::string options = "--program-dir " + ShellQuote(CALYXEN_BUILD_DIR) + " --data-dir " + ShellQuote(disk.path());
  auto r = RunCli(options + " list");
  ASSERT_EQ(r.status, 0) << r.err;
  // Each control byte becomes one "?", so the 15-character name plus 10 blanks still fills 25
  // columns and the date column stays aligned.
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "1-Ann?]0;owned???" + std::string(10, ' ') + "  11/02/2026");
  r = RunCli(options + " score 1");
  ASSERT_EQ(r.status, 0) << r.err;
  // The score header drops the leading zero of the stored 11/02/2026.
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "Client 1: Ann?]0;owned???  tested 11/2/2026");
  r = RunCli(options + " list --json");
  EXPECT_NE(r.out.find("\"Ann\\u001b]0;owned\\u0007\xC2\x9D\x7F"), std::string::npos) << r.out;
}

TEST(CliList, ReadCommandsNeverCreateTheDataFileAndUsageErrorsExitTwo) {
  TempDir disk;
  // With no DATA401.CX the command fails with status 1, and the message names the full path.
  auto r = RunCli("--data-dir " + ShellQuote(disk.path()) + " list");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(disk / "DATA401.CX"), std::string::npos);
  EXPECT_NE(r.err.find("File not found"), std::string::npos);
  // A read command must not create an empty data file as a side effect.
  EXPECT_FALSE(std::filesystem::exists(disk / "DATA401.CX"));

  // An unknown option is a usage error and exits with status 2, unlike the status 1 of a failed
  // command.
  r = RunCli("--data-dir " + ShellQuote(disk.path()) + " list --bogus");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("unexpected argument '--bogus'"), std::string::npos);
  EXPECT_EQ(RunCli("frobnicate").status, 2);
}

TEST(Cli, VersionIsTheProgramsAndNeedsNoProgramFolder) {
  // Both forms must print the version even when the program folder does not exist, so --version is
  // handled before any folder check.
  for (const char* args : {"--version", "--program-dir /nonexistent --version"}) {
    const auto r = RunCli(args);
    EXPECT_EQ(r.status, 0) << args;
    EXPECT_EQ(r.out, "calyxen " + std::string(kVersion) + "\n") << args;
    EXPECT_EQ(r.err, "") << args;
  }
}

TEST(CliSettings, SetThenGetThroughTheProgramFolder) {
  TempDir program;
  const std::string prog = "--program-dir " + ShellQuote(program.path());
  // Errors take the form "calyxen-cli: PATH: message", and here the path is the missing CX.ini.
  auto r = RunCli(prog + " settings get Path FilePath");  // no CX.ini yet
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "calyxen-cli: " + program / "CX.ini" + ": File not found\n");

  r = RunCli(prog + " settings set Path FilePath /media/usb0");
  ASSERT_EQ(r.status, 0) << r.err;
  // The section and key are looked up without regard to case.
  r = RunCli(prog + " settings get path filepath");
  EXPECT_EQ(r.out, "/media/usb0\n");

  // A key that is not there fails; an empty one is a value.
  r = RunCli(prog + " settings get Path SndPath");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "calyxen-cli: " + program / "CX.ini" + ": no key SndPath in section [Path]\n");
  // The shell passes '' as one empty argument, which is stored as an empty value.
  ASSERT_EQ(RunCli(prog + " settings set Path SndPath ''").status, 0);
  r = RunCli(prog + " settings get Path SndPath");
  EXPECT_EQ(r.status, 0) << r.err;
  // An empty value prints as a bare newline with status 0, unlike a missing key.
  EXPECT_EQ(r.out, "\n");
}

TEST(CliSettings, AFolderOfAnyLengthIsRememberedWhole) {
  TempDir program;
  // The folder name is long and contains blanks; ShellQuote keeps it as one argument.
  const std::string disk = program / "Calyxen data disks for the north office/assessment year two";
  std::filesystem::create_directories(disk);
  WriteBytes(disk + "/DATA401.CX", Record("Ann", "12"));
  const std::string prog = "--program-dir " + ShellQuote(program.path());
  ASSERT_EQ(RunCli(prog + " settings set Path FilePath " + ShellQuote(disk)).status, 0);
  auto r = RunCli(prog + " settings get Path FilePath");
  EXPECT_EQ(r.out, disk + "\n");
  // Without --data-dir, list must find the data file through the remembered folder.
  r = RunCli(prog + " list");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Ann"), std::string::npos) << r.out;
}

// A value with a line break would add lines of its own to CX.ini (here a whole [Security]
// section); it is refused and the file stays as it was.
TEST(CliSettings, AnEntryThatWouldAddLinesIsRefused) {
  TempDir program;
  const std::string prog = "--program-dir " + ShellQuote(program.path());
  WriteBytes(program / "CX.ini", "[Path]\nFilePath=/media/usb0\n");
  // The error echoes the value with its line breaks shown as \n.
  auto r = RunCli(prog + " settings set Path FilePath " + ShellQuote("/x\n[Security]\nAccessCode=00:00"));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "calyxen-cli: " + program / "CX.ini" +
                       ": the value of [Path] FilePath holds a control character "
                       "(\"/x\\n[Security]\\nAccessCode=00:00\"); nothing was written\n");
  // A ']' in the section name, an '=' in the key and an empty key are each refused in the same
  // way.
  r = RunCli(prog + " settings set " + ShellQuote("Path]") + " FilePath /x");
  EXPECT_EQ(r.status, 1);
  r = RunCli(prog + " settings set Path " + ShellQuote("a=b") + " /x");
  EXPECT_EQ(r.status, 1);
  r = RunCli(prog + " settings set Path '' /x");
  EXPECT_EQ(r.status, 1);
  // After the four refusals the file keeps its exact original bytes.
  EXPECT_EQ(testing::ReadBytes(program / "CX.ini"), "[Path]\nFilePath=/media/usb0\n");
}

// The input box produces text, never a byte such as 0xFF: a code holding one could never be typed.
TEST(CliSetAccessCode, BytesNoKeyboardCanTypeAreRefused) {
  TempDir program;
  const std::string prog = "--program-dir " + ShellQuote(program.path());
  // Each candidate is typed twice, as the code and its confirmation: two bytes that are not valid
  // UTF-8, an escape, a tab and a lone UTF-8 lead byte.
  for (const std::string code : {"\xFF\xFE", "ab\x1b", "a\tb", "\xC3"}) {
    auto r = RunCli(prog + " set-access-code", code + "\n" + code + "\n");
    EXPECT_EQ(r.status, 1) << r.err;
    // "unchanged" has 9 characters, so size minus 10 means the message ends with it followed only
    // by the newline.
    EXPECT_EQ(r.err.find("unchanged"), r.err.size() - 10) << r.err;
    // The message must stay valid UTF-8 even though it reports invalid input.
    EXPECT_TRUE(IsValidUtf8(r.err)) << r.err;
    EXPECT_FALSE(std::filesystem::exists(program / "CX.ini"));
  }
}

TEST(CliSetAccessCode, ALetterWithoutAReliableCaseIsRefused) {
  TempDir program;
  const std::string prog = "--program-dir " + ShellQuote(program.path());
  // The code contains a two-byte UTF-8 letter outside A to Z, and the message quotes only that
  // letter.
  auto r = RunCli(prog + " set-access-code", "caf\xC3\xA9\ncaf\xC3\xA9\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "calyxen-cli: set-access-code: the access code may hold only the letters A to Z (in either case), "
                   "digits, punctuation and blanks, not \"\xC3\xA9\"; the access code is unchanged\n");
  EXPECT_FALSE(std::filesystem::exists(program / "CX.ini"));

  // ASCII letters of both cases, a digit and a hyphen are accepted.
  r = RunCli(prog + " set-access-code", "Cafe-9\nCafe-9\n");
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST(Cli, AMissingProgramFolderOrDataLocationIsSaidSo) {
  TempDir program;
  // A missing program folder is reported before any lookup of the data location.
  auto r = RunCli("--program-dir " + ShellQuote(program / "gone") + " list");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "calyxen-cli: " + program / "gone" + ": program folder not found\n");

  r = RunCli("--program-dir " + ShellQuote(program.path()) + " list");  // no CX.ini, so no data location
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "calyxen-cli: " + program / "CX.ini" +
                       ": no data location remembered ([Path] FilePath); give --data-dir DIR\n");
}

TEST(CliVerifyLog, PrintsTheLogOfTheDataLocation) {
  TempDir disk;
  // A location without VERIFY.LOG is not an error: status 0 and a message naming the folder.
  auto r = RunCli("--data-dir " + ShellQuote(disk.path()) + " verify-log");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "No verification recorded on " + disk.path() + "\n");
  // The log is stored with CRLF line ends, and the output must carry plain LF ones.
  WriteBytes(disk / "VERIFY.LOG", "2024-05-06 09:03:07  slot 3  test date 03/04/2024  no corrections\r\n"
                                  "2024-05-06 09:10:00  slot 4  test date 03/04/2024  corrected 5:1->2\r\n");
  r = RunCli("--data-dir " + ShellQuote(disk.path()) + " verify-log");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "2024-05-06 09:03:07  slot 3  test date 03/04/2024  no corrections\n"
                   "2024-05-06 09:10:00  slot 4  test date 03/04/2024  corrected 5:1->2\n");
  // A data location that does not exist fails with status 1 and is named in the message.
  r = RunCli("--data-dir " + ShellQuote(disk / "gone") + " verify-log");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(disk / "gone"), std::string::npos) << r.err;
}

TEST(CliCheckSite, EveryLineNamesTheFileThenTheLineThenTheProblem) {
  // A folder with the database unreadable, the scoring tables cut short and the rest missing.
  TempDir program;
  // The database holds plain text, and the scoring table holds one junk line.
  WriteBytes(program / "CX_32.mdb", "not a database");
  WriteBytes(program / "CXB.TXT", "junk\n");
  const auto r = RunCli("--program-dir " + ShellQuote(program.path()) + " check-site");
  // Problems found make status 1, but they are findings printed on standard output, so standard
  // error stays empty.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "");
  // A bare file name, an optional ":line", then ": " and text starting with a non-blank.
  const std::regex line(R"([A-Za-z0-9_.]+(:[0-9]+)?: \S.*)");
  std::istringstream lines(r.out);
  for (std::string l; std::getline(lines, l);) {
    EXPECT_TRUE(std::regex_match(l, line)) << l;
    EXPECT_EQ(l.find(program.path()), std::string::npos) << l;  // the file is named once, by its name
  }
  EXPECT_NE(r.out.find("CX_32.mdb: Error 3051:"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("CXB.TXT:1: "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("CXRPT.TXT: Error 53:File not found"), std::string::npos) << r.out;
}

// A crash between writing and renaming leaves a whole copy of a confidential file behind, in the
// program folder or on the data disk; a print batch killed part-way leaves its report copies.
TEST(CliCheckSite, LeftoversOfWritesThatDidNotFinishAreListed) {
  TempDir program, disk;
  // The ".tmp-" suffix names a process that no longer runs, so the file is a true leftover.
  const pid_t ended = testing::EndedProcess();
  // A leftover file is named after its target with ".tmp-" and the writer's process id appended.
  const std::string tmp = ".tmp-" + std::to_string(ended);
  WriteBytes(program / ("CX.ini" + tmp), "[Security]\nAccessCode=00:00\n");
  WriteBytes(program / "temp3", "a client's report");
  // Leftovers on the data disk are named by their full path, those in the program folder by bare
  // name.
  WriteBytes(disk / ("DATA401.CX" + tmp), std::string(194, ' '));
  const auto r = RunCli("--program-dir " + ShellQuote(program.path()) + " --data-dir " + ShellQuote(disk.path()) +
                        " check-site");
  EXPECT_EQ(r.status, 1);
  for (const std::string& line : std::vector<std::string>{
           "CX.ini" + tmp + ": temporary file of a write that did not finish (process " + std::to_string(ended) +
            " has ended); the program removes it when it next starts, or delete it\n",
           "temp3: report copy of a print batch that did not finish; it holds a client's report; the program removes it "
           "when it next starts, or delete it\n",
           disk / ("DATA401.CX" + tmp) + ": temporary file of a write that did not finish"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
}

// While a program works on a data location, the tool still reads it but does not replace the
// REPORT.PRN that program shows and prints.
TEST(CliDataLocationLock, AReportIsRefusedWhileAnotherProgramHoldsTheLocationAndReadsWork) {
  TempDir disk;
  WriteBytes(disk / "DATA401.CX", Record("Ann", std::string(140, '1')));
  const std::string options = "--program-dir " + ShellQuote(CALYXEN_BUILD_DIR) + " --data-dir " + ShellQuote(disk.path());
  // The test itself holds the lock, and DATA401.LCK then records who holds it.
  LockAttempt held = AcquireDataLocationLock(disk.path());
  ASSERT_TRUE(held.lock);
  // The holder's account, machine and start time are read back to build the exact message
  // expected.
  const LockHolder me = *ParseLockFile(testing::ReadBytes(disk / "DATA401.LCK"));
  auto r = RunCli(options + " report 1");
  EXPECT_EQ(r.status, 1);
  // Only report, which replaces REPORT.PRN, is refused; the read commands below must still
  // succeed.
  EXPECT_EQ(r.err, "calyxen-cli: The data location " + disk.path() + " is in use by " + me.account + " on " +
                       me.machine + " since " + me.since + "\n");
  EXPECT_EQ(RunCli(options + " list").status, 0);
  EXPECT_EQ(RunCli(options + " score 1").status, 0);
  EXPECT_EQ(RunCli(options + " verify-log").status, 0);

  // Resetting the lock releases it, after which the same report succeeds.
  held.lock.reset();
  r = RunCli(options + " report 1");
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST(CliList, ADataFileNotAWholeNumberOfRecordsIsSaidOnStandardError) {
  TempDir disk;
  // The file is one 194-byte record plus 2 bytes, 196 in all.
  WriteBytes(disk / "DATA401.CX", Record("Ann", std::string(140, '1')) + "Bo");
  const auto r = RunCli("--data-dir " + ShellQuote(disk.path()) + " list");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "1-Ann" + std::string(22, ' ') + "  11/02/2026\n");
  // The stray bytes only draw a warning: the status stays 0 and standard output lists slot 1
  // alone.
  EXPECT_EQ(r.err, "calyxen-cli: warning: " + disk / "DATA401.CX" +
                       " is 196 bytes long, which is not a whole number of 194-byte client records: after 1 record "
                       "come 2 more bytes, which are not counted as a client. They may be the start of a record that "
                       "was never completed.\n");
}

TEST(CliSettings, ASettingsFileThatIsNotTextIsRefusedAndListedByCheckSite) {
  TempDir program;
  // The length 14 is given explicitly because the embedded NULs would end a string built from a
  // plain C literal.
  const std::string utf16("\xFF\xFE[\0P\0a\0t\0h\0]\0", 14);
  WriteBytes(program / "CX.ini", utf16);
  const std::string prog = "--program-dir " + ShellQuote(program.path());
  auto r = RunCli(prog + " settings set Settings PrintDOS False");
  EXPECT_EQ(r.status, 1);
  // The message must start exactly here, naming UTF-16 as the reason.
  EXPECT_EQ(r.err.find("calyxen-cli: " + program / "CX.ini" + ": not a plain text file: it is UTF-16 text"), 0u) << r.err;
  EXPECT_EQ(testing::ReadBytes(program / "CX.ini"), utf16);
  r = RunCli(prog + " check-site");
  // check-site names the same problem with the file's bare name.
  EXPECT_NE(r.out.find("CX.ini: not a plain text file: it is UTF-16 text"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace calyxen
