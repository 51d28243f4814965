#pragma once
// CX.ini: the program's few persistent settings in private-profile form. Every read and write
// goes to the file at once; a write changes one key in place and keeps every other line.
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "store/file_system.h"

namespace calyxen {

// CX.ini is not text the program can read and write back: UTF-16 (as some editors save
// "Unicode") or anything else holding NUL bytes. Nothing is read from such a file and nothing
// is ever added to it; the message names the file and says what it holds.
class SettingsFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws SettingsFileError for the bytes of a settings file that is not ASCII, Windows-1252 or
// UTF-8 text.
void CheckSettingsText(const std::string& iniPath, std::string_view bytes);

// Value of [section] key (names compared case-insensitively), whole, with blanks and a matching
// pair of quotes around it removed; nothing when the file, section or key is missing. Every
// reader and writer below throws SettingsFileError for a file that is not text.
std::optional<std::string> FindProfileString(const std::string& iniPath, std::string_view section,
                                             std::string_view key, FileSystem& fs = LocalFileSystem());

// The same value cut to bufferSize - 1 characters, or `fallback` when it is missing.
std::string GetProfileString(const std::string& iniPath, std::string_view section, std::string_view key,
                             std::string_view fallback, std::size_t bufferSize,
                             FileSystem& fs = LocalFileSystem());

// Empty when [section] key=value can be written as one entry and read back as that entry, else
// why not: a name that is empty, holds "[", "]" or "=", begins with ";" or holds a control
// character, or a value holding a control character (a line break would add lines of its own).
std::string ProfileEntryProblem(std::string_view section, std::string_view key, std::string_view value);

// Sets [section] key=value, creating the file, the section or the key when missing. The file is
// replaced whole (temporary file, flush, rename), so a failed write leaves the old file; the file
// is locked from the read to the rename, so writers at once each keep the other's keys. An entry
// with a ProfileEntryProblem throws std::invalid_argument naming the file and writes nothing.
void WriteProfileString(const std::string& iniPath, std::string_view section, std::string_view key,
                        std::string_view value, FileSystem& fs = LocalFileSystem());

// Settings of the program, each reading or writing CX.ini at `iniPath`. A folder is read back
// whole, however long the path.
std::string GetINISndPath(const std::string& iniPath, FileSystem& fs = LocalFileSystem());
std::string GetFilePath(const std::string& iniPath, FileSystem& fs = LocalFileSystem());
void SaveFilePath(const std::string& iniPath, std::string_view path, FileSystem& fs = LocalFileSystem());
bool GetNumLockSetting(const std::string& iniPath, FileSystem& fs = LocalFileSystem());
void SaveNumLockSetting(const std::string& iniPath, bool flag, FileSystem& fs = LocalFileSystem());
bool GetPrintDOSSetting(const std::string& iniPath, FileSystem& fs = LocalFileSystem());
void SavePrintDOSSetting(const std::string& iniPath, bool flag, FileSystem& fs = LocalFileSystem());
// [Settings] LargePrint: the test's forms in large print and high contrast; False when missing.
bool GetLargePrintSetting(const std::string& iniPath, FileSystem& fs = LocalFileSystem());
void SaveLargePrintSetting(const std::string& iniPath, bool flag, FileSystem& fs = LocalFileSystem());
// [Settings] PrinterPort: where reports go when printed raw, a device file (/dev/usb/lp0) or
// the name of a printer queue that takes raw jobs; empty when not set.
std::string GetPrinterPortSetting(const std::string& iniPath, FileSystem& fs = LocalFileSystem());
// [Options] SystemDB := the program folder's workgroup file name, rewritten on every start.
void WriteSystemDB(const std::string& iniPath, const std::string& programDir, FileSystem& fs = LocalFileSystem());

// A True/False setting is True when its value starts with exactly "Tru".
bool IsTrueSetting(std::string_view value);

}  // namespace calyxen
