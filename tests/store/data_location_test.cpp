#include "store/data_location.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "store/file_error.h"
#include "forwarding_file_system.h"
#include "test_support.h"

namespace calyxen {
namespace {

using testing::TempDir;
using testing::WriteBytes;

void MakeDisk(const std::string& dir, const std::string& tid = "CX\r\n", int clients = 2) {
  WriteBytes(dir + "/RUN", "b,Sample site\r\n");
  WriteBytes(dir + "/TID", tid);
  WriteBytes(dir + "/DATA401.CX", std::string(static_cast<std::size_t>(clients) * 194, ' '));
}

// The real file system, except that chosen operations fail as on a write-protected medium.
struct ProtectedMedium : testing::ForwardingFileSystem {
  void WriteAt(const std::string& p, std::uint64_t, std::string_view) override { throw FileErrorFromErrno(EROFS, p); }
  void ReplaceFile(const std::string& p, std::string_view) override { throw FileErrorFromErrno(EROFS, p); }
  void WriteNewFile(const std::string& p, std::string_view) override { throw FileErrorFromErrno(EROFS, p); }
  void Remove(const std::string& p) override { throw FileErrorFromErrno(EROFS, p); }
  void Truncate(const std::string& p, std::uint64_t) override { throw FileErrorFromErrno(EROFS, p); }
};

TEST(DataLocation, AcceptsAProperDiskAndReadsTheRunField) {
  TempDir dir;
  MakeDisk(dir.path());
  DataLocation loc;
  ClientTable table;
  int notCx = 0;
  EXPECT_TRUE(SetDataLocation(loc, table, dir.path(), [&] { ++notCx; }));
  EXPECT_EQ(notCx, 0);
  EXPECT_EQ(loc.DataFile, dir / "DATA401.CX");
  EXPECT_EQ(loc.RunField, "b");
  EXPECT_EQ(loc.LogoVariant, 'b');
  EXPECT_EQ(table.ClientCount, 2);
  EXPECT_FALSE(std::filesystem::exists(dir / "checkWriteTest"));
}

TEST(DataLocation, FailuresOfTheMarkerFilesAndTheWriteTest) {
  {  // no RUN: file not found
    TempDir dir;
    MakeDisk(dir.path());
    std::filesystem::remove(dir / "RUN");
    DataLocation loc;
    ClientTable table;
    try {
      SetDataLocation(loc, table, dir.path(), {});
      FAIL();
    } catch (const FileError& e) {
      EXPECT_EQ(e.number(), 53);
      EXPECT_EQ(e.numbered(), "Error 53:File not found");
      EXPECT_TRUE(IsNotFoundFamily(e.family()));
    }
  }
  {  // TID other than CX: the caller is told, the steps go on, the result is false
    TempDir dir;
    MakeDisk(dir.path(), "  XY  \r\n");
    DataLocation loc;
    ClientTable table;
    int notCx = 0;
    EXPECT_FALSE(SetDataLocation(loc, table, dir.path(), [&] { ++notCx; }));
    EXPECT_EQ(notCx, 1);
    EXPECT_EQ(loc.LogoVariant, 'b');  // RUN was still read
  }
  {  // TID " CX " with blanks is fine
    TempDir dir;
    MakeDisk(dir.path(), " CX \n");
    DataLocation loc;
    ClientTable table;
    EXPECT_TRUE(SetDataLocation(loc, table, dir.path(), {}));
  }
  {  // write-protected medium: permission denied (70) from the write test
    TempDir dir;
    MakeDisk(dir.path());
    ProtectedMedium fs;
    DataLocation loc;
    ClientTable table;
    try {
      SetDataLocation(loc, table, dir.path(), {}, fs);
      FAIL();
    } catch (const FileError& e) {
      EXPECT_EQ(e.number(), 70);
      EXPECT_FALSE(IsNotFoundFamily(e.family()));
    }
  }
  {  // a folder that does not exist
    TempDir dir;
    DataLocation loc;
    ClientTable table;
    EXPECT_THROW(SetDataLocation(loc, table, dir / "nowhere", {}), FileError);
  }
}

TEST(DataLocation, CheckDataDiskNoticesASwappedMediumAndAChangedCount) {
  TempDir dir;
  const std::string disk = dir / "disk";
  std::filesystem::create_directory(disk);
  MakeDisk(disk);
  DataLocation loc;
  ClientTable table;
  ASSERT_TRUE(SetDataLocation(loc, table, disk, {}));

  std::vector<DataDiskBox> shown;
  auto show = [&](DataDiskBox b) { shown.push_back(b); };
  EXPECT_TRUE(CheckDataDisk(loc, table.ClientCount, show));
  EXPECT_TRUE(shown.empty());

  // Another medium at the same place: a different folder now answers to the path.
  std::filesystem::rename(disk, dir / "first");
  std::filesystem::create_directory(disk);
  MakeDisk(disk);
  EXPECT_FALSE(CheckDataDisk(loc, table.ClientCount, show));
  EXPECT_EQ(shown, (std::vector{DataDiskBox::Changed, DataDiskBox::NotFound}));

  // Putting the first medium back while "Data Disk Changed" is shown lets the work go on.
  shown.clear();
  auto putBack = [&](DataDiskBox b) {
    shown.push_back(b);
    std::filesystem::remove_all(disk);
    std::filesystem::rename(dir / "first", disk);
  };
  EXPECT_TRUE(CheckDataDisk(loc, table.ClientCount, putBack));
  EXPECT_EQ(shown, (std::vector{DataDiskBox::Changed}));

  // A record added behind the program's back.
  shown.clear();
  WriteBytes(loc.DataFile, std::string(3 * 194, ' '));
  EXPECT_FALSE(CheckDataDisk(loc, table.ClientCount, show));
  EXPECT_EQ(shown, (std::vector{DataDiskBox::Changed, DataDiskBox::NotFound}));
}

TEST(DataLocation, DiscardingAnAbandonedNewClientKeepsTheDiskCheckQuiet) {
  TempDir dir;
  MakeDisk(dir.path());
  DataLocation loc;
  ClientTable table;
  ASSERT_TRUE(SetDataLocation(loc, table, dir.path(), {}));
  const std::string before = testing::ReadBytes(loc.DataFile);

  // The answer sheet's "Check" saves the new client before it is counted; then "Cancel".
  BeginNewClient(table, std::chrono::year{2024} / 5 / 6);
  SaveClient(table, table.CurrentClient, loc.DataFile);
  ClearClient(table);
  DiscardUncommitted(table, loc.DataFile);

  std::vector<DataDiskBox> shown;
  EXPECT_TRUE(CheckDataDisk(loc, table.ClientCount, [&](DataDiskBox b) { shown.push_back(b); }));
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(testing::ReadBytes(loc.DataFile), before);
  ClientTable reloaded;
  LoadClients(reloaded, loc.DataFile);
  EXPECT_EQ(reloaded.ClientCount, 2);
}

TEST(DataLocation, DiscardOnAWriteProtectedMediumLeavesTheRecord) {
  TempDir dir;
  MakeDisk(dir.path(), "CX\r\n", 3);
  ProtectedMedium fs;
  ClientTable table;
  table.ClientCount = 2;
  EXPECT_THROW(DiscardUncommitted(table, dir / "DATA401.CX", fs), FileError);
  EXPECT_EQ(std::filesystem::file_size(dir / "DATA401.CX"), 3u * 194);
}

TEST(DataLocation, CheckDataDiskTellsApartTwoMediaTakingTurnsInOneDrive) {
  // Whichever medium is in the drive shows the same device and the same root folder.
  struct OneDrive : testing::ForwardingFileSystem {
    std::string mountPoint;
    FileIdentity Identify(const std::string& p) override {
      return p == mountPoint ? FileIdentity{8, 1} : real.Identify(p);
    }
  } drive;
  TempDir dir;
  MakeDisk(dir.path());
  drive.mountPoint = dir.path();
  DataLocation loc;
  ClientTable table;
  ASSERT_TRUE(SetDataLocation(loc, table, dir.path(), {}, drive));
  std::vector<DataDiskBox> shown;
  auto show = [&](DataDiskBox b) { shown.push_back(b); };
  EXPECT_TRUE(CheckDataDisk(loc, table.ClientCount, show, drive));

  // The other medium holds as many clients and a RUN file of its own, prepared another day.
  const auto prepared = std::filesystem::last_write_time(dir / "RUN");
  WriteBytes(dir / "RUN", "b,Sample site\r\n");
  std::filesystem::last_write_time(dir / "RUN", prepared - std::chrono::hours(24));
  EXPECT_FALSE(CheckDataDisk(loc, table.ClientCount, show, drive));
  EXPECT_EQ(shown, (std::vector{DataDiskBox::Changed, DataDiskBox::NotFound}));
}

TEST(DataLocation, BoxTextsAreJoinedByCarriageReturns) {
  EXPECT_EQ(DiskNotFoundText(), "Data disk not found!\r\rInsert data disk in drive A to continue.");
  EXPECT_EQ(NoTestInformationText("/media/f"), "No test information found on drive /MEDIA/F, would you like to try another drive?");
  const std::string changed = DataDiskBoxText(DataDiskBox::Changed);
  EXPECT_EQ(changed.substr(0, 31), "Original data disk not found!\r\r");
  EXPECT_NE(changed.find("running.  Corruption"), std::string::npos);
  EXPECT_EQ(changed.substr(changed.size() - 55), "\r\rPlease re-insert the original data disk and click OK.");
}

}  // namespace
}  // namespace calyxen
