/*
 * Decides which folder the program works in and, on first start, makes one. ProgramFolderPlacesFor
 * gathers candidates from the option, the environment, the executable's path, the system
 * configuration and the XDG data home. FindProgramFolder tries them in that order, recognising a
 * site with HoldsSiteFiles and reading the configuration through ConfiguredProgramDir. When only
 * the installed sample site exists, MakeFromSample has LayOutSampleSite copy it into a scratch
 * folder, with CX.ini paths set for the final location, then renames that folder into place.
 */
#include "store/program_folder.h"

#include <pwd.h>
#include <stdlib.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "store/file_error.h"
#include "store/file_system.h"
#include "store/settings.h"
#include "store/site_files.h"
#include "store/text.h"

namespace calyxen {
namespace fs = std::filesystem;
namespace {

// Absolute and without "." or "..", so that paths written to CX.ini hold whatever the working
// folder.
std::string Absolute(const std::string& dir) {
  std::error_code ec;
  // On error the path is returned as given. From /home/a, "site/./x/" normalises to
  // "/home/a/site/x/" and is returned as "/home/a/site/x", while "/" stays "/".
  fs::path abs = fs::absolute(dir, ec).lexically_normal();
  if (ec) return dir;
  if (!abs.has_filename() && abs.has_relative_path()) abs = abs.parent_path();  // no trailing '/'
  return abs.string();
}

bool IsFolder(const std::string& dir) {
  std::error_code ec;
  return !dir.empty() && fs::is_directory(dir, ec);
}

bool IsEmptyFolder(const std::string& dir) {
  std::error_code ec;
  // A missing or unreadable folder counts as not empty, because is_empty then sets ec.
  return fs::is_empty(dir, ec) && !ec;
}

std::string HomeFolder() {
  // HOME comes first; the password database is asked only when HOME is unset or empty.
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return {};
}

// Copies the sample site's files (not its sound folder, which is read where it is installed)
// and its data location into `to`, and points CX.ini at them.
void LayOutSampleSite(const std::string& sample, const std::string& to, const std::string& finalDir) {
  FileSystem& files = LocalFileSystem();
  std::error_code ec;
  const fs::path dataFrom = fs::path(sample) / kSampleDataFolder;
  const fs::path dataTo = fs::path(to) / kSampleDataFolder;
  // An existing data folder is accepted, since create_directory then returns false without setting
  // an error.
  if (!fs::create_directory(dataTo, ec) && ec) throw FileErrorFromErrno(ec.value(), dataTo.string(), "create");
  // Two passes: the sample's top-level files go into `to`, then its data folder's files go into
  // `to`'s data folder. Only regular files are copied, so subfolders such as the sound folder stay
  // behind.
  for (const auto& [from, into] : {std::pair{fs::path(sample), fs::path(to)}, std::pair{dataFrom, dataTo}}) {
    fs::directory_iterator it(from, ec), end;
    if (ec) throw FileErrorFromErrno(ec.value(), from.string(), "list");
    // Increment errors end the loop and are thrown just after it.
    for (; it != end; it.increment(ec)) {
      if (std::error_code kind; it->is_regular_file(kind)) {
        const std::string name = it->path().filename().string();
        files.ReplaceFile((into / name).string(), files.ReadFile(it->path().string()));
      }
    }
    if (ec) throw FileErrorFromErrno(ec.value(), from.string(), "list");
  }
  const std::string ini = JoinPath(to, kSettingsFileName);
  // FilePath names the final folder, not the scratch one, because the scratch folder is renamed to
  // `finalDir`.
  SaveFilePath(ini, JoinPath(finalDir, kSampleDataFolder));
  const fs::path sound = fs::path(sample) / "sound";
  if (IsFolder(sound.string())) WriteProfileString(ini, "Path", "SndPath", fs::canonical(sound, ec).string());
  // A desktop machine seldom has a raw printer port: reports go to the system printer.
  SavePrintDOSSetting(ini, false);
}

// Makes `dir` from the installed sample site: put together in a scratch folder beside it and
// renamed into place, so an interrupted first start leaves no half-made site.
ProgramFolder MakeFromSample(const std::string& sample, const std::string& dir) {
  std::error_code ec;
  const fs::path parent = fs::path(dir).parent_path();
  fs::create_directories(parent, ec);
  if (ec) throw FileErrorFromErrno(ec.value(), parent.string(), "create");
  // mkdtemp replaces the XXXXXX in place, hence the mutable buffer. The scratch folder is made
  // beside `dir`, on the same file system, so the rename below can move it.
  std::string scratch = (parent / ".calyxen-new-XXXXXX").string();
  if (!::mkdtemp(scratch.data())) throw FileErrorFromErrno(errno, parent.string(), "create a folder in");
  try {
    LayOutSampleSite(sample, scratch, dir);
    // Renaming over `dir` succeeds only when it is missing or an empty folder; FindProgramFolder
    // refuses a non-empty one before calling.
    fs::rename(scratch, dir, ec);  // replaces an empty folder
    if (ec) {
      // Another copy starting at the same moment may have made it first.
      if (HoldsSiteFiles(dir)) {
        fs::remove_all(scratch, ec);
        return {dir, {}};
      }
      throw FileErrorFromErrno(ec.value(), dir, "make");
    }
  } catch (...) {
    // Any failure, a copy error included, removes the scratch folder before rethrowing.
    fs::remove_all(scratch, ec);
    throw;
  }
  return {dir, "Calyxen made its program folder " + dir + " from the sample site in " + sample + "."};
}

}  // namespace

bool HoldsSiteFiles(const std::string& dir) {
  if (!IsFolder(dir)) return false;
  std::error_code ec;
  for (std::string_view name : {kSettingsFileName, kDatabaseFileName, std::string_view("CXB.TXT")})
    if (fs::is_regular_file(SiteFile(dir, name), ec)) return true;
  return false;
}

std::string ConfiguredProgramDir(const std::string& configFile) {
  std::error_code ec;
  // A missing or unnamed file is not an error and yields an empty folder, as does a file of only
  // comments.
  if (configFile.empty() || !fs::exists(configFile, ec)) return {};
  const std::string text = LocalFileSystem().ReadFile(configFile);
  std::string dir;
  int lineNo = 0;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    // Trimming "\r" lets files saved with CR LF line ends parse.
    const std::string_view line = TrimText(std::string_view(text).substr(start, end - start), " \t\r");
    start = end + 1;
    ++lineNo;
    if (line.empty() || line.front() == '#' || line.front() == ';') continue;
    auto problem = [&](const std::string& what) {
      return std::runtime_error(configFile + ":" + std::to_string(lineNo) + ": " + what);
    };
    const std::size_t eq = line.find('=');
    const std::string key(TrimText(line.substr(0, eq == std::string_view::npos ? line.size() : eq)));
    // The key is compared without case, so "programdir = /srv/cx" gives "/srv/cx".
    if (eq == std::string_view::npos || ::strcasecmp(key.c_str(), "ProgramDir") != 0)
      throw problem("expected ProgramDir=FOLDER, found '" + std::string(line) + "'");
    if (!dir.empty()) throw problem("ProgramDir is set twice");
    dir = TrimText(line.substr(eq + 1));
    if (dir.empty() || dir.front() != '/') throw problem("ProgramDir must name a folder by its full path");
  }
  return dir;
}

