#pragma once
// File and device errors as the screens word them ("Error 53:File not found") and choose
// between retry and end: one error type carrying its family, number and description.
#include <stdexcept>
#include <string>

namespace calyxen {

enum class ErrorFamily {
  BadFileName,       // 52
  FileNotFound,      // 53
  DeviceIO,          // 57
  DiskFull,          // 61
  PermissionDenied,  // 70
  DiskNotReady,      // 71
  PathNotFound,      // 76
  DatabaseNotFound,  // 3024
  DatabaseBadPath,   // 3044
  DatabaseCannotOpen,// 3051
  Other,
};

class FileError : public std::runtime_error {
 public:
  FileError(ErrorFamily family, std::string path, std::string detail = {});
  FileError(int number, std::string description, std::string path, std::string detail = {});

  ErrorFamily family() const { return family_; }
  int number() const { return number_; }
  // The short description that follows the number ("File not found").
  const std::string& description() const { return description_; }
  const std::string& path() const { return path_; }
  // "Error 53:File not found", as message boxes show it.
  std::string numbered() const;

 private:
  ErrorFamily family_;
  int number_;
  std::string description_;
  std::string path_;
};

int ErrorNumber(ErrorFamily family);
std::string ErrorDescription(ErrorFamily family);

// Maps an operating-system error (errno) met on `path` to the error families above.
FileError FileErrorFromErrno(int err, const std::string& path, const std::string& action = {});

// Families the data-disk dialogues treat as "not found": retry or end.
bool IsNotFoundFamily(ErrorFamily family);

}  // namespace calyxen
