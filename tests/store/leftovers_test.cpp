// What a program killed part-way leaves behind is found and removed at the next start, and
// nothing else is.
#include "store/leftovers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "report/report.h"
#include "report/report_fixture.h"
#include "stand_in_media.h"
#include "store/client_table.h"
#include "store/file_error.h"
#include "store/name_deletion.h"
#include "test_support.h"

namespace calyxen {
namespace {

using testing::EndedProcess;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

std::vector<std::string> PathsOf(const std::vector<Leftover>& leftovers) {
  std::vector<std::string> paths;
  for (const auto& l : leftovers) paths.push_back(l.path);
  return paths;
}

TEST(Leftovers, OnlyFilesOfWritesWhoseWriterIsGoneAreFound) {
  TempDir program, disk, pdfs, elsewhere;
  const std::string dead = std::to_string(EndedProcess());
  const std::string live = std::to_string(::getppid());
  const std::vector<std::string> left = {
      program / ("CX.ini.tmp-" + dead),  program / ("REPORT.PRN.tmp-" + dead), program / "temp1",
      program / "TEMP12",                disk / ("DATA401.CX.tmp-" + dead),    pdfs / (".jo.pdf.tmp-" + dead),
      pdfs / (".cut.pdf.tmp-" + dead),
  };
  const std::vector<std::string> kept = {
      program / ("REPORT.PRN.tmp-" + live),  // its writer may still rename it
      program / "tempA", program / "template.txt", program / "REPORT.PRN", program / "temp",
      disk / "DATA401.CX",
      pdfs / (".x.pdf.tmp-" + live), pdfs / (".notes.tmp-" + dead),  // another program's scratch file
      pdfs / ("jo.pdf.tmp-" + dead),                                 // not hidden: not one of ours
      elsewhere / (".y.pdf.tmp-" + dead),                            // a folder no PDF was saved to
  };
  for (const auto& f : left) WriteBytes(f, "%PDF-1.4 or anything");
  WriteBytes(pdfs / (".cut.pdf.tmp-" + dead), "");  // killed before its first byte
  for (const auto& f : kept) WriteBytes(f, "%PDF-1.4 or anything");
  WriteBytes(pdfs / (".notes.tmp-" + dead), "some notes");
  RememberPdfFolder(program.path(), pdfs.path());

  std::vector<std::string> expected = left;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(PathsOf(FindLeftovers(program.path(), disk.path())), expected);
  EXPECT_EQ(PathsOf(FindLeftovers(program.path(), "")).size(), expected.size() - 1);  // no data location

  const CleanupResult cleaned = RemoveLeftovers(program.path(), disk.path());
  EXPECT_EQ(PathsOf(cleaned.removed), expected);
  EXPECT_TRUE(cleaned.problems.empty());
  for (const auto& f : left) EXPECT_FALSE(std::filesystem::exists(f)) << f;
  for (const auto& f : kept) EXPECT_TRUE(std::filesystem::exists(f)) << f;
  EXPECT_TRUE(FindLeftovers(program.path(), disk.path()).empty());
}

// In a folder shared by the staff, another account's print batch may be printing right now.
TEST(Leftovers, ReportCopiesOfAnotherAccountAreLeftAlone) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another account needs root";
  TempDir program;
  WriteBytes(program / "temp1", "theirs");
  ASSERT_EQ(::chown((program / "temp1").c_str(), 4321, 4321), 0);
  EXPECT_TRUE(FindLeftovers(program.path(), "").empty());
}

TEST(Leftovers, CheckSiteNamesFilesOfTheProgramFolderByNameAndOthersByPath) {
  const std::vector<Leftover> found = {{"/srv/cx/temp2", "report copy"}, {"/media/usb0/DATA401.CX.tmp-9", "temporary"}};
  const auto problems = LeftoverProblems("/srv/cx", found);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(FormatSiteProblem(problems[0]), "temp2: report copy; the program removes it when it next starts, or delete it");
  EXPECT_EQ(FormatSiteProblem(problems[1]),
            "/media/usb0/DATA401.CX.tmp-9: temporary; the program removes it when it next starts, or delete it");
}

TEST(Leftovers, ThePdfFolderRecordKeepsTheRecentFoldersOnce) {
  TempDir program;
  for (int i = 0; i < 25; ++i) RememberPdfFolder(program.path(), "/home/ann/reports/" + std::to_string(i));
  RememberPdfFolder(program.path(), "/home/ann/reports/10");
  const auto folders = PdfFolders(program.path());
  ASSERT_EQ(folders.size(), kPdfFoldersKept);
  EXPECT_EQ(folders.front(), "/home/ann/reports/5");
  EXPECT_EQ(folders.back(), "/home/ann/reports/10");
  EXPECT_EQ(std::count(folders.begin(), folders.end(), "/home/ann/reports/10"), 1);
  EXPECT_THROW(RememberPdfFolder(program.path(), "/tmp/a\nb"), FileError);
}

// The program killed while printing every report, while deleting names, and while saving a
// report as PDF: after the next start none of what it was writing is left.
TEST(Leftovers, WritesKilledPartWayLeaveNothingAfterTheNextStart) {
  TempDir program, disk, pdfs;
  testing::CopySite(program.path());
  ClientTable clients = testing::FixtureClients();
  std::string data;
  for (int slot = 1; slot <= clients.ClientCount; ++slot)
    data += testing::RecordBytes(clients.Clients[static_cast<std::size_t>(slot)]);
  WriteBytes(disk / "DATA401.CX", data);
  RememberPdfFolder(program.path(), pdfs.path());

  auto killedAt = [](std::string_view when, const std::string& file, const std::function<void(FileSystem&)>& work) {
    const pid_t child = ::fork();
    if (child == 0) {
      testing::SteppedFileSystem fs([&](std::string_view step, const std::string& path) {
        if (step == when && path.find(file) != std::string::npos) ::raise(SIGKILL);
      });
      work(fs);
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status)) << file;
  };
  // Print all: every report composed and copied before the first is printed.
  killedAt("rename", "temp3", [&](FileSystem& fs) {
    for (int n = 1; n <= clients.ClientCount; ++n) {
      ProduceReport(program.path(), clients, n, fs);
      CopyReport(program.path(), n, fs);
    }
  });
  // Delete Names: the new data file written whole, killed before it took the old one's place.
  killedAt("rename", "DATA401.CX", [&](FileSystem& fs) {
    ClientTable table;
    LoadClients(table, disk / "DATA401.CX", fs);
    DeleteNames(table, disk / "DATA401.CX", fs);
  });
  // Save as PDF: the PDF written beside the file chosen, under a hidden temporary name.
  killedAt("written", ".Selma.pdf.tmp-", [&](FileSystem& fs) {
    const std::string tmp = pdfs / (".Selma.pdf.tmp-" + std::to_string(::getpid()));
    fs.WriteAt(tmp, 0, "%PDF-1.4\n% the report of SELMA VERITY\n");
  });
  EXPECT_EQ(FindLeftovers(program.path(), disk.path()).size(), 5u);  // temp1, temp2, temp3's, the data file's, the PDF

  EXPECT_TRUE(RemoveLeftovers(program.path(), disk.path()).problems.empty());
  for (const auto& dir : {program.path(), disk.path(), pdfs.path()})
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      const std::string name = entry.path().filename().string();
      EXPECT_EQ(name.find(".tmp-"), std::string::npos) << entry.path();
      EXPECT_FALSE(name.starts_with("temp")) << entry.path();
    }
  EXPECT_EQ(ReadBytes(disk / "DATA401.CX"), data);  // the names as they were
}

}  // namespace
}  // namespace calyxen
