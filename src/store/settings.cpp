#include "store/settings.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <stdexcept>
#include <vector>

#include "store/cp1252.h"
#include "store/file_error.h"
#include "store/site_files.h"
#include "store/text.h"

namespace calyxen {
namespace {

bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// First `n` characters of UTF-8 text (characters, not bytes).
std::string_view FirstChars(std::string_view s, std::size_t n) {
  std::size_t i = 0;
  for (std::size_t count = 0; i < s.size() && count < n; ++count) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
  }
  return s.substr(0, i);
}

// One line of the file and the line end that closed it ("\r\n", "\n" or a lone "\r"; empty for a
// last line without one), so a rewrite gives back every line exactly as the file had it.
struct IniLine {
  std::string text;
  std::string eol;
};

struct IniLines {
  std::vector<IniLine> lines;
  std::string eol = "\n";  // the file's own line end, given to lines a write adds
  bool utf8 = true;
  bool bom = false;  // a UTF-8 byte-order mark before the first line, as some editors save it

  // Adds a line before line `at` (at the end when `at` is the line count). A last line without a
  // line end keeps being the last one without it.
  void Insert(std::size_t at, std::string text) {
    std::string end = eol;
    if (at == lines.size() && !lines.empty() && lines.back().eol.empty()) std::swap(end, lines.back().eol);
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), IniLine{std::move(text), std::move(end)});
  }
};

// Lines end at CR LF, LF or a lone CR, mixed in one file as hand edits on several systems leave
// them; the first line end found is the file's own style.
IniLines Parse(const std::string& bytes) {
  IniLines ini;
  ini.utf8 = IsValidUtf8(bytes);
  std::string text = ini.utf8 ? bytes : Cp1252ToUtf8(bytes);
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (ini.utf8 && text.starts_with(kBom)) {
    ini.bom = true;
    text.erase(0, kBom.size());
  }
  bool styleSeen = false;
  std::size_t start = 0;
  while (start < text.size()) {
    const auto end = std::min(text.find_first_of("\r\n", start), text.size());
    std::size_t next = end;
    if (next < text.size()) next += text.compare(next, 2, "\r\n") == 0 ? 2 : 1;
    ini.lines.push_back(IniLine{text.substr(start, end - start), text.substr(end, next - end)});
    if (!styleSeen && next > end) {
      ini.eol = ini.lines.back().eol;
      styleSeen = true;
    }
    start = next;
  }
  return ini;
}

// The section named by a "[name]" line, or nothing for other lines.
std::optional<std::string_view> SectionOf(std::string_view line) {
  line = TrimText(line);
  if (line.size() < 2 || line.front() != '[') return std::nullopt;
  const auto close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return TrimText(line.substr(1, close - 1));
}

// Key and value of a "key=value" line; comments and lines without '=' have none.
std::optional<std::pair<std::string_view, std::string_view>> KeyValueOf(std::string_view line) {
  const auto t = TrimText(line);
  if (t.empty() || t.front() == ';') return std::nullopt;
  const auto eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return std::make_pair(TrimText(line.substr(0, eq)), TrimText(line.substr(eq + 1)));
}

// A value written in matching single or double quotes is read without them.
std::string_view Unquoted(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

std::optional<IniLines> Load(const std::string& iniPath, FileSystem& fs) {
  if (!fs.Exists(iniPath)) return std::nullopt;
  const std::string bytes = fs.ReadFile(iniPath);
  CheckSettingsText(iniPath, bytes);
  return Parse(bytes);
}

void Store(const std::string& iniPath, const IniLines& ini, FileSystem& fs) {
  std::string text = ini.bom ? "\xEF\xBB\xBF" : "";
  for (const auto& line : ini.lines) text += line.text + line.eol;
  fs.ReplaceFile(iniPath, ini.utf8 ? text : Utf8ToCp1252(text));
}

// Index range [begin, end) of the lines inside a section (after its header), or nothing.
std::optional<std::pair<std::size_t, std::size_t>> FindSection(const IniLines& ini, std::string_view section) {
  for (std::size_t i = 0; i < ini.lines.size(); ++i) {
    const auto name = SectionOf(ini.lines[i].text);
    if (!name || !EqualNoCase(*name, section)) continue;
    std::size_t end = i + 1;
    while (end < ini.lines.size() && !SectionOf(ini.lines[end].text)) ++end;
    return std::make_pair(i + 1, end);
  }
  return std::nullopt;
}

// A name or value as a message shows it: control characters written as escapes, so a line
// break in it cannot break the message.
std::string Visible(std::string_view text) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : text) {
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else if (IsControlChar(c)) out += std::string("\\x") + kDigits[c >> 4] + kDigits[c & 15];
    else out += static_cast<char>(c);
  }
  return out;
}

std::string NameProblem(std::string_view what, std::string_view name) {
  if (TrimText(name).empty()) return std::string(what) + " is empty";
  const std::string shown = std::string(what) + " \"" + Visible(name) + "\"";
  if (FindControlChar(name) != std::string_view::npos) return shown + " holds a control character";
  if (name.find_first_of("[]=") != std::string_view::npos) return shown + " holds \"[\", \"]\" or \"=\"";
  if (TrimText(name).front() == ';') return shown + " begins with \";\" (a comment)";
  return {};
}

}  // namespace

