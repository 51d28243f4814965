/*
 * Gives each error family the number and description the screens show, and builds FileError from a
 * family, from a number with its own description, or from an errno. ErrorNumber turns a family
 * into its number. FamilyOfNumber goes back the other way by trying each named family, so an
 * unlisted number yields Other. Other carries 75 and "Path/File access error". IsNotFoundFamily
 * picks the families the data-disk dialogues answer with retry or end.
 */
#include "store/file_error.h"

#include <cerrno>
#include <cstring>

namespace calyxen {
namespace {

// Builds "path: description (detail)", leaving out the prefix for an empty path and the
// parentheses for an empty detail. FileNotFound on "A/RUN" with detail "open: No such file or
// directory" gives "A/RUN: File not found (open: No such file or directory)".
std::string What(const std::string& description, const std::string& path, const std::string& detail) {
  std::string w = path.empty() ? description : path + ": " + description;
  if (!detail.empty()) w += " (" + detail + ")";
  return w;
}

ErrorFamily FamilyOfNumber(int number) {
  // This list must follow ErrorNumber: a family left out here is never found from its number, and
  // 75 itself gives Other.
  for (auto f : {ErrorFamily::BadFileName, ErrorFamily::FileNotFound, ErrorFamily::DeviceIO,
                 ErrorFamily::DiskFull, ErrorFamily::PermissionDenied, ErrorFamily::DiskNotReady,
                 ErrorFamily::PathNotFound, ErrorFamily::DatabaseNotFound, ErrorFamily::DatabaseBadPath,
                 ErrorFamily::DatabaseCannotOpen})
    if (ErrorNumber(f) == number) return f;
  return ErrorFamily::Other;
}

}  // namespace

int ErrorNumber(ErrorFamily family) {
  switch (family) {
    case ErrorFamily::BadFileName: return 52;
    case ErrorFamily::FileNotFound: return 53;
    case ErrorFamily::DeviceIO: return 57;
    case ErrorFamily::DiskFull: return 61;
    case ErrorFamily::PermissionDenied: return 70;
    case ErrorFamily::DiskNotReady: return 71;
    case ErrorFamily::PathNotFound: return 76;
    case ErrorFamily::DatabaseNotFound: return 3024;
    case ErrorFamily::DatabaseBadPath: return 3044;
    case ErrorFamily::DatabaseCannotOpen: return 3051;
    case ErrorFamily::Other: break;
  }
  // Reached for Other and for any value outside the enumeration.
  return 75;
}

std::string ErrorDescription(ErrorFamily family) {
  switch (family) {
    case ErrorFamily::BadFileName: return "Bad file name or number";
    case ErrorFamily::FileNotFound: return "File not found";
    case ErrorFamily::DeviceIO: return "Device I/O error";
    case ErrorFamily::DiskFull: return "Disk full";
    case ErrorFamily::PermissionDenied: return "Permission denied";
    case ErrorFamily::DiskNotReady: return "Disk not ready";
    case ErrorFamily::PathNotFound: return "Path not found";
    case ErrorFamily::DatabaseNotFound: return "Could not find file";
    case ErrorFamily::DatabaseBadPath: return "Not a valid path";
    case ErrorFamily::DatabaseCannotOpen: return "Couldn't open file";
    case ErrorFamily::Other: break;
  }
  return "Path/File access error";
}

FileError::FileError(ErrorFamily family, std::string path, std::string detail)
    : std::runtime_error(What(ErrorDescription(family), path, detail)),
      family_(family),
      number_(ErrorNumber(family)),
      description_(ErrorDescription(family)),
      path_(std::move(path)) {}

// Keeps the given number and description even when they differ from those of the family found for
// the number.
FileError::FileError(int number, std::string description, std::string path, std::string detail)
    : std::runtime_error(What(description, path, detail)),
      family_(FamilyOfNumber(number)),
      number_(number),
      description_(std::move(description)),
      path_(std::move(path)) {}

// No space follows the colon: "Error 53:File not found".
std::string FileError::numbered() const { return "Error " + std::to_string(number_) + ":" + description_; }

FileError FileErrorFromErrno(int err, const std::string& path, const std::string& action) {
  ErrorFamily f = ErrorFamily::Other;
  switch (err) {
    case ENOENT: f = ErrorFamily::FileNotFound; break;
    case ENOTDIR: f = ErrorFamily::PathNotFound; break;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY: f = ErrorFamily::PermissionDenied; break;
    case EIO: f = ErrorFamily::DeviceIO; break;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: f = ErrorFamily::DiskFull; break;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
    case EBUSY:
    case ESTALE: f = ErrorFamily::DiskNotReady; break;
    case ENAMETOOLONG:
    case EINVAL:
    case EISDIR:
    case ELOOP: f = ErrorFamily::BadFileName; break;
    default: break;
  }
  // The detail reads "action: system message", or only the system message when no action is given.
  std::string detail = action.empty() ? std::string(std::strerror(err)) : action + ": " + std::strerror(err);
  // Built from the number, so FamilyOfNumber(75) gives family Other with number 75.
  if (f == ErrorFamily::Other) return FileError(75, "Path/File access error", path, detail);
  return FileError(f, path, detail);
}

// PermissionDenied, DiskFull and Other return false, so those errors are not handled as a missing
// disk.
bool IsNotFoundFamily(ErrorFamily family) {
  switch (family) {
    case ErrorFamily::BadFileName:
    case ErrorFamily::FileNotFound:
    case ErrorFamily::DeviceIO:
    case ErrorFamily::DiskNotReady:
    case ErrorFamily::PathNotFound:
    case ErrorFamily::DatabaseNotFound:
    case ErrorFamily::DatabaseBadPath:
    case ErrorFamily::DatabaseCannotOpen: return true;
    default: return false;
  }
}

}  // namespace calyxen
