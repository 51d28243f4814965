#pragma once
// Finding the program folder: the site folder holding CX.ini, the question database, the scoring
// and report tables and REPORT.PRN. A program run from its build folder finds the site beside
// it; an installed program's own folder is not writable, so it works on a site folder of the
// user's (made from the installed sample site on first start) or on one the machine names.
#include <string>

namespace calyxen {

// The places looked at, in order. ProgramFolderPlacesFor fills them from the command line, the
// environment and the system; a test fills them itself.
struct ProgramFolderPlaces {
  std::string option;         // --program-dir
  std::string environment;    // $CALYXEN_PROGRAM_DIR
  std::string executableDir;  // the running program's folder
  std::string systemConfig;   // /etc/calyxen.conf: one line ProgramDir=FOLDER for every account
  std::string userDir;        // $XDG_DATA_HOME/calyxen, else ~/.local/share/calyxen
  std::string sampleSite;     // the installed sample site (share/calyxen beside the programs)
};

ProgramFolderPlaces ProgramFolderPlacesFor(const std::string& option, const char* argv0);

struct ProgramFolder {
  std::string dir;   // absolute
  std::string made;  // one line telling the user the folder was just made; empty otherwise
};

// The program folder: the option, else the environment, else the executable's folder when it
// holds site files, else the folder named by the system configuration, else the user's folder
// when it holds site files, else the user's folder made now from the installed sample site, else
// (nothing installed) the executable's folder. Throws std::runtime_error or FileError naming the
// file and the problem: a malformed configuration, a named folder that is missing, a user
// folder that cannot be made. Making is all or nothing: the site is put together in a scratch
// folder and renamed into place.
ProgramFolder FindProgramFolder(const ProgramFolderPlaces& places);

// True when `dir` holds one of the site's own files (CX.ini, CX_32.mdb, CXB.TXT), in any case.
bool HoldsSiteFiles(const std::string& dir);

// The folder that the system configuration names, or empty when the file is missing; throws
// std::runtime_error "FILE:LINE: problem" for anything but comments, blank lines and one
// ProgramDir=FULL-PATH line.
std::string ConfiguredProgramDir(const std::string& configFile);

// The data location folder of a program folder made from the sample site.
inline constexpr const char* kSampleDataFolder = "demo-disk";

}  // namespace calyxen
