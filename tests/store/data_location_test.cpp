#include "store/data_location.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "store/file_error.h"
#include "forwarding_file_system.h"
#include "real_media.h"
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

// Marker files saved by an editor that puts a byte-order mark first read as without it.
TEST(DataLocation, MarkerFilesWithAByteOrderMarkAreRead) {
  TempDir dir;
  MakeDisk(dir.path(), "\xEF\xBB\xBF" "CX\r\n");
  WriteBytes(dir / "RUN", "\xEF\xBB\xBF" "c,Site saved by an editor\r\n");
  DataLocation loc;
  ClientTable table;
  int notCx = 0;
  EXPECT_TRUE(SetDataLocation(loc, table, dir.path(), [&] { ++notCx; }));
  EXPECT_EQ(notCx, 0);
  EXPECT_EQ(loc.RunField, "c");
  EXPECT_EQ(loc.LogoVariant, 'c');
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

// A medium unplugged and plugged back in comes back under another device number, and on a FAT
// medium with other inode numbers; its file system's id and its files' times stay.
struct Replugged : testing::ForwardingFileSystem {
  std::uint64_t plugs = 1;
  std::string volumeId = "1234-ABCD";
  FileIdentity Identify(const std::string& p) override {
    FileIdentity id = real.Identify(p);
    id.device = 0x810 + plugs;
    id.inode += plugs * 1000;
    return id;
  }
  Volume VolumeOf(const std::string& p) override {
    return {volumeId, volumeId.empty() ? std::filesystem::canonical(p).string() : "/calyxen"};
  }
};

TEST(DataLocation, TheSameMediumPluggedBackInIsStillTheSameAndAnotherIsNot) {
  TempDir dir;
  MakeDisk(dir.path());
  Replugged medium;
  DataLocation loc;
  ClientTable table;
  ASSERT_TRUE(SetDataLocation(loc, table, dir.path(), {}, medium));
  std::vector<DataDiskBox> shown;
  auto show = [&](DataDiskBox b) { shown.push_back(b); };
  ++medium.plugs;
  EXPECT_TRUE(CheckDataDisk(loc, table.ClientCount, show, medium));
  EXPECT_TRUE(shown.empty());

  // A copy of the medium on another stick: same folder, same files and times, another file system.
  medium.volumeId = "5678-0000";
  EXPECT_FALSE(CheckDataDisk(loc, table.ClientCount, show, medium));
  EXPECT_EQ(shown, (std::vector{DataDiskBox::Changed, DataDiskBox::NotFound}));
}

TEST(DataLocation, AFolderWithoutAFileSystemIdIsKnownByItsPath) {
  // Two folders with RUN files of the same times, reached in turn through one link.
  TempDir dir;
  for (const char* folder : {"a", "b"}) {
    std::filesystem::create_directory(dir / folder);
    MakeDisk(dir / folder);
  }
  struct SameRunTimes : Replugged {
    FileIdentity Identify(const std::string& p) override {
      FileIdentity id = Replugged::Identify(p);
      id.born = 1;
      id.modified = 2;
      return id;
    }
  } medium;
  medium.volumeId = "";
  std::filesystem::create_directory_symlink(dir / "a", dir / "disk");
  DataLocation loc;
  ClientTable table;
  ASSERT_TRUE(SetDataLocation(loc, table, dir / "disk", {}, medium));
  std::vector<DataDiskBox> shown;
  auto show = [&](DataDiskBox b) { shown.push_back(b); };
  ++medium.plugs;
  EXPECT_TRUE(CheckDataDisk(loc, table.ClientCount, show, medium));
  EXPECT_TRUE(shown.empty());

  std::filesystem::remove(dir / "disk");
  std::filesystem::create_directory_symlink(dir / "b", dir / "disk");
  EXPECT_FALSE(CheckDataDisk(loc, table.ClientCount, show, medium));
  EXPECT_EQ(shown, (std::vector{DataDiskBox::Changed, DataDiskBox::NotFound}));
}

using testing::LoopMount;
using testing::Shell;

TEST(DataLocation, ARealMediumRemountedOnAnotherLoopDeviceIsStillTheSame) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting needs root";
  TempDir dir;
  const std::string at = dir / "media";
  std::filesystem::create_directory(at);
  for (const char* image : {"first.img", "second.img"})
    if (!testing::MakeImage(dir / image)) GTEST_SKIP() << "no mkfs.ext4";
  const std::string disk = at + "/calyxen";
  DataLocation loc;
  ClientTable table;
  std::uint64_t firstDevice = 0;
  {
    LoopMount first(dir / "first.img", at);
    if (!first.ok()) GTEST_SKIP() << "loop devices cannot be mounted here";
    std::filesystem::create_directory(disk);
    MakeDisk(disk);
    ASSERT_TRUE(SetDataLocation(loc, table, disk, {}));
    firstDevice = LocalFileSystem().Identify(disk).device;
  }
  std::vector<DataDiskBox> shown;
  auto show = [&](DataDiskBox b) { shown.push_back(b); };
  {
    const std::string holdsTheFirstDevice = Shell("losetup -f --show " + dir / "first.img");
    {
      LoopMount again(dir / "first.img", at);
      ASSERT_TRUE(again.ok());
      ASSERT_NE(LocalFileSystem().Identify(disk).device, firstDevice);
      EXPECT_TRUE(CheckDataDisk(loc, table.ClientCount, show));
      EXPECT_TRUE(shown.empty());
    }
    Shell("losetup -d " + holdsTheFirstDevice);
  }
  {  // another medium made alike, at the same place
    LoopMount other(dir / "second.img", at);
    ASSERT_TRUE(other.ok());
    std::filesystem::create_directory(disk);
    MakeDisk(disk);
    EXPECT_FALSE(CheckDataDisk(loc, table.ClientCount, show));
    EXPECT_EQ(shown, (std::vector{DataDiskBox::Changed, DataDiskBox::NotFound}));
  }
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
