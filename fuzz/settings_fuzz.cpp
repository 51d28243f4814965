// CX.ini may be edited by hand at a site: whatever it holds, reading and rewriting a key must
// neither crash nor lose the other lines.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "store/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string dir = [] {
    char tmpl[] = "/tmp/calyxen-fuzz-XXXXXX";
    return std::string(::mkdtemp(tmpl));
  }();
  const std::string ini = dir + "/CX.ini";
  {
    std::ofstream out(ini, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  calyxen::GetFilePath(ini);
  calyxen::GetNumLockSetting(ini);
  calyxen::SaveNumLockSetting(ini, false);
  if (calyxen::GetNumLockSetting(ini)) std::abort();  // the key just written must read back
  calyxen::SaveFilePath(ini, "/media/usb0");
  if (calyxen::GetFilePath(ini) != "/media/usb0") std::abort();
  return 0;
}
