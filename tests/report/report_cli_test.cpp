// calyxen-cli report: the program's own pipeline behind a command line.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>

#include "report/page_layout.h"
#include "report/report.h"
#include "report/report_pdf.h"
#include "report_fixture.h"

namespace calyxen {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

struct CliRun {
  int status;
  std::string output;  // standard output and error
};

// Runs the built calyxen-cli through the shell with standard error merged into the output, and
// reads everything until the end. The status is the exit code, or -1 if the pipe could not be
// opened or the program did not exit normally.
CliRun Cli(const std::string& args) {
  // The arguments reach the shell unquoted, so a path holding blanks must be quoted by the caller,
  // as the PDF test does.
  const std::string command = std::string(CALYXEN_BUILD_DIR) + "/calyxen-cli " + args + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  CliRun run{-1, {}};
  if (!pipe) return run;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, n);
  const int status = ::pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// A program folder (the fixture site) and a data location holding the fixture clients.
struct CliSite {
  // dir is declared before program and data, and members are initialised in declaration order, so
  // their initialisers can already use dir's path.
  TempDir dir;
  std::string program = dir / "program";
  std::string data = dir / "data";
  CliSite() {
    testing::CopySite(program);
    std::filesystem::create_directory(data);
    const ClientTable table = testing::FixtureClients();
    std::string bytes;
    // Clients are taken from slot 1 to ClientCount, and their encoded records are joined in slot
    // order to make DATA401.CX.
    for (int slot = 1; slot <= table.ClientCount; ++slot) {
      const auto record = EncodeRecord(table.Clients[static_cast<std::size_t>(slot)]);
      bytes.append(record.data(), record.size());
    }
    WriteBytes(data + "/DATA401.CX", bytes);
  }
  std::string Options() const { return "--program-dir " + program + " --data-dir " + data; }
};

// The REPORT.PRN written into the program folder and the --output copy must both equal what
// ProduceReport makes on a fresh copy of the fixture site. The data file must keep its bytes, and
// the data folder's first entry must still be DATA401.CX.
TEST(CliReport, WritesTheProgramsReportAndACopy) {
  CliSite site;
  const std::string data = ReadBytes(site.data + "/DATA401.CX");
  const CliRun run = Cli(site.Options() + " report 4 --output " + site.dir / "copy.prn");
  ASSERT_EQ(run.status, 0) << run.output;
  const std::string written = ReadBytes(site.program + "/REPORT.PRN");

  TempDir other;
  testing::CopySite(other / "program");
  const std::string direct = ReadBytes(ProduceReport(other / "program", testing::FixtureClients(), 4).path);
  EXPECT_EQ(written, direct);
  EXPECT_EQ(ReadBytes(site.dir / "copy.prn"), direct);
  EXPECT_EQ(ReadBytes(site.data + "/DATA401.CX"), data);
  EXPECT_EQ(std::filesystem::directory_iterator(site.data)->path().filename(), "DATA401.CX");
}

// --pdf: the report as a PDF on CX.ini's paper, owner-only, made from the REPORT.PRN written;
// a paper size CX.ini gets wrong is named before anything is written.
TEST(CliReport, PdfIsTheReportOnTheSitesPaperAndABadPaperSizeIsNamed) {
  CliSite site;
  WriteBytes(site.program + "/CX.ini", "[Settings]\r\nPaperSize=letter\r\n");
  const std::string pdf = site.dir / "client 4.pdf";
  CliRun run = Cli(site.Options() + " report 4 --pdf '" + pdf + "'");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("saved as PDF " + pdf), std::string::npos) << run.output;
  const std::string report = ReadBytes(site.program + "/REPORT.PRN");
  // The PDF must equal ReportPdf run on REPORT.PRN without its last byte, on Letter paper;
  // CX.ini's lower-case "letter" counts as that size.
  EXPECT_EQ(ReadBytes(pdf), ReportPdf(report.substr(0, report.size() - 1), *PaperSizeNamed("Letter")));
  // The mask keeps only the permission bits, so owner read and write must be the only ones set.
  EXPECT_EQ(std::filesystem::status(pdf).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  // REPORT.PRN is removed first so that its absence afterwards shows the bad paper size stopped
  // the run before any report was written.
  std::filesystem::remove(site.program + "/REPORT.PRN");
  WriteBytes(site.program + "/CX.ini", "[Settings]\r\nPaperSize=Foolscap\r\n");
  run = Cli(site.Options() + " report 4 --pdf " + site.dir / "other.pdf");
  EXPECT_EQ(run.status, 1);
  // The message names the CX.ini path, the section, the key with its value, and the list of known
  // paper size names.
  EXPECT_EQ(run.output, "calyxen-cli: " + site.program + "/CX.ini: [Settings] PaperSize=Foolscap is not a paper size "
                        "the program knows (" + KnownPaperSizeNames() + ")\n");
  EXPECT_FALSE(std::filesystem::exists(site.dir / "other.pdf"));
  EXPECT_FALSE(std::filesystem::exists(site.program + "/REPORT.PRN"));
}

// The fixture holds four clients, so slot 5 exits with 1 and names the range. A missing or
// non-numeric slot is a usage error and exits with 2.
TEST(CliReport, RefusesSlotOutsideTheFileAndBadUsage) {
  CliSite site;
  CliRun run = Cli(site.Options() + " report 5");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("no client in slot 5 (the file holds clients 1..4)"), std::string::npos) << run.output;
  EXPECT_FALSE(std::filesystem::exists(site.program + "/REPORT.PRN"));
  EXPECT_EQ(Cli(site.Options() + " report").status, 2);
  EXPECT_EQ(Cli(site.Options() + " report x1").status, 2);
}

