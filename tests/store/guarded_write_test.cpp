// The guarded write: nothing reaches a disk that is not the one the program read, or whose client
// file is no longer as the program left it; the work waits and reaches the right disk once it
// is back.
#include "store/guarded_write.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client_fixture.h"
#include "forwarding_file_system.h"
#include "real_media.h"
#include "store/name_deletion.h"
#include "store/verify_log.h"
#include "test_support.h"

namespace calyxen {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// Joins one record per name into the bytes of a data file, so three names give a three-client
// file; the new-client check below expects four records after one is added.
std::string Clients(std::initializer_list<const char*> names) {
  std::string bytes;
  for (const char* name : names) bytes += testing::RecordBytes(testing::MakeClient({.ClientName = name}));
  return bytes;
}

// Lays out a disk folder with RUN, TID and DATA401.CX holding the given bytes; create_directories
// also makes missing parent folders, such as the one inside the mount point.
void MakeDisk(const std::string& dir, const std::string& data) {
  std::filesystem::create_directories(dir);
  WriteBytes(dir + "/RUN", "a,Office\r\n");
  WriteBytes(dir + "/TID", "CX\r\n");
  WriteBytes(dir + "/DATA401.CX", data);
}

// One drive at one path ("drive", a link) in which disk A or disk B sits, each a file system of
// its own; the drive can be made read-only, as a medium with its write-protect switch set.
struct Drive : testing::ForwardingFileSystem {
  // Holds disk A's folder, disk B's folder and the "drive" link that points at whichever one is
  // inserted.
  TempDir dir;
  // While set, WriteAt and ReplaceFile throw an EROFS error before anything reaches the real file
  // system; reads still go through.
  bool readOnly = false;
  // Both disks start with three clients but different names, so their bytes differ and any write
  // to the wrong one shows; A starts out inserted.
  Drive() {
    MakeDisk(dir / "A", Clients({"Ann", "Bo", "Cy"}));
    MakeDisk(dir / "B", Clients({"Other 1", "Other 2", "Other 3"}));
    Insert("A");
  }
  std::string path() const { return dir / "drive"; }
  // Removes the old link and creates a new one, so path() stays the same while the folder behind
  // it changes, as a swapped medium would.
  void Insert(const std::string& disk) {
    std::filesystem::remove(path());
    std::filesystem::create_directory_symlink(dir / disk, path());
  }
  // Reads from the disk's own folder, not through the link, so it shows what a disk holds
  // whichever one is inserted.
  std::string Bytes(const std::string& disk, const std::string& file = "DATA401.CX") const {
    return ReadBytes(dir / disk + "/" + file);
  }
  // Resolves the link so the volume id follows the inserted disk: with B inserted,
  // drive/DATA401.CX resolves under dir/B, which does not start with dir/A, so it gets the second
  // id.
  Volume VolumeOf(const std::string& p) override {
    const std::string real = std::filesystem::canonical(p).string();
    return {real.starts_with(dir / "A") ? "AAAA-0001" : "BBBB-0002", "/"};
  }
  void Refuse(const std::string& p) const {
    if (readOnly) throw FileErrorFromErrno(EROFS, p, "write");
  }
  void WriteAt(const std::string& p, std::uint64_t o, std::string_view b) override {
    Refuse(p);
    real.WriteAt(p, o, b);
  }
  void ReplaceFile(const std::string& p, std::string_view b) override {
    Refuse(p);
    real.ReplaceFile(p, b);
  }
};

// Opens the data disk through the drive, as the program does at start; the location and table it
// fills are what every guarded save later checks the drive against.
struct OpenDisk {
  DataLocation location;
  ClientTable table;
  explicit OpenDisk(Drive& drive) { EXPECT_TRUE(SetDataLocation(location, table, drive.path(), {}, drive)); }
};

// A fixed moment, so the time stamp of the verification log line is known in advance.
std::chrono::local_seconds Noon() {
  using namespace std::chrono;
  return local_days{year{2024} / 5 / 6} + hours{12};
}

// Each save path of the program, run against whatever disk is in the drive.
struct SavePath {
  using Attempt = std::function<WriteResult(OpenDisk&, Drive&)>;
  const char* name;
  std::function<void(ClientTable&)> prepare;  // the work keyed on screen, in memory
  std::function<Attempt()> screen;           // the save step of one screen, tried again on OK
  std::function<void(const Drive&)> savedOnA;  // what disk A holds afterwards
};

// Each entry supplies the edit, a factory for one screen's save step, and the check of disk A
// afterwards. screen() is called once per test, so every retry of that screen reuses the same
// attempt.
std::vector<SavePath> SavePaths() {
  return {
      {"a new client at the end of the test",
       [](ClientTable& t) {
         // New clients take the slot after the last one. Slots count from 1, so slot 4 is the
         // fourth record, at offset 3 * kRecordSize.
         BeginNewClient(t, std::chrono::year_month_day{std::chrono::year{2024} / 5 / 6});
         t.Clients[4].ClientName = "Di New";
       },
       [] { return [](OpenDisk& d, Drive& drive) { return GuardedSaveNewClient(d.location, d.table, drive); }; },
       [](const Drive& drive) {
         ASSERT_EQ(drive.Bytes("A").size(), 4u * kRecordSize);
         EXPECT_EQ(drive.Bytes("A").substr(3 * kRecordSize, 6), "Di New");
       }},
      {"an edit of client 2's answers",
       [](ClientTable& t) { t.Clients[2].Responses = std::string(140, '2'); },
       [] { return [](OpenDisk& d, Drive& drive) { return GuardedSaveClient(d.location, d.table, 2, drive); }; },
       [](const Drive& drive) { EXPECT_EQ(drive.Bytes("A").substr(kRecordSize + 52, 140), std::string(140, '2')); }},
      {"a verification correcting client 2",
       [](ClientTable& t) { t.Clients[2].Responses = "2" + std::string(139, '1'); },
       [] {
         // Shared so that every copy of the returned lambda retries the same VerificationSave. The
         // entry records slot 2 with question 1 corrected from '1' to '2', as the expected log
         // line shows.
         auto save = std::make_shared<VerificationSave>(VerifyLogEntry{Noon(), 2, "03/04/2024", {{1, '1', '2'}}});
         return [save](OpenDisk& d, Drive& drive) { return save->Attempt(d.location, d.table, drive); };
       },
       [](const Drive& drive) {
         // Slot 2 is the first record; its answers begin 52 bytes into it, so the corrected first
         // answer sits at kRecordSize + 52.
         EXPECT_EQ(drive.Bytes("A").substr(kRecordSize + 52, 1), "2");
         EXPECT_EQ(drive.Bytes("A", "VERIFY.LOG"),
                   "2024-05-06 12:00:00  slot 2  test date 03/04/2024  corrected 1:1->2  saved\r\n");
       }},
      {"name deletion",
       [](ClientTable&) {},
       [] {
         // Runs DeleteNames inside GuardedRewrite, so the medium and file checks happen before any
         // name is removed; d is captured by reference and so sees the current table.
         return [](OpenDisk& d, Drive& drive) {
           return GuardedRewrite(d.location, d.table, drive, [&] { DeleteNames(d.table, d.location.DataFile, drive); });
         };
       },
       [](const Drive& drive) {
         const std::string bytes = drive.Bytes("A");
         // Each of the three records must carry '1' at byte 193, and "Ann" must appear nowhere in
         // the file.
         for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(bytes[static_cast<std::size_t>(slot) * kRecordSize + 193], '1');
         EXPECT_EQ(bytes.find("Ann"), std::string::npos);
       }},
  };
}

TEST(GuardedWrite, ARetryAfterASwapWritesNothingToTheOtherDiskAndSavesOnTheOriginalOnceBack) {
  for (const auto& path : SavePaths()) {
    SCOPED_TRACE(path.name);
    Drive drive;
    OpenDisk disk(drive);
    path.prepare(disk.table);
    const SavePath::Attempt save = path.screen();
    // Snapshots of both disks, taken before any attempt, to prove later that refused attempts
    // changed neither.
    const std::string a = drive.Bytes("A"), b = drive.Bytes("B");

    // First attempt: the medium refuses writes, so the outcome is WriteProtected and the work
    // stays in memory.
    drive.readOnly = true;
    WriteResult r = save(disk, drive);
    EXPECT_EQ(r.outcome, WriteOutcome::WriteProtected);

    // The medium is swapped for another and OK pressed: the other disk is left alone.
    drive.readOnly = false;
    drive.Insert("B");
    r = save(disk, drive);
    // B has a different volume id, so the same attempt is refused. Neither B's data file nor a
    // VERIFY.LOG on B may appear, and A is still as it was.
    EXPECT_EQ(r.outcome, WriteOutcome::NotTheDisk);
    EXPECT_EQ(drive.Bytes("B"), b);
    EXPECT_FALSE(std::filesystem::exists(drive.dir / "B/VERIFY.LOG"));
    EXPECT_EQ(drive.Bytes("A"), a);

    // The first disk back, OK again: saved there.
    drive.Insert("A");
    r = save(disk, drive);
    // Prints the outcome as a number if the save fails.
    ASSERT_TRUE(r.saved()) << static_cast<int>(r.outcome);
    path.savedOnA(drive);
    EXPECT_EQ(drive.Bytes("B"), b);
    // The table knows what it wrote: the next save on the same disk goes ahead.
    EXPECT_TRUE(GuardedSaveClient(disk.location, disk.table, 1, drive).saved());
  }
}

// A byte-for-byte copy of the disk passes the medium check; what it holds since tells it apart.
// So does a second program that wrote to the file meanwhile.
TEST(GuardedWrite, AFileChangedSinceItWasReadIsNeverWritten) {
  // Each change is made behind the program's back, after OpenDisk has read the file, but on the
  // disk that is still inserted.
  const struct {
    const char* name;
    std::function<void(const std::string& file)> change;
  } changes[] = {
      {"a copy whose client 3 was edited", [](const std::string& f) {
         std::string bytes = ReadBytes(f);
         // Renames slot 3 from "Cy" to "Ky": same length and same volume, so only a comparison of
         // contents can catch it.
         bytes.replace(2 * kRecordSize, 2, "Ky");
         WriteBytes(f, bytes);
       }},
      {"another program added client 4", [](const std::string& f) { WriteBytes(f, ReadBytes(f) + Clients({"Dee"})); }},
      {"the file was cut short", [](const std::string& f) { std::filesystem::resize_file(f, kRecordSize); }},
      {"the file is gone", [](const std::string& f) { std::filesystem::remove(f); }},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.name);
    Drive drive;
    OpenDisk disk(drive);
    const std::string file = drive.dir / "A/DATA401.CX";
    c.change(file);
    // For the removed file there is nothing to read, so only its continued absence is checked.
    const bool existed = std::filesystem::exists(file);
    const std::string before = existed ? ReadBytes(file) : "";
    disk.table.Clients[1].Responses = std::string(140, '3');
    // Both an edit of an existing client and a new client must be refused on the changed file.
    EXPECT_EQ(GuardedSaveClient(disk.location, disk.table, 1, drive).outcome, WriteOutcome::DiskChanged);
    BeginNewClient(disk.table, std::chrono::year_month_day{std::chrono::year{2024} / 5 / 6});
    EXPECT_EQ(GuardedSaveNewClient(disk.location, disk.table, drive).outcome, WriteOutcome::DiskChanged);
    // A refused new-client save leaves the count at the three clients that were read.
    EXPECT_EQ(disk.table.ClientCount, 3);
    EXPECT_EQ(std::filesystem::exists(file), existed);
    if (existed) {
      EXPECT_EQ(ReadBytes(file), before);
    }
  }
}

