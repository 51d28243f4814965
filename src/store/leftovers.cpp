/*
 * Finds and removes files left behind by an interrupted write of this program. FilesOf lists a
 * folder's regular files, EndedWriter picks out temporary names whose process has ended, and
 * FindLeftovers applies each kind of folder's rules. The PDF-folder record kept by
 * RememberPdfFolder tells it where else to look. RemoveLeftovers deletes each finding on its own,
 * and LeftoverProblems words the findings for check-site.
 */
#include "store/leftovers.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "store/file_error.h"
#include "store/text.h"

namespace calyxen {
namespace {

struct Entry {
  std::string path;
  std::string name;
  struct stat st;
};

// The regular files of a folder; nothing when it cannot be read (a medium not in place, a
// folder of another account).
std::vector<Entry> FilesOf(const std::string& dir) {
  std::vector<Entry> files;
  std::error_code ec;
  // An error opening or stepping through the folder ends the listing quietly, keeping what was
  // found so far.
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    Entry e{it->path().string(), it->path().filename().string(), {}};
    // lstat does not follow links, so a link is never listed, not even one to a regular file.
    if (::lstat(e.path.c_str(), &e.st) == 0 && S_ISREG(e.st.st_mode)) files.push_back(std::move(e));
  }
  return files;
}

// "NAME.tmp-PID" whose writer no longer runs: the process id it ended under, else 0.
int EndedWriter(const std::string& name) {
  const int pid = TemporaryFileWriter(name);
  // The program's own temporary files are never counted, nor are those of any process still
  // running.
  return (pid != 0 && pid != ::getpid() && !ProcessRuns(pid)) ? pid : 0;
}

bool IsReportCopy(std::string_view name) {
  // At least one character must follow the prefix, and every one must be a digit: "temp12" counts,
  // while "temp" and "temp1a" do not.
  if (name.size() <= kReportCopyPrefix.size()) return false;
  for (std::size_t i = 0; i < kReportCopyPrefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(name[i])) != kReportCopyPrefix[i]) return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(kReportCopyPrefix.size()), name.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

// A PDF cut off anywhere, even before its first bytes were written: nothing, or the start of
// "%PDF-".
bool EmptyOrPdf(const std::string& path) {
  constexpr std::string_view kPdfStart = "%PDF-";
  std::ifstream in(path, std::ios::binary);
  char head[kPdfStart.size()] = {};
  in.read(head, sizeof head);
  const auto got = static_cast<std::size_t>(in.gcount());
  // Up to five bytes read must match as many leading bytes of "%PDF-", so "%PD" counts; a file
  // that cannot be opened reads nothing and also counts.
  return std::string_view(head, got) == kPdfStart.substr(0, got);
}

void TemporaryFilesIn(const std::string& dir, std::vector<Leftover>& out) {
  for (const auto& f : FilesOf(dir))
    if (const int pid = EndedWriter(f.name))
      out.push_back({f.path, "temporary file of a write that did not finish (process " + std::to_string(pid) +
                                 " has ended)"});
}

}  // namespace

std::vector<std::string> PdfFolders(const std::string& programDir, FileSystem& fs) {
  const std::string record = JoinPath(programDir, kPdfFoldersFileName);
  if (!fs.Exists(record)) return {};
  std::vector<std::string> folders;
  const std::string text = fs.ReadFile(record);
  std::size_t start = 0;
  while (start < text.size()) {
    // When the last line lacks its newline, npos is clamped to the text's end.
    const auto end = std::min(text.find('\n', start), text.size());
    const std::string line(TrimText(std::string_view(text).substr(start, end - start), "\r"));
    if (!line.empty()) folders.push_back(line);
    start = end + 1;
  }
  return folders;
}

