#pragma once
// Which mounted file system holds a folder, and the id that file system carries with it from one
// mount to the next (its UUID or serial number), so a data disk unplugged and plugged back in
// under another device number is still known as the same medium.
#include <optional>
#include <string>
#include <string_view>

#include "store/file_system.h"

namespace calyxen {

// One mount as the kernel lists it in /proc/self/mountinfo.
struct MountEntry {
  unsigned major = 0;
  unsigned minor = 0;
  std::string root;        // the folder of the file system that is mounted there
  std::string mountPoint;  // where it is mounted
  std::string source;      // the device it was mounted from, as the mount names it
};

// The mount holding `path` (absolute, links resolved): the longest mount point above it, and of
// two mounts at one place the later, which hides the other. Nothing when no line fits.
std::optional<MountEntry> MountHolding(std::string_view mountinfo, std::string_view path);

// The UUID or serial number found in the first 4 KiB of a device holding an ext2/3/4, FAT, exFAT
// or NTFS file system, written as the system's block-device tools write it; empty otherwise.
std::string FileSystemSerial(std::string_view head);

// The real lookup behind LocalFileSystem().VolumeOf.
Volume LocalVolumeOf(const std::string& path);

}  // namespace calyxen