// A medium pulled half-way through a record leaves part of it written; with the medium back, the
// same save finishes what it began, and a different one is still refused.
TEST(GuardedWrite, ARecordCutShortIsFinishedByTheRetry) {
  // The first write puts only the first half of the record on the disk and then fails with EIO, as
  // a pulled medium would; every later write goes through.
  struct Pulled : Drive {
    bool pulled = true;
    void WriteAt(const std::string& p, std::uint64_t o, std::string_view b) override {
      if (!pulled) return Drive::WriteAt(p, o, b);
      pulled = false;
      real.WriteAt(p, o, b.substr(0, b.size() / 2));
      throw FileErrorFromErrno(EIO, p, "write");
    }
  } drive;
  OpenDisk disk(drive);
  disk.table.Clients[2].ClientName = "Bo Changed";
  disk.table.Clients[2].Responses = std::string(140, '4');
  const WriteResult cut = GuardedSaveClient(disk.location, disk.table, 2, drive);
  // EIO counts as the disk not being in place, and the error is kept for the message box.
  EXPECT_EQ(cut.outcome, WriteOutcome::NotTheDisk);
  ASSERT_TRUE(cut.error);
  EXPECT_EQ(cut.error->family(), ErrorFamily::DeviceIO);

  // A table whose slot 2 differs from the one half-written. The disk now holds part of the first
  // record, so this save is refused while the original save may finish it.
  ClientTable other = disk.table;
  other.Clients[2].Responses = std::string(140, '1');
  EXPECT_EQ(GuardedSaveClient(disk.location, other, 2, drive).outcome, WriteOutcome::DiskChanged);
  ASSERT_TRUE(GuardedSaveClient(disk.location, disk.table, 2, drive).saved());
  // The retry leaves the whole record, not just its second half, as the table holds it.
  EXPECT_EQ(drive.Bytes("A").substr(kRecordSize, kRecordSize), testing::RecordBytes(disk.table.Clients[2]));
}

