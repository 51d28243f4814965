#pragma once
// Finding files in the program folder. Names are matched without regard to letter case
// (REPORT.PRN and report.prn name one file), so a site folder copied from another system works.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace calyxen {

// dir + "/" + name, without doubling the separator.
std::string JoinPath(std::string_view dir, std::string_view name);

// The path of `name` inside `dir`: the existing file whose name matches without regard to case
// (an exact match wins), else dir/name as given.
std::string SiteFile(const std::string& dir, std::string_view name);

// One problem found in a site file, printed by check-site as "FILE:LINE: problem"
// (line 0 when the problem is not on one line).
struct SiteProblem {
  std::string file;
  int line = 0;
  std::string problem;
};
std::string FormatSiteProblem(const SiteProblem& p);

class FileError;
// The problem of a site file that cannot be read, under the file's name:
// "Error 53:File not found", with what the system added.
SiteProblem UnreadableSiteFile(const FileError& e);

// Largest site text file read (CXB.TXT, CXRPT.TXT, the narratives); the real ones are a few
// dozen kilobytes, so a larger one is a wrong file, refused before it is read.
inline constexpr std::uint64_t kMaxSiteTextBytes = 4ull << 20;

// Names of the program folder's files.
inline constexpr std::string_view kSettingsFileName = "CX.ini";
inline constexpr std::string_view kDatabaseFileName = "CX_32.mdb";
inline constexpr std::string_view kReportFileName = "REPORT.PRN";
// A batch's report copies: "temp" + a number, no extension.
inline constexpr std::string_view kReportCopyPrefix = "temp";

}  // namespace calyxen
