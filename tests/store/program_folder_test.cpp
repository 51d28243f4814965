/*
 * Tests FindProgramFolder, which picks the folder the program works from out of
 * ProgramFolderPlaces. In turn it tries an option, an environment value, a build folder holding
 * site files, the machine configuration's ProgramDir, and a user folder it makes from the
 * installed sample, and it falls back to the program's own folder. Machine builds a scratch tree
 * with a sample site, a configuration path and a user home. Each test chooses which places to fill
 * and checks the folder chosen, the message about a newly made folder, and what is copied.
 * ConfiguredProgramDir's line-by-line reading of the configuration is tested separately, including
 * its path-prefixed error messages.
 */
#include "store/program_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "store/settings.h"
#include "test_support.h"

namespace calyxen {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;
namespace fs = std::filesystem;

// A machine in a scratch folder: an installed program (bin/ without site files, share/calyxen
// with the sample site and its sound folder), a build folder holding a site, a user's data home.
struct Machine {
  TempDir root;
  // Every path derives from root, which must stay the first member.
  std::string bin = root / "usr/bin";
  std::string sample = root / "usr/share/calyxen";
  std::string build = root / "build";
  std::string conf = root / "etc/calyxen.conf";
  std::string user = root / "home/.local/share/calyxen";

  Machine() {
    for (const auto& dir : {bin, sample + "/demo-disk", sample + "/sound/English", build})
      fs::create_directories(dir);
    fs::create_directories(fs::path(conf).parent_path());
    WriteBytes(sample + "/CX_32.mdb", "questions");
    WriteBytes(sample + "/CXB.TXT", "tables");
    WriteBytes(sample + "/review.TXT", "review");
    WriteBytes(sample + "/demo-disk/DATA401.CX", "clients");
    WriteBytes(sample + "/demo-disk/RUN", "CX\r\n");
    WriteBytes(sample + "/demo-disk/TID", "CX\r\n");
    WriteBytes(build + "/cx_32.MDB", "built questions");  // any letter case
  }
  // The option and environment are left empty, and bin holds no site files. So only the
  // configuration, the user folder and the sample can decide.
  ProgramFolderPlaces Installed() const { return {"", "", bin, conf, user, sample}; }
};

TEST(ProgramFolder, EachPlaceInItsTurn) {
  Machine m;
  fs::create_directories(m.root / "shared");
  const std::string shared = m.root / "shared";
  // The first case expects "opt/./x/.." to come back as plain "opt", a folder that is never
  // created.
  struct Case {
    const char* what;
    ProgramFolderPlaces places;
    bool withConfig;
    std::string expected;
  } cases[] = {
      {"option first", {m.root / "opt/./x/..", m.root / "env", m.build, m.conf, m.user, m.sample}, true, m.root / "opt"},
      {"environment next", {"", m.root / "env", m.build, m.conf, m.user, m.sample}, true, m.root / "env"},
      {"a build folder holding the site", {"", "", m.build, m.conf, m.user, m.sample}, true, m.build},
      {"the machine's shared folder", {"", "", m.bin, m.conf, m.user, m.sample}, true, shared},
      {"nothing installed: the program's folder", {"", "", m.bin, m.conf, m.user, m.root / "none"}, false, m.bin},
      {"no home at all", {"", "", m.bin, m.conf, "", m.sample}, false, m.bin},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The CRLF ending checks that a trailing carriage return does not become part of the folder
    // name.
    if (c.withConfig)
      WriteBytes(m.conf, "# one folder for every staff account\n\nProgramDir = " + shared + "\r\n");
    else
      fs::remove(m.conf);
    const ProgramFolder found = FindProgramFolder(c.places);
    EXPECT_EQ(found.dir, c.expected);
    EXPECT_EQ(found.made, "");
    // No case makes the user folder: an earlier place wins, the sample is missing, or there is no
    // home.
    EXPECT_FALSE(fs::exists(m.user));
  }
}

TEST(ProgramFolder, FirstStartMakesTheUsersFolderFromTheSampleOnce) {
  Machine m;
  const ProgramFolder first = FindProgramFolder(m.Installed());
  EXPECT_EQ(first.dir, m.user);
  EXPECT_EQ(first.made, "Calyxen made its program folder " + m.user + " from the sample site in " + m.sample + ".");
  EXPECT_EQ(ReadBytes(m.user + "/CX_32.mdb"), "questions");
  EXPECT_EQ(ReadBytes(m.user + "/review.TXT"), "review");
  EXPECT_EQ(ReadBytes(m.user + "/demo-disk/DATA401.CX"), "clients");
  EXPECT_EQ(ReadBytes(m.user + "/demo-disk/TID"), "CX\r\n");
  // The sound folder is not copied. CX.ini points at the installed copy, as the next lines check.
  EXPECT_FALSE(fs::exists(m.user + "/sound"));  // read where it is installed
  const std::string ini = m.user + "/CX.ini";
  // The new CX.ini points at the copied data folder and the installed sound folder.
  EXPECT_EQ(GetFilePath(ini), m.user + "/demo-disk");
  EXPECT_EQ(GetINISndPath(ini), m.sample + "/sound");
  EXPECT_FALSE(GetPrintDOSSetting(ini));
  // Owner-only: the folder will hold client names in its reports.
  EXPECT_EQ(fs::status(m.user).permissions() & fs::perms::all, fs::perms::owner_all);

  // The next start finds it and keeps what the user changed.
  WriteBytes(m.user + "/CX_32.mdb", "edited questions");
  // The folder now exists, so nothing is copied again, no message is made, and the user's edit
  // stays.
  const ProgramFolder second = FindProgramFolder(m.Installed());
  EXPECT_EQ(second.dir, m.user);
  EXPECT_EQ(second.made, "");
  EXPECT_EQ(ReadBytes(m.user + "/CX_32.mdb"), "edited questions");
  // Nothing is left over beside it.
  int entries = 0;
  // Only the user folder itself sits in its parent, so the copy leaves no scratch folder beside
  // it.
  for (const auto& e : fs::directory_iterator(fs::path(m.user).parent_path())) entries += e.exists() ? 1 : 0;
  EXPECT_EQ(entries, 1);
}

TEST(ProgramFolder, AnEmptyUserFolderIsFilledAndAForeignOneIsLeftAlone) {
  Machine m;
  fs::create_directories(m.user);
  // An empty user folder is filled. One holding other files throws a runtime_error naming that
  // folder, and nothing is written into it.
  EXPECT_NE(FindProgramFolder(m.Installed()).made, "");
  EXPECT_EQ(ReadBytes(m.user + "/CXB.TXT"), "tables");

  Machine other;
  fs::create_directories(other.user);
  WriteBytes(other.user + "/notes.txt", "mine");
  try {
    FindProgramFolder(other.Installed());
    ADD_FAILURE() << "a folder holding other files was used";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()).rfind(other.user + ": holds no site files", 0), 0u) << e.what();
  }
  EXPECT_FALSE(fs::exists(other.user + "/CX.ini"));
  EXPECT_EQ(ReadBytes(other.user + "/notes.txt"), "mine");
}