// Each errno is thrown by a drive that fails every write without writing anything; the result must
// map it to its outcome and name the data file.
TEST(GuardedWrite, ErrorsOfTheMediumBecomeOutcomes) {
  const struct {
    int err;
    WriteOutcome outcome;
  } cases[] = {{EROFS, WriteOutcome::WriteProtected}, {EACCES, WriteOutcome::WriteProtected},
               {ENOSPC, WriteOutcome::DiskFull},      {ENODEV, WriteOutcome::NotTheDisk},
               {EIO, WriteOutcome::NotTheDisk},       {EMLINK, WriteOutcome::Failed}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.err);
    struct Failing : Drive {
      int err = 0;
      void WriteAt(const std::string& p, std::uint64_t, std::string_view) override { throw FileErrorFromErrno(err, p); }
    } drive;
    drive.err = c.err;
    OpenDisk disk(drive);
    const WriteResult r = GuardedSaveClient(disk.location, disk.table, 1, drive);
    EXPECT_EQ(r.outcome, c.outcome);
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->path(), disk.location.DataFile);
  }
  // A location never set up is refused with a logic error, not reported as a write outcome.
  ClientTable never;
  DataLocation nowhere;
  EXPECT_THROW(CheckBeforeWrite(nowhere, never), std::logic_error);
}

