#pragma once
// What the program's own writes leave behind when the program is killed part-way: a temporary
// file of a whole-file rewrite (CX.ini.tmp-4711, DATA401.CX.tmp-4711, REPORT.PRN.tmp-4711), the
// report copies "temp1", "temp2", ... of a print batch, a PDF of a report not yet finished
// (".NAME.tmp-4711" beside the file the user chose). Most of them hold client names. Start-up (and
// accepting a data location) removes those whose writer is gone; check-site lists them.
#include <string>
#include <string_view>
#include <vector>

#include "store/file_system.h"
#include "store/site_files.h"

namespace calyxen {

struct Leftover {
  std::string path;
  std::string what;  // what it is and why it is known to be left over
};

// The program folder's record of the folders reports were saved to as PDF: one folder per line,
// the most recent last. A PDF's temporary file is made beside the PDF, wherever the user chose to
// save it; this is how the cleanup knows where to look.
inline constexpr std::string_view kPdfFoldersFileName = "PDFDIRS.LST";
inline constexpr std::size_t kPdfFoldersKept = 20;

// Adds `folder` to the record (moved to the end when already there; the oldest beyond
// kPdfFoldersKept dropped). Called before the first byte of a PDF is written there. Throws
// FileError.
void RememberPdfFolder(const std::string& programDir, const std::string& folder, FileSystem& fs = LocalFileSystem());
std::vector<std::string> PdfFolders(const std::string& programDir, FileSystem& fs = LocalFileSystem());

// The leftovers whose writer is gone:
// - a temporary file "NAME.tmp-PID" in the program folder or the data location (`dataPath`, empty
//   when there is none) whose process no longer runs on this machine;
// - a report copy "temp" + digits in the program folder made by this account: a batch prints
//   only inside the running program, and an account runs one copy of it, so at start-up none of
//   this account's batches is printing;
// - in each remembered PDF folder, a hidden ".NAME.tmp-PID" of this account whose process no
//   longer runs and which is empty or begins as a PDF does.
// A folder that cannot be read is passed over. Sorted by path.
std::vector<Leftover> FindLeftovers(const std::string& programDir, const std::string& dataPath,
                                    FileSystem& fs = LocalFileSystem());

struct CleanupResult {
  std::vector<Leftover> removed;
  std::vector<std::string> problems;  // "PATH: why it could not be removed", one per file
};

// Removes what FindLeftovers finds (RemoveHoldingNames); a file that cannot be removed is
// reported and the rest still removed.
CleanupResult RemoveLeftovers(const std::string& programDir, const std::string& dataPath,
                              FileSystem& fs = LocalFileSystem());

// Removes a file that may hold client names. Throws FileError.
void RemoveHoldingNames(FileSystem& fs, const std::string& path);

// The leftovers as check-site lists them: a file of the program folder by its name, any other by
// its path.
std::vector<SiteProblem> LeftoverProblems(const std::string& programDir, const std::vector<Leftover>& leftovers);

}  // namespace calyxen