TEST(ProgramFolder, AFailedFirstStartLeavesNothingHalfMade) {
  Machine m;
  // Making demo-disk a plain file makes the copy fail part-way. The parent must then be empty, so
  // nothing half-made survives, under the user's name or beside it.
  fs::remove_all(m.sample + "/demo-disk");
  WriteBytes(m.sample + "/demo-disk", "not a folder");
  EXPECT_ANY_THROW(FindProgramFolder(m.Installed()));
  EXPECT_FALSE(fs::exists(m.user));
  EXPECT_TRUE(fs::is_empty(fs::path(m.user).parent_path()));
}

TEST(ProgramFolder, TheMachinesConfigurationIsCheckedLineByLine) {
  Machine m;
  struct Case {
    std::string text;
    std::string problem;  // empty: accepted
    std::string dir;
  } cases[] = {
      {"", "", ""},
      {"# nothing set\n; nor here\n", "", ""},
      {"programdir=/srv/calyxen\n", "", "/srv/calyxen"},
      {"ProgramDir=/srv/a\nProgramDir=/srv/b\n", ":2: ProgramDir is set twice", ""},
      {"\nProgramDir=srv/calyxen\n", ":2: ProgramDir must name a folder by its full path", ""},
      {"ProgramDir=\n", ":1: ProgramDir must name a folder by its full path", ""},
      {"DataDir=/srv/disk\n", ":1: expected ProgramDir=FOLDER, found 'DataDir=/srv/disk'", ""},
      {"/srv/calyxen\n", ":1: expected ProgramDir=FOLDER, found '/srv/calyxen'", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    WriteBytes(m.conf, c.text);
    // Key case is ignored, and blank lines and lines starting with # or ; are skipped. Each error
    // reads "path:line: message".
    if (c.problem.empty()) {
      EXPECT_EQ(ConfiguredProgramDir(m.conf), c.dir);
      continue;
    }
    try {
      ConfiguredProgramDir(m.conf);
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(e.what(), m.conf + c.problem);
    }
  }
  // A missing configuration file gives an empty result, not an error.
  EXPECT_EQ(ConfiguredProgramDir(m.root / "no-such.conf"), "");

  // A folder named there that is not there stops the start with both names.
  WriteBytes(m.conf, "ProgramDir=" + m.root / "gone" + "\n");
  // ProgramDir naming a folder that does not exist stops the search with an error naming both the
  // file and the folder.
  try {
    FindProgramFolder(m.Installed());
    ADD_FAILURE() << "a missing shared folder was accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(e.what(), m.conf + ": ProgramDir names " + m.root / "gone" + ", which is not a folder");
  }
}

}  // namespace
}  // namespace calyxen