void RememberPdfFolder(const std::string& programDir, const std::string& folder, FileSystem& fs) {
  // The record keeps one folder per line, so a control character in the name could split it into
  // false entries.
  if (folder.empty() || FindControlChar(folder) != std::string::npos)
    throw FileError(ErrorFamily::BadFileName, folder, "a folder name holding a line break cannot be remembered");
  const std::string record = JoinPath(programDir, kPdfFoldersFileName);
  // The lock spans the read and the rewrite, so two programs adding folders at once do not lose
  // each other's entry.
  const auto lock = fs.LockExclusive(record);
  std::vector<std::string> folders = PdfFolders(programDir, fs);
  // Erasing before appending moves a folder already listed to the end instead of listing it twice.
  std::erase(folders, folder);
  folders.push_back(folder);
  // With 20 kept and 21 listed, the first and oldest one is dropped.
  if (folders.size() > kPdfFoldersKept)
    folders.erase(folders.begin(), folders.end() - static_cast<std::ptrdiff_t>(kPdfFoldersKept));
  std::string text;
  for (const auto& f : folders) text += f + "\n";
  fs.ReplaceFile(record, text);
}

std::vector<Leftover> FindLeftovers(const std::string& programDir, const std::string& dataPath, FileSystem& fs) {
  std::vector<Leftover> found;
  TemporaryFilesIn(programDir, found);
  if (!dataPath.empty()) TemporaryFilesIn(dataPath, found);
  for (const auto& f : FilesOf(programDir))
    if (IsReportCopy(f.name) && f.st.st_uid == ::geteuid())
      found.push_back({f.path, "report copy of a print batch that did not finish; it holds a client's report"});
  std::vector<std::string> pdfFolders;
  try {
    pdfFolders = PdfFolders(programDir, fs);
  } catch (const FileError&) {
    // An unreadable record only means there is no PDF folder to look in.
  }
  for (const auto& dir : pdfFolders) {
    for (const auto& f : FilesOf(dir)) {
      const int pid = f.name.starts_with('.') && f.st.st_uid == ::geteuid() ? EndedWriter(f.name) : 0;
      if (pid != 0 && EmptyOrPdf(f.path))
        found.push_back({f.path, "PDF of a report that was not finished (process " + std::to_string(pid) +
                                     " has ended)"});
    }
  }
  // A PDF folder may be the program folder itself: each file once.
  std::sort(found.begin(), found.end(), [](const Leftover& a, const Leftover& b) { return a.path < b.path; });
  // Sorting puts equal paths together, so unique keeps one of each.
  found.erase(std::unique(found.begin(), found.end(),
                          [](const Leftover& a, const Leftover& b) { return a.path == b.path; }),
              found.end());
  return found;
}

CleanupResult RemoveLeftovers(const std::string& programDir, const std::string& dataPath, FileSystem& fs) {
  CleanupResult result;
  for (auto& leftover : FindLeftovers(programDir, dataPath, fs)) {
    try {
      // Each removal is tried on its own, so a failure adds its message to problems and the rest
      // are still removed.
      RemoveHoldingNames(fs, leftover.path);
      result.removed.push_back(std::move(leftover));
    } catch (const FileError& e) {
      result.problems.push_back(e.what());
    }
  }
  return result;
}

void RemoveHoldingNames(FileSystem& fs, const std::string& path) { fs.Remove(path); }

std::vector<SiteProblem> LeftoverProblems(const std::string& programDir, const std::vector<Leftover>& leftovers) {
  std::vector<SiteProblem> problems;
  const std::string inProgramDir = JoinPath(programDir, "");
  for (const auto& l : leftovers) {
    // A file directly in the program folder, with no separator after the folder's path, is shown
    // by its name; any other path stays whole.
    const bool here = l.path.starts_with(inProgramDir) && l.path.find('/', inProgramDir.size()) == std::string::npos;
    problems.push_back({here ? l.path.substr(inProgramDir.size()) : l.path, 0,
                        l.what + "; the program removes it when it next starts, or delete it"});
  }
  return problems;
}

}  // namespace calyxen
