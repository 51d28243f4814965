#pragma once
// The data location ("data disk"): a folder or medium holding DATA401.CX and the marker files
// RUN and TID. It is accepted once and then checked before every main-menu action, because
// swapping the medium while the program runs would corrupt the client file.
#include <cstdint>
#include <functional>
#include <string>

#include "store/client_table.h"
#include "store/file_system.h"

namespace calyxen {

inline constexpr std::string_view kDataFileName = "DATA401.CX";

// What tells one data disk from another: the file system holding the folder with the folder's
// path in it, and the creation and change times of the RUN file.
struct LocationIdentity {
  Volume volume;
  std::int64_t runBorn = 0;
  std::int64_t runModified = 0;
  bool operator==(const LocationIdentity&) const = default;
};

struct DataLocation {
  std::string DataPath;  // the folder, without trailing separator
  std::string DataFile;  // DataPath/DATA401.CX
  std::string RunFile;   // DataPath/RUN
  std::string TidFile;   // DataPath/TID
  std::string RunField;  // first field of RUN, read at acceptance
  char LogoVariant = ' ';
  LocationIdentity Identification;  // of the accepted location, for CheckDataDisk
};

// The first comma- or line-delimited field of a file (quotes around it removed). Throws FileError.
std::string ReadFirstField(const std::string& path, FileSystem& fs = LocalFileSystem());

// Makes `path` the data location: sets the paths, loads the client table, tests that TID says
// "CX" (calling onNotCalyxenDisk when it does not, and going on), proves the location writable
// with the scratch file "checkWriteTest", reads RUN and records the identification.
// Returns false only when TID is not "CX". File errors are thrown as FileError.
bool SetDataLocation(DataLocation& location, ClientTable& table, const std::string& path,
                     const std::function<void()>& onNotCalyxenDisk, FileSystem& fs = LocalFileSystem());

// Identification of a location. It stays the same for one medium across unplugging, replugging
// and remounting (the device number and the folder's inode may change then), and differs between
// media, also between two that take turns in one drive at one mount point: their file systems
// carry different ids, and their RUN files were made at different times. Throws FileError.
LocationIdentity IdentifyLocation(const std::string& dataPath, FileSystem& fs = LocalFileSystem());

// The two boxes of the data-disk check.
enum class DataDiskBox { Changed, NotFound };
inline constexpr const char* kDataDiskChangedTitle = "Data Disk Changed";
inline constexpr const char* kDataDiskNotFoundTitle = "Data Disk Not Found";
std::string DataDiskBoxText(DataDiskBox box);  // lines joined by carriage returns

// True when the accepted location is still in place: same identification, and the data file
// still holds ClientCount records. On a difference `show` is called with Changed, the test is
// made once more, and if it still fails `show` is called with NotFound and the result is false.
// Errors met while checking count as a difference.
bool CheckDataDisk(const DataLocation& location, int ClientCount, const std::function<void(DataDiskBox)>& show,
                   FileSystem& fs = LocalFileSystem());

// Texts of the data-location dialogues.
inline constexpr const char* kDataDiskErrorTitle = "Data Disk Error";
inline constexpr const char* kNotCalyxenDiskText = "This is not a Calyxen data disk.";
// Said when a data folder is accepted whose name CX.ini cannot hold (a control character).
std::string FolderNotRememberedText(const std::string& path);
std::string DiskNotFoundText();        // "Data disk not found!" ...
std::string DiskWriteProtectedText();  // "Data disk write protected!" ...
std::string NoTestInformationText(const std::string& path);
inline constexpr const char* kDriveSelectUnsuccessfulText = "Drive select unsuccessful, would you like to try again?";
inline constexpr const char* kReloadFailedText = "Reload of original data disk failed, aborting Program";

}  // namespace calyxen
