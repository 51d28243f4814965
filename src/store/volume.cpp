#include "store/volume.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "store/file_error.h"
#include "store/text.h"

namespace calyxen {
namespace {

// Mount points and roots write a blank, tab, line end or backslash as a three-digit octal escape.
std::string Unescaped(std::string_view field) {
  const auto octal = [](char c) { return c >= '0' && c <= '7'; };
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size() && octal(field[i + 1]) && octal(field[i + 2]) &&
        octal(field[i + 3])) {
      out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

std::optional<MountEntry> ParseMountLine(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> fields{std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
  // id parent major:minor root mount-point options [optional fields...] - type source super-options
  std::size_t dash = 6;
  while (dash < fields.size() && fields[dash] != "-") ++dash;
  if (fields.size() < 6 || dash + 2 >= fields.size()) return std::nullopt;
  MountEntry entry;
  if (std::sscanf(fields[2].c_str(), "%u:%u", &entry.major, &entry.minor) != 2) return std::nullopt;
  entry.root = Unescaped(fields[3]);
  entry.mountPoint = Unescaped(fields[4]);
  entry.source = Unescaped(fields[dash + 2]);
  return entry;
}

bool IsAtOrBelow(std::string_view path, std::string_view folder) {
  if (folder == "/") return path.starts_with('/');
  return path.starts_with(folder) && (path.size() == folder.size() || path[folder.size()] == '/');
}

std::uint32_t Le32(std::string_view b, std::size_t at) {
  std::uint32_t v = 0;
  for (int k = 3; k >= 0; --k) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(k)]);
  return v;
}

std::string SerialOf32(std::uint32_t serial) {
  char buf[10];
  std::snprintf(buf, sizeof buf, "%04X-%04X", serial >> 16, serial & 0xFFFF);
  return buf;
}

// The device number a mount's files live on: a block device's own number, also for a file system
// run in user space (shown as 0:N, with the device as its source).
dev_t BlockDeviceOf(const MountEntry& mount) {
  struct stat st {};
  if (mount.source.starts_with("/dev/") && ::stat(mount.source.c_str(), &st) == 0 && S_ISBLK(st.st_mode))
    if (mount.major == 0 || st.st_rdev == makedev(mount.major, mount.minor)) return st.st_rdev;
  return mount.major == 0 ? 0 : makedev(mount.major, mount.minor);
}

// The id the device manager published for a device: the name of its link in /dev/disk/by-uuid.
std::string PublishedUuid(dev_t dev) {
  std::error_code ec;
  for (const auto& link : std::filesystem::directory_iterator("/dev/disk/by-uuid", ec)) {
    struct stat st {};
    if (::stat(link.path().c_str(), &st) == 0 && S_ISBLK(st.st_mode) && st.st_rdev == dev)
      return link.path().filename().string();
  }
  return {};
}

// The device node of a device number: the mount's source when it is that device, else the name
// the kernel gives it.
std::string DeviceNode(dev_t dev, const MountEntry& mount) {
  struct stat st {};
  if (::stat(mount.source.c_str(), &st) == 0 && S_ISBLK(st.st_mode) && st.st_rdev == dev) return mount.source;
  std::ifstream uevent("/sys/dev/block/" + std::to_string(major(dev)) + ":" + std::to_string(minor(dev)) + "/uevent");
  for (std::string line; std::getline(uevent, line);)
    if (line.starts_with("DEVNAME=")) return "/dev/" + line.substr(8);
  return {};
}

// Read from the device itself where the device manager publishes no ids (a system without one,
// or a medium mounted before it ran); needs read access to the device.
std::string SerialOnDevice(const std::string& node) {
  if (node.empty()) return {};
  const int fd = ::open(node.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string head(4096, '\0');
  const ssize_t n = ::pread(fd, head.data(), head.size(), 0);
  ::close(fd);
  if (n <= 0) return {};
  head.resize(static_cast<std::size_t>(n));
  return FileSystemSerial(head);
}

}  // namespace

std::optional<MountEntry> MountHolding(std::string_view mountinfo, std::string_view path) {
  std::optional<MountEntry> best;
  std::istringstream in{std::string(mountinfo)};
  for (std::string line; std::getline(in, line);) {
    auto entry = ParseMountLine(line);
    if (!entry || !IsAtOrBelow(path, entry->mountPoint)) continue;
    if (!best || entry->mountPoint.size() >= best->mountPoint.size()) best = std::move(entry);
  }
  return best;
}

std::string FileSystemSerial(std::string_view head) {
  if (head.size() >= 1024 + 0x78 && static_cast<unsigned char>(head[1024 + 0x38]) == 0x53 &&
      static_cast<unsigned char>(head[1024 + 0x39]) == 0xEF) {  // ext2/3/4 superblock
    const std::string u = HexOf(head.substr(1024 + 0x68, 16));
    return u.substr(0, 8) + "-" + u.substr(8, 4) + "-" + u.substr(12, 4) + "-" + u.substr(16, 4) + "-" + u.substr(20);
  }
  if (head.size() < 512 || static_cast<unsigned char>(head[510]) != 0x55 ||
      static_cast<unsigned char>(head[511]) != 0xAA)
    return {};
  if (head.substr(3, 8) == "NTFS    ") {
    const std::string_view serial = head.substr(0x48, 8);
    std::string hex = HexOf(std::string(serial.rbegin(), serial.rend()));
    for (char& c : hex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return hex;
  }
  if (head.substr(3, 8) == "EXFAT   ") return SerialOf32(Le32(head, 0x64));
  if (head.substr(0x52, 5) == "FAT32" && head[0x42] == 0x29) return SerialOf32(Le32(head, 0x43));
  if (head.substr(0x36, 3) == "FAT" && head[0x26] == 0x29) return SerialOf32(Le32(head, 0x27));
  return {};
}

Volume LocalVolumeOf(const std::string& path) {
  std::error_code ec;
  const std::string folder = std::filesystem::canonical(path, ec).string();
  if (ec) throw FileErrorFromErrno(ec.value(), path, "find");
  std::ifstream in("/proc/self/mountinfo");
  const std::string mountinfo{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const auto mount = MountHolding(mountinfo, folder);
  if (!mount) return {"", folder};
  const dev_t dev = BlockDeviceOf(*mount);
  if (major(dev) == 0) return {"", folder};  // memory, overlay or network file system
  std::string id = PublishedUuid(dev);
  if (id.empty()) id = SerialOnDevice(DeviceNode(dev, *mount));
  if (id.empty()) return {"", folder};
  const std::string below = mount->mountPoint == "/" ? folder : folder.substr(mount->mountPoint.size());
  if (mount->root == "/") return {id, below.empty() ? "/" : below};
  return {id, mount->root + below};
}

}  // namespace calyxen