// Checks the box text built from an outcome, the data location and the kind of work kept; the
// default kept work reads "The answers are kept".
TEST(GuardedWrite, TheBoxNamesTheDiskSaysWhatIsKeptAndNeverThatTheProgramEnds) {
  DataLocation location;
  location.DataPath = "/media/usb0";
  location.DataFile = "/media/usb0/DATA401.CX";
  location.Identification.volume = {"5E1A-22C3", "/"};
  EXPECT_EQ(WriteRefusedText({WriteOutcome::NotTheDisk, {}}, location),
            "The data disk this program is working with is not in place: nothing was written.\r\r"
            "The answers are kept. Put the data disk /media/usb0 (volume 5E1A-22C3) back and press OK to save them, "
            "or Cancel to give them up.");
  EXPECT_EQ(WriteRefusedText({WriteOutcome::WriteProtected, {}}, location, KeptWork::ClientDetails),
            "Data disk write protected!\r\rSet the data disk to writable and replace in drive.\r\r"
            "The client's details are kept. Make the data disk /media/usb0 (volume 5E1A-22C3) writable and press OK "
            "to save them, or Cancel to give them up.");
  EXPECT_EQ(WriteRefusedText({WriteOutcome::Failed, FileErrorFromErrno(EMLINK, location.DataFile)}, location,
                             KeptWork::NameDeletion),
            "Error 75:Path/File access error\r/media/usb0/DATA401.CX\r\rNo name has been deleted. Press OK to try "
            "again, or Cancel to leave them as they are.");
  // Without a volume id the text names only the folder, as the check below expects, for every
  // outcome and every kind of kept work.
  location.Identification.volume.id.clear();
  for (const auto outcome : {WriteOutcome::NotTheDisk, WriteOutcome::DiskChanged, WriteOutcome::WriteProtected,
                             WriteOutcome::DiskFull, WriteOutcome::Failed})
    for (const auto kept : {KeptWork::Answers, KeptWork::ClientDetails, KeptWork::Corrections, KeptWork::NameDeletion}) {
      const std::string text = WriteRefusedText({outcome, {}}, location, kept);
      EXPECT_EQ(text.find("shut down"), std::string::npos) << text;
      EXPECT_NE(text.find("Cancel to"), std::string::npos) << text;
      if (outcome == WriteOutcome::NotTheDisk || outcome == WriteOutcome::DiskChanged) {
        EXPECT_NE(text.find("Put the data disk /media/usb0 back"), std::string::npos) << text;
      }
    }
}