ProgramFolderPlaces ProgramFolderPlacesFor(const std::string& option, const char* argv0) {
  ProgramFolderPlaces p;
  p.option = option;
  if (const char* env = std::getenv("CALYXEN_PROGRAM_DIR"); env && *env) p.environment = env;
  std::error_code ec;
  // The running binary is found through /proc/self/exe. argv[0] made absolute is the fallback, and
  // "." is used when neither gives a path.
  auto exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec && argv0) exe = fs::absolute(argv0, ec);
  p.executableDir = exe.empty() ? "." : exe.parent_path().string();
  p.systemConfig = "/etc/calyxen.conf";
  // The data home must be absolute; a relative one is ignored, as desktop programs do.
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  const std::string base = dataHome && *dataHome == '/' ? std::string(dataHome)
                           : HomeFolder().empty()       ? std::string()
                                                        : JoinPath(HomeFolder(), ".local/share");
  if (!base.empty()) p.userDir = JoinPath(base, "calyxen");
  // The sample site lies at the path CALYXEN_SAMPLE_SITE_FROM_BINDIR gives relative to the
  // executable's folder.
  p.sampleSite = (fs::path(p.executableDir) / CALYXEN_SAMPLE_SITE_FROM_BINDIR).lexically_normal().string();
  return p;
}

ProgramFolder FindProgramFolder(const ProgramFolderPlaces& p) {
  if (!p.option.empty()) return {Absolute(p.option), {}};
  if (!p.environment.empty()) return {Absolute(p.environment), {}};
  if (HoldsSiteFiles(p.executableDir)) return {Absolute(p.executableDir), {}};
  if (const std::string shared = ConfiguredProgramDir(p.systemConfig); !shared.empty()) {
    // A configured folder must already exist; it is never made.
    if (!IsFolder(shared))
      throw std::runtime_error(p.systemConfig + ": ProgramDir names " + shared + ", which is not a folder");
    return {Absolute(shared), {}};
  }
  if (!p.userDir.empty()) {
    const std::string user = Absolute(p.userDir);
    if (HoldsSiteFiles(user)) return {user, {}};
    if (HoldsSiteFiles(p.sampleSite)) {
      // A missing or empty user folder may be made; one with other content is refused rather than
      // overwritten.
      if (IsFolder(user) && !IsEmptyFolder(user))
        throw std::runtime_error(user + ": holds no site files (CX.ini, CX_32.mdb, CXB.TXT) but is not empty, so "
                                 "Calyxen does not make its program folder there; move it away or name a program "
                                 "folder with --program-dir");
      return MakeFromSample(Absolute(p.sampleSite), user);
    }
  }
  // Not installed: a build folder whose site is not laid out yet; its files are reported missing.
  return {Absolute(p.executableDir), {}};
}

}  // namespace calyxen