TEST(CliReport, BrokenSiteFileIsNamedWithItsLine) {
  CliSite site;
  WriteBytes(site.program + "/INVAL.TXT", "text without its end line\n");
  // Client 1's profile is valid, so its report succeeds despite the broken INVAL.TXT; client 2's
  // report does use INVAL.TXT and fails on it.
  EXPECT_EQ(Cli(site.Options() + " report 1").status, 0);  // a valid profile needs no INVAL.TXT
  const CliRun run = Cli(site.Options() + " report 2");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("INVAL.TXT:1: no END line"), std::string::npos) << run.output;
  const CliRun check = Cli("--program-dir " + site.program + " check-site");
  EXPECT_EQ(check.status, 1);
  EXPECT_NE(check.output.find("INVAL.TXT:1: no END line"), std::string::npos) << check.output;
}

// A norm outside 0..99 would be printed as a percentile ("32767", "-5") and drawn as a chart
// bar; score and report refuse it as check-site names it, and write nothing.
TEST(CliReport, NormsOutsideZeroTo99AreRefusedByScoreAndReportAsCheckSiteNamesThem) {
  // Each case overwrites one line of the fixture's CXB.TXT with a row holding a percentile outside
  // 0..99 and gives the exact message expected.
  struct Case {
    int line;  // 1-based line of the fixture's CXB.TXT
    std::string replacement;
    std::string message;
  };
  const std::vector<Case> cases = {
      {72, "9,10,25,40,55,32767,85,90,95,99",
       "CXB.TXT:72: norms, gender 1, race group 1, scale 2: the percentile for raw score 6 of 10 is 32767, outside "
       "0..99"},
      {72, "-32768,10,25,40,55,70,85,90,95,99",
       "CXB.TXT:72: norms, gender 1, race group 1, scale 2: the percentile for raw score 1 of 10 is -32768, outside "
       "0..99"},
      {158,
       "-5,4,6,8,10,12,14,16,18,20,22,24,26,28,30,32,34,36,38,40,42,44,46,48,50,52,54,56,58,60,62,64,66,68,70,"
       "70,75,80,85,92,99,99,99,99",
       "CXB.TXT:158: stress norms, gender 1, race group 1: the percentile for interval 1 of 44 is -5, outside 0..99"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    CliSite site;
    const std::string tablesPath = site.program + "/CXB.TXT";
    std::string tables = ReadBytes(tablesPath);
    std::size_t at = 0;
    // Steps past line-1 line breaks so that at marks the start of the chosen line.
    for (int line = 1; line < c.line; ++line) at = tables.find('\n', at) + 1;
    // The replacement stops before the CR or LF, so the line's own ending is kept.
    const std::size_t end = tables.find_first_of("\r\n", at);
    tables.replace(at, end - at, c.replacement);
    WriteBytes(tablesPath, tables);

    // Both score forms and report must exit with 1, print only the message, and leave no
    // REPORT.PRN behind.
    for (const std::string command : {"score 3", "score 3 --json", "report 3"}) {
      const CliRun run = Cli(site.Options() + " " + command);
      EXPECT_EQ(run.status, 1) << command;
      EXPECT_EQ(run.output, "calyxen-cli: " + c.message + "\n") << command;
    }
    EXPECT_FALSE(std::filesystem::exists(site.program + "/REPORT.PRN"));
    // check-site must name the same fault, and it must also exit with 1.
    const CliRun check = Cli("--program-dir " + site.program + " check-site");
    EXPECT_EQ(check.status, 1);
    EXPECT_NE(check.output.find(c.message + "\n"), std::string::npos) << check.output;
  }
}

}  // namespace
}  // namespace calyxen