// As an office would meet it: the data disk an ext4 medium, write-protected, then swapped for
// another medium at the same place, then put back.
TEST(GuardedWrite, ARealMediumWriteProtectedAndSwappedGetsTheClientOnlyOnceItIsBack) {
  // Loop mounting needs root, a working mkfs.ext4 and loop devices; the test is skipped without
  // any of them.
  if (::geteuid() != 0) GTEST_SKIP() << "mounting needs root";
  TempDir dir;
  const std::string at = dir / "media";
  std::filesystem::create_directory(at);
  for (const char* image : {"a.img", "b.img"})
    if (!testing::MakeImage(dir / image)) GTEST_SKIP() << "no mkfs.ext4";
  const std::string disk = at + "/calyxen";
  {
    // Disk B is prepared on its own image at the same mount point, then unmounted when this scope
    // ends.
    testing::LoopMount b(dir / "b.img", at);
    if (!b.ok()) GTEST_SKIP() << "loop devices cannot be mounted here";
    MakeDisk(disk, Clients({"Other 1", "Other 2", "Other 3"}));
  }
  DataLocation location;
  ClientTable table;
  // Held in a unique_ptr so the reset below can unmount it midway through the test.
  auto a = std::make_unique<testing::LoopMount>(dir / "a.img", at);
  ASSERT_TRUE(a->ok());
  MakeDisk(disk, Clients({"Ann", "Bo", "Cy"}));
  ASSERT_TRUE(SetDataLocation(location, table, disk, {}));
  BeginNewClient(table, std::chrono::year_month_day{std::chrono::year{2024} / 5 / 6});
  table.Clients[4].ClientName = "Zed Newclient";

  // Remounting read-only makes the real medium refuse writes, which must come back as
  // WriteProtected.
  ASSERT_TRUE(a->Remount("ro"));
  EXPECT_EQ(GuardedSaveNewClient(location, table).outcome, WriteOutcome::WriteProtected);
  a.reset();
  {
    testing::LoopMount b(dir / "b.img", at);
    ASSERT_TRUE(b.ok());
    // The other medium sits at the same path but is another volume, so nothing is written and its
    // client file keeps its three records.
    EXPECT_EQ(GuardedSaveNewClient(location, table).outcome, WriteOutcome::NotTheDisk);
    EXPECT_EQ(ReadBytes(disk + "/DATA401.CX"), Clients({"Other 1", "Other 2", "Other 3"}));
  }
  {
    testing::LoopMount back(dir / "a.img", at);
    ASSERT_TRUE(back.ok());
    EXPECT_TRUE(GuardedSaveNewClient(location, table).saved());
    // Once A is back, the save goes through and the table counts the new client.
    EXPECT_EQ(table.ClientCount, 4);
  }
  // Flushes pending writes before the image files are searched byte by byte.
  testing::Shell("sync");
  EXPECT_NE(ReadBytes(dir / "a.img").find("Zed Newclient"), std::string::npos);
  EXPECT_EQ(ReadBytes(dir / "b.img").find("Zed Newclient"), std::string::npos);
}

}  // namespace
}  // namespace calyxen