void CheckSettingsText(const std::string& iniPath, std::string_view bytes) {
  const std::string fix = "; save it as plain text (UTF-8 or Windows-1252) with a text editor. Nothing was read "
                          "from it or written to it";
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"))
    throw SettingsFileError(iniPath + ": not a plain text file: it is UTF-16 text (\"Unicode\")" + fix);
  if (const auto nul = bytes.find('\0'); nul != std::string_view::npos)
    throw SettingsFileError(iniPath + ": not a plain text file: it holds a NUL byte (at byte " +
                            std::to_string(nul + 1) + "), as UTF-16 text or a binary file does" + fix);
}

std::string ProfileEntryProblem(std::string_view section, std::string_view key, std::string_view value) {
  if (auto problem = NameProblem("the section name", section); !problem.empty()) return problem;
  if (auto problem = NameProblem("the key name", key); !problem.empty()) return problem;
  if (FindControlChar(value) != std::string_view::npos)
    return "the value of [" + std::string(section) + "] " + std::string(key) + " holds a control character (\"" +
           Visible(value) + "\")";
  return {};
}

std::optional<std::string> FindProfileString(const std::string& iniPath, std::string_view section,
                                             std::string_view key, FileSystem& fs) {
  const auto ini = Load(iniPath, fs);
  if (!ini) return std::nullopt;
  const auto range = FindSection(*ini, section);
  if (!range) return std::nullopt;
  for (std::size_t i = range->first; i < range->second; ++i) {
    const auto kv = KeyValueOf(ini->lines[i].text);
    if (kv && EqualNoCase(kv->first, key)) return std::string(Unquoted(kv->second));
  }
  return std::nullopt;
}

std::string GetProfileString(const std::string& iniPath, std::string_view section, std::string_view key,
                             std::string_view fallback, std::size_t bufferSize, FileSystem& fs) {
  const std::size_t maxChars = bufferSize > 0 ? bufferSize - 1 : 0;
  return std::string(FirstChars(FindProfileString(iniPath, section, key, fs).value_or(std::string(fallback)), maxChars));
}

void WriteProfileString(const std::string& iniPath, std::string_view section, std::string_view key,
                        std::string_view value, FileSystem& fs) {
  if (const std::string problem = ProfileEntryProblem(section, key, value); !problem.empty())
    throw std::invalid_argument(iniPath + ": " + problem + "; nothing was written");
  // Held from the read to the rename, so two writers at once cannot lose each other's keys.
  const auto lock = fs.LockExclusive(iniPath);
  IniLines ini = Load(iniPath, fs).value_or(IniLines{});
  const std::string entry = std::string(key) + "=" + std::string(value);
  if (const auto range = FindSection(ini, section)) {
    std::size_t lastKey = range->first;  // insert after the section's last non-blank line
    for (std::size_t i = range->first; i < range->second; ++i) {
      const auto kv = KeyValueOf(ini.lines[i].text);
      if (kv && EqualNoCase(kv->first, key)) {
        // Keep the key as the file spells it; only the value changes.
        ini.lines[i].text = std::string(kv->first) + "=" + std::string(value);
        Store(iniPath, ini, fs);
        return;
      }
      if (!TrimText(ini.lines[i].text).empty()) lastKey = i + 1;
    }
    ini.Insert(lastKey, entry);
  } else {
    ini.Insert(ini.lines.size(), "[" + std::string(section) + "]");
    ini.Insert(ini.lines.size(), entry);
  }
  Store(iniPath, ini, fs);
}

bool IsTrueSetting(std::string_view value) { return value.substr(0, 3) == "Tru"; }

std::string GetINISndPath(const std::string& iniPath, FileSystem& fs) {
  return std::string(TrimText(FindProfileString(iniPath, "Path", "SndPath", fs).value_or("c:")));
}

std::string GetFilePath(const std::string& iniPath, FileSystem& fs) {
  return std::string(TrimText(FindProfileString(iniPath, "Path", "FilePath", fs).value_or("a:")));
}

void SaveFilePath(const std::string& iniPath, std::string_view path, FileSystem& fs) {
  WriteProfileString(iniPath, "Path", "FilePath", path, fs);
}

bool GetNumLockSetting(const std::string& iniPath, FileSystem& fs) {
  return IsTrueSetting(GetProfileString(iniPath, "Settings", "NumLock", "True", 10, fs));
}

void SaveNumLockSetting(const std::string& iniPath, bool flag, FileSystem& fs) {
  WriteProfileString(iniPath, "Settings", "NumLock", flag ? "True" : "False", fs);
}

bool GetPrintDOSSetting(const std::string& iniPath, FileSystem& fs) {
  return IsTrueSetting(GetProfileString(iniPath, "Settings", "PrintDOS", "True", 10, fs));
}

void SavePrintDOSSetting(const std::string& iniPath, bool flag, FileSystem& fs) {
  WriteProfileString(iniPath, "Settings", "PrintDOS", flag ? "True" : "False", fs);
}

bool GetLargePrintSetting(const std::string& iniPath, FileSystem& fs) {
  return IsTrueSetting(GetProfileString(iniPath, "Settings", "LargePrint", "False", 10, fs));
}

void SaveLargePrintSetting(const std::string& iniPath, bool flag, FileSystem& fs) {
  WriteProfileString(iniPath, "Settings", "LargePrint", flag ? "True" : "False", fs);
}

std::string GetPrinterPortSetting(const std::string& iniPath, FileSystem& fs) {
  return FindProfileString(iniPath, "Settings", "PrinterPort", fs).value_or(std::string());
}

void WriteSystemDB(const std::string& iniPath, const std::string& programDir, FileSystem& fs) {
  WriteProfileString(iniPath, "Options", "SystemDB", JoinPath(programDir, "rozave.mda"), fs);
}

}  // namespace calyxen
