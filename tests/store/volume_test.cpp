/*
 * Checks the volume lookup: MountHolding finds the mount table line that holds a path,
 * FileSystemSerial reads a file system's serial from the first bytes of a medium, and
 * LocalVolumeOf ties a real folder to its volume through symbolic links. Mount tables and disk
 * heads are built in memory, so only the last test touches the real file system.
 */
#include "store/volume.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "store/file_error.h"
#include "test_support.h"

namespace calyxen {
namespace {

TEST(Volume, TheMountHoldingAFolder) {
  // The lines follow the mount-info layout: id, parent, major:minor, root, mount point, options,
  // "-", type and source. "\040" stands for a blank in a path, and the garbage line is skipped.
  const std::string mounts =
      "28 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n"
      "40 28 8:17 / /media/usb rw,nosuid shared:7 - vfat /dev/sdb1 rw\n"
      "41 28 8:33 / /media/usb0 rw - ext4 /dev/sdc1 rw\n"
      "42 28 8:49 / /media/my\\040disk rw - ext4 /dev/sdd1 rw\n"
      "43 28 8:17 /sites/a /srv/site rw - vfat /dev/sdb1 rw\n"
      "44 41 0:50 / /media/usb0 rw - tmpfs tmpfs rw\n"
      "garbage line\n";
  const struct {
    const char* path;
    const char* mountPoint;  // of the mount chosen
    const char* root;
    unsigned major, minor;
  } cases[] = {
      {"/home/staff/disk", "/", "/", 254, 0},
      {"/media/usb", "/media/usb", "/", 8, 17},
      {"/media/usb/cx", "/media/usb", "/", 8, 17},
      {"/media/usb0/cx", "/media/usb0", "/", 0, 50},  // mounted over: the later mount hides the earlier
      {"/media/usbx", "/", "/", 254, 0},              // a name that only starts like a mount point
      {"/media/my disk/cx", "/media/my disk", "/", 8, 49},
      {"/srv/site/2024", "/srv/site", "/sites/a", 8, 17},
  };
  for (const auto& c : cases) {
    // The mount point must match whole path components. When two lines mount the same point, as
    // /media/usb0 does, the later one is chosen, giving 0:50.
    const auto m = MountHolding(mounts, c.path);
    ASSERT_TRUE(m) << c.path;
    EXPECT_EQ(m->mountPoint, c.mountPoint) << c.path;
    EXPECT_EQ(m->root, c.root) << c.path;
    EXPECT_EQ(m->major, c.major) << c.path;
    EXPECT_EQ(m->minor, c.minor) << c.path;
  }
  // The source is the field after the file system type, here "/dev/sdb1".
  EXPECT_EQ(MountHolding(mounts, "/srv/site")->source, "/dev/sdb1");
  // A table with no line that can be read gives no mount at all.
  EXPECT_FALSE(MountHolding("garbage\n", "/media/usb"));
}

TEST(Volume, SerialsOfTheFileSystemsMediaCarry) {
  // Builds a 4096-byte head that has bytes 510 and 511 set, as every boot-sector case shares, with
  // a type name written at the given offset.
  const auto bootSector = [](std::size_t at, std::string_view text) {
    std::string b(4096, '\0');
    b[510] = '\x55';
    b[511] = '\xAA';
    b.replace(at, text.size(), text);
    return b;
  };
  std::string ext(4096, '\0');
  ext[1024 + 0x38] = '\x53';
  ext[1024 + 0x39] = '\xEF';
  // The ext serial is 16 bytes at 1024+0x68, shown as lowercase hex grouped 8-4-4-4-12.
  ext.replace(1024 + 0x68, 16, "\x49\x56\x3e\x8b\x5b\xa6\x4b\x9c\xa5\xde\x05\xf5\x97\xb9\x51\x90", 16);

  std::string fat32 = bootSector(0x52, "FAT32   ");
  // The four bytes after 0x29 are stored low byte first, so CD AB 34 12 is shown as "1234-ABCD".
  fat32.replace(0x42, 5, "\x29\xCD\xAB\x34\x12", 5);
  std::string fat16 = bootSector(0x36, "FAT16   ");
  fat16.replace(0x26, 5, "\x29\x78\x56\x0D\xF0", 5);
  // Without the 0x29 byte and its serial, the FAT16 head gives "".
  std::string fat16NoSerial = bootSector(0x36, "FAT16   ");
  std::string exfat = bootSector(3, "EXFAT   ");
  // exFAT bytes 01 02 03 04 read low byte first give "0403-0201".
  exfat.replace(0x64, 4, "\x01\x02\x03\x04", 4);
  std::string ntfs = bootSector(3, "NTFS    ");
  // The NTFS serial is all 8 bytes in reverse order, printed as hex with no dash.
  ntfs.replace(0x48, 8, "\x01\x23\x45\x67\x89\xAB\xCD\xEF", 8);

  const struct {
    const char* name;
    std::string head;
    const char* want;
  } cases[] = {
      {"ext4", ext, "49563e8b-5ba6-4b9c-a5de-05f597b95190"},
      {"FAT32", fat32, "1234-ABCD"},
      {"FAT16", fat16, "F00D-5678"},
      {"FAT16 without serial", fat16NoSerial, ""},
      {"exFAT", exfat, "0403-0201"},
      {"NTFS", ntfs, "EFCDAB8967452301"},
      {"nothing known", std::string(4096, '\0'), ""},
      {"cut short", ext.substr(0, 1100), ""},
  };
  // The "cut short" head ends at 1100 bytes, before the ext serial's bytes, so it gives "" instead
  // of reading past its end.
  for (const auto& c : cases) EXPECT_EQ(FileSystemSerial(c.head), c.want) << c.name;
}

TEST(Volume, AFolderIsFoundThroughLinksAndAMissingOneIsAnError) {
  testing::TempDir dir;
  std::filesystem::create_directory(dir / "disk");
  std::filesystem::create_directory_symlink(dir / "disk", dir / "link");
  const Volume direct = LocalVolumeOf(dir / "disk");
  // A folder reached through a symbolic link gives the same Volume as the folder itself.
  EXPECT_EQ(LocalVolumeOf(dir / "link"), direct);
  const std::string canonical = std::filesystem::canonical(dir / "disk").string();
  // An empty id means no serial was found, and the folder is then the whole canonical path.
  if (direct.id.empty()) {
    EXPECT_EQ(direct.folder, canonical);
  } else {  // the path inside the file system is the end of the whole path
    EXPECT_TRUE(canonical.ends_with(direct.folder)) << direct.folder;
  }
  try {
    LocalVolumeOf(dir / "nowhere");
    FAIL() << "expected an error";
  } catch (const FileError& e) {
    // A folder that does not exist raises file error 53, naming the path as given.
    EXPECT_EQ(e.number(), 53);
    EXPECT_EQ(e.path(), dir / "nowhere");
  }
}

}  // namespace
}  // namespace calyxen
