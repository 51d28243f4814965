/*
 * Accepts a folder as the data location, later checks that the same medium is still there, and
 * builds the texts of the data-disk dialogues. SetDataLocation fills the paths, loads the client
 * table, tests TID, proves the folder writable and stores an identification. CheckDataDisk later
 * compares that identification and the client count with what the file system shows now. Both go
 * through IdentifyLocation, so what is stored at acceptance and what is found at each check are
 * built the same way.
 */
#include "store/data_location.h"

#include <algorithm>
#include <cctype>

#include "store/file_error.h"
#include "store/site_files.h"
#include "store/text.h"

namespace calyxen {
namespace {

// Puts a carriage return only between entries, so there is none at the end, and an empty entry
// makes a blank line: {"a", "", "b"} gives "a\r\rb".
std::string Lines(std::initializer_list<const char*> lines) {
  std::string out;
  bool first = true;
  for (const char* l : lines) {
    if (!first) out += '\r';
    out += l;
    first = false;
  }
  return out;
}

constexpr const char* kChangeDisksParagraph =
    "If you wish to change test programs or data disks, you must first exit the program currently running on your "
    "computer.  To exit the program, select the Exit Application option on the Main Menu.  Wait for the disk drive "
    "light to turn off, then change data disks and start the new program.";

// The byte order mark is dropped first, so a TID starting with one still compares as "CX". The
// line ends at the first CR or LF, or takes the whole text when there is neither.
std::string FirstLine(const std::string& text) {
  const std::string_view body = WithoutByteOrderMark(text);
  return std::string(body.substr(0, body.find_first_of("\r\n")));
}

// Records now in the data file, or -1 when it cannot be read.
std::int64_t RecordsNow(const std::string& dataFile, FileSystem& fs) {
  // A missing data file has no size and gives -1. Any FileError also gives -1, so CheckDataDisk
  // treats an unreadable file as a changed disk.
  try {
    const auto size = fs.FileSize(dataFile);
    return size ? RecordCountOfLength(*size) : -1;
  } catch (const FileError&) {
    return -1;
  }
}

// A FileError, for instance RUN gone with the medium, counts as a different location.
bool SameIdentity(const DataLocation& location, FileSystem& fs) {
  try {
    return IdentifyLocation(location.DataPath, fs) == location.Identification;
  } catch (const FileError&) {
    return false;
  }
}

}  // namespace

std::string ReadFirstField(const std::string& path, FileSystem& fs) {
  const std::string text(WithoutByteOrderMark(fs.ReadFile(path)));
  // Leading blanks and tabs are skipped. A quoted field runs to the next quote, or to the end if
  // none follows, and is not trimmed. An unquoted field stops at a comma or line break and is
  // trimmed: ' "A,B"' gives "A,B", and ' X , Y' gives "X".
  std::size_t i = text.find_first_not_of(" \t");
  if (i == std::string::npos) return {};
  if (text[i] == '"') {
    const auto close = text.find('"', i + 1);
    return text.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
  }
  const auto end = text.find_first_of(",\r\n", i);
  return std::string(TrimText(std::string_view(text).substr(i, end == std::string::npos ? std::string::npos : end - i)));
}

LocationIdentity IdentifyLocation(const std::string& dataPath, FileSystem& fs) {
  // The folder's own times change whenever a file is added or replaced in it; RUN is never
  // written by the program, so its times are the medium's.
  const FileIdentity run = fs.Identify(JoinPath(dataPath, "RUN"));
  return {fs.VolumeOf(dataPath), run.born, run.modified};
}

bool SetDataLocation(DataLocation& location, ClientTable& table, const std::string& path,
                     const std::function<void()>& onNotCalyxenDisk, FileSystem& fs) {
  location.DataPath = path;
  location.DataFile = JoinPath(path, kDataFileName);
  location.RunFile = JoinPath(path, "RUN");
  location.TidFile = JoinPath(path, "TID");

  // The table is loaded before TID is tested, so it is loaded even when the result is false. A
  // missing TID makes ReadFile throw FileError out of this function.
  LoadClients(table, location.DataFile, fs);

  bool result = true;
  if (TrimText(FirstLine(fs.ReadFile(location.TidFile))) != "CX") {
    if (onNotCalyxenDisk) onNotCalyxenDisk();
    result = false;
  }

  // Any FileError from removing or writing the scratch file leaves this function, which is how an
  // unwritable location is reported. A scratch file left over from before is removed first.
  const std::string scratch = JoinPath(path, "checkWriteTest");
  if (fs.Exists(scratch)) fs.Remove(scratch);
  fs.WriteNewFile(scratch, "test\r\n");
  if (fs.Exists(scratch)) fs.Remove(scratch);

  location.RunField = ReadFirstField(location.RunFile, fs);
  // LogoVariant is the first character of RUN's first field, or a blank when that field is empty.
  location.LogoVariant = location.RunField.empty() ? ' ' : location.RunField.front();
  // Taken after the scratch write. That write changes the folder's times but not RUN's, so later
  // checks still match.
  location.Identification = IdentifyLocation(path, fs);
  return result;
}

std::string DataDiskBoxText(DataDiskBox box) {
  if (box == DataDiskBox::Changed)
    return Lines({"Original data disk not found!", "",
                  "The data disk used when the program was started is no longer in the floppy drive.", "",
                  "It is VERY important that the data disk not be removed or changed while the program is running.  "
                  "Corruption of the client database may occur, possibly making the data disk unusable.",
                  "", kChangeDisksParagraph, "", "Please re-insert the original data disk and click OK."});
  return Lines({"Original data disk still not found!", "",
                "The data disk used when the program was started is not in the floppy drive.", "",
                "The test program must be closed and re-opened to use a different data disk.", "",
                kChangeDisksParagraph, "", "This test program will now shut down."});
}

bool CheckDataDisk(const DataLocation& location, int ClientCount, const std::function<void(DataDiskBox)>& show,
                   FileSystem& fs) {
  // The test runs at most twice. It is retried only after the Changed box, so a disk put back
  // while that box is up passes; a second failure shows NotFound.
  auto twoStage = [&](auto&& test) {
    if (test()) return true;
    show(DataDiskBox::Changed);
    if (test()) return true;
    show(DataDiskBox::NotFound);
    return false;
  };
  // The record count is tested only once the identity holds; a failed identity returns false
  // without it.
  if (!twoStage([&] { return SameIdentity(location, fs); })) return false;
  return twoStage([&] { return RecordsNow(location.DataFile, fs) == ClientCount; });
}

std::string FolderNotRememberedText(const std::string& path) {
  return Lines({"The data disk folder is used now, but it cannot be remembered for the next start:", "",
                path.c_str(), "",
                "Its name holds a line break or another control character, which the settings file cannot keep."});
}

std::string DiskNotFoundText() { return Lines({"Data disk not found!", "", "Insert data disk in drive A to continue."}); }

std::string DiskWriteProtectedText() {
  return Lines({"Data disk write protected!", "", "Set the data disk to writable and replace in drive."});
}

std::string NoTestInformationText(const std::string& path) {
  std::string upper = path;
  // Each byte goes through unsigned char before toupper, so "a:" reads as "A:".
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  return "No test information found on drive " + upper + ", would you like to try another drive?";
}

}  // namespace calyxen
