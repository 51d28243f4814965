#pragma once
// Real media for tests that may mount (root): ext4 images on loop devices, mounted, remounted
// read-only and swapped at one mount point, as a removable data disk is in an office.
#include <array>
#include <cstdio>
#include <string>

namespace calyxen::testing {

// Output of a shell command, empty when it failed.
inline std::string Shell(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen((command + " 2>/dev/null").c_str(), "r")) {
    std::array<char, 256> buf{};
    while (std::fgets(buf.data(), buf.size(), p)) out += buf.data();
    if (::pclose(p) != 0) out.clear();
  }
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// A fresh ext4 image of `megabytes`; false when the tools are missing.
inline bool MakeImage(const std::string& image, int megabytes = 8) {
  return Shell("truncate -s " + std::to_string(megabytes) + "M " + image + " && mkfs.ext4 -q -F " + image +
               " && echo ok") == "ok";
}

// An ext4 image attached to a free loop device and mounted; undone when it goes.
struct LoopMount {
  std::string device;
  std::string mountPoint;
  LoopMount(const std::string& image, const std::string& at) : device(Shell("losetup -f --show " + image)) {
    if (!device.empty() && Shell("mount " + device + " " + at + " && echo ok") == "ok") mountPoint = at;
  }
  ~LoopMount() {
    if (!mountPoint.empty()) Shell("umount " + mountPoint);
    if (!device.empty()) Shell("losetup -d " + device);
  }
  LoopMount(const LoopMount&) = delete;
  LoopMount& operator=(const LoopMount&) = delete;
  bool ok() const { return !mountPoint.empty(); }
  bool Remount(const std::string& options) const {
    return Shell("mount -o remount," + options + " " + mountPoint + " && echo ok") == "ok";
  }
};

}  // namespace calyxen::testing
