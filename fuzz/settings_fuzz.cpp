// CX.ini may be edited by hand at a site: whatever it holds, reading and rewriting a key must
// neither crash nor change any other line: every line but the one written keeps its bytes and
// its line end. A file that is not text (UTF-16, NUL bytes) is refused by every reader and
// writer and keeps every byte.
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_fail.h"
#include "store/settings.h"

namespace {

struct Line {
  std::string text;
  std::string eol;  // "\r\n", "\n", "\r", or empty for a last line without one
};

std::vector<Line> LinesOf(std::string_view bytes) {
  std::vector<Line> out;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = std::min(bytes.find_first_of("\r\n", start), bytes.size());
    std::size_t next = end;
    if (next < bytes.size()) next += bytes.substr(next, 2) == "\r\n" ? 2 : 1;
    out.push_back({std::string(bytes.substr(start, end - start)), std::string(bytes.substr(end, next - end))});
    start = next;
  }
  return out;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool StartsNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

// `after` is `before` with one key line replaced, or with the key line (and its section's header
// line before it) added; the line added last may take the line end of an old last line that had none.
void CheckOneKeyWritten(std::string_view before, std::string_view after, std::string_view key,
                        std::string_view value) {
  // A byte-order mark stays at the front and belongs to no line: in a file that is only the mark,
  // the first line written follows it directly.
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (before.starts_with(kBom)) {
    if (!after.starts_with(kBom)) FUZZ_FAIL();
    before.remove_prefix(kBom.size());
    after.remove_prefix(kBom.size());
  }
  const auto old = LinesOf(before);
  const auto now = LinesOf(after);
  std::size_t head = 0;
  while (head < old.size() && head < now.size() && old[head].text == now[head].text &&
         (old[head].eol == now[head].eol || (head + 1 == old.size() && old[head].eol.empty())))
    ++head;
  std::size_t tail = 0;
  while (tail < old.size() - head && tail < now.size() - head &&
         old[old.size() - 1 - tail].text == now[now.size() - 1 - tail].text &&
         old[old.size() - 1 - tail].eol == now[now.size() - 1 - tail].eol)
    ++tail;
  const std::size_t removed = old.size() - head - tail;
  const std::size_t added = now.size() - head - tail;
  if (removed == 0 && added == 0) return;  // the key already held the value
  if (removed > 1 || added < 1 || added > 2 || (removed == 1 && added != 1)) FUZZ_FAIL();
  // The written line: the key as the file spells it, "=", the value.
  const std::string& written = now[head + added - 1].text;
  const std::string ending = "=" + std::string(value);
  std::string_view name(written);
  while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
  if (!written.ends_with(ending) || !StartsNoCase(name, key)) FUZZ_FAIL();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string dir = [] {
    char tmpl[] = "/tmp/calyxen-fuzz-XXXXXX";
    return std::string(::mkdtemp(tmpl));
  }();
  const std::string ini = dir + "/CX.ini";
  const std::string original(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream out(ini, std::ios::binary | std::ios::trunc);
    out << original;
  }
  bool text = true;
  try {
    calyxen::CheckSettingsText(ini, original);
  } catch (const calyxen::SettingsFileError&) {
    text = false;
  }
  if (!text) {
    const std::function<void()> uses[] = {[&] { calyxen::GetFilePath(ini); },
                                          [&] { calyxen::SaveNumLockSetting(ini, false); },
                                          [&] { calyxen::SaveFilePath(ini, "/media/usb0"); }};
    for (const auto& use : uses) {
      try {
        use();
        FUZZ_FAIL();
      } catch (const calyxen::SettingsFileError&) {
      }
    }
    if (ReadAll(ini) != original) FUZZ_FAIL();
    return 0;
  }
  calyxen::GetFilePath(ini);
  calyxen::GetNumLockSetting(ini);
  if (ReadAll(ini) != original) FUZZ_FAIL();  // reading changes nothing
  calyxen::SaveNumLockSetting(ini, false);
  const std::string once = ReadAll(ini);
  CheckOneKeyWritten(original, once, "NumLock", "False");
  if (calyxen::GetNumLockSetting(ini)) FUZZ_FAIL();  // the key just written must read back
  calyxen::SaveFilePath(ini, "/media/usb0");
  CheckOneKeyWritten(once, ReadAll(ini), "FilePath", "/media/usb0");
  if (calyxen::GetFilePath(ini) != "/media/usb0") FUZZ_FAIL();
  return 0;
}
