/*
 * Tests for the settings store, which reads and writes one INI file under private-profile rules.
 * Each test makes its own temporary folder, puts exact bytes in it with WriteBytes, calls the
 * getters or savers, then checks the values returned and the exact bytes left in the file with
 * ReadBytes. Reads are checked for defaults, name and case rules, quoting, line ends, encodings
 * and byte-order marks. Writes are checked for changing one line in place, appending new keys and
 * sections in the file's own style, leaving the file untouched when they fail or refuse, and
 * writing through a symbolic link.
 */
#include "store/settings.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "store/file_error.h"
#include "forwarding_file_system.h"
#include "test_support.h"

namespace calyxen {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// With no file at all, each getter returns its built-in default: "a:" for FilePath, "c:" for
// SndPath, and on for NumLock and PrintDOS.
TEST(Settings, MissingFileGivesTheDefaults) {
  TempDir dir;
  const std::string ini = dir / "CX.ini";
  EXPECT_EQ(GetFilePath(ini), "a:");
  EXPECT_EQ(GetINISndPath(ini), "c:");
  EXPECT_TRUE(GetNumLockSetting(ini));
  EXPECT_TRUE(GetPrintDOSSetting(ini));
  EXPECT_FALSE(std::filesystem::exists(ini));  // reading never creates the file
}

TEST(Settings, LargePrintIsOffUntilSavedOnAndReadsOnlyTrueAsOn) {
  TempDir dir;
  const std::string ini = dir / "CX.ini";
  EXPECT_FALSE(GetLargePrintSetting(ini));
  WriteBytes(ini, "[Settings]\nNumLock=True\n");
  EXPECT_FALSE(GetLargePrintSetting(ini));
  // The key goes on the end of the existing [Settings] section and takes the file's LF line end,
  // as the exact bytes checked next show.
  SaveLargePrintSetting(ini, true);
  EXPECT_EQ(ReadBytes(ini), "[Settings]\nNumLock=True\nLargePrint=True\n");
  EXPECT_TRUE(GetLargePrintSetting(ini));
  SaveLargePrintSetting(ini, false);
  EXPECT_FALSE(GetLargePrintSetting(ini));
  WriteBytes(ini, "[Settings]\nLargePrint=TRUE\n");  // as every True/False setting: only "Tru..." is on
  EXPECT_FALSE(GetLargePrintSetting(ini));
}

TEST(Settings, PrinterPortIsReadWholeAndIsEmptyWhenNotSet) {
  TempDir dir;
  const std::string ini = dir / "CX.ini";
  EXPECT_EQ(GetPrinterPortSetting(ini), "");
  // The port is about 170 characters long, far past a 50-character read, so this case shows the
  // value is never cut short.
  const std::string longPort = "/dev/serial/by-id/usb-Office_Line_Printer_" + std::string(120, '0') + "-if00";
  const struct {
    std::string line, port;
  } cases[] = {
      {"PrinterPort=/dev/usb/lp0", "/dev/usb/lp0"},
      {"printerport = office-raw ", "office-raw"},
      {"PrinterPort=\"Front Desk\"", "Front Desk"},
      {"PrinterPort=" + longPort, longPort},
      {"PrinterPort=", ""},
  };
  for (const auto& c : cases) {
    // The key follows another section and key on CR LF lines, so each case also checks that the
    // right section is found and that the CR is not left on the value.
    WriteBytes(ini, "[Path]\r\nFilePath=a:\r\n[Settings]\r\nPrintDOS=True\r\n" + c.line + "\r\n");
    EXPECT_EQ(GetPrinterPortSetting(ini), c.port) << c.line;
  }
}

TEST(Settings, ReadsFollowPrivateProfileRules) {
  const std::string sixty(60, 'x');
  const struct {
    const char* file;
    const char* section;
    const char* key;
    std::string want;  // through GetProfileString(..., "dflt", 50)
  } cases[] = {
      {"[Path]\nFilePath=/media/usb0\n", "Path", "FilePath", "/media/usb0"},
      {"[PATH]\nfilepath =  /media/usb0  \n", "Path", "FilePath", "/media/usb0"},  // names ignore case
      {"[Path]\r\nFilePath=/d\r\n", "path", "FILEPATH", "/d"},                      // CR LF lines
      {"[Other]\nFilePath=/x\n[Path]\nSndPath=/s\n", "Path", "FilePath", "dflt"},  // key of another section
      {"[Path]\n;FilePath=/x\n", "Path", "FilePath", "dflt"},                      // comment
      {"[Path]\nFilePath=\n", "Path", "FilePath", ""},                              // empty value is a value
      {"[Path]\nFilePath=a=b\n", "Path", "FilePath", "a=b"},
      {"[Path]\nFilePath=/x;y\n", "Path", "FilePath", "/x;y"},                    // no comments after a value
      {"\xEF\xBB\xBF[Path]\nFilePath=/bom\n", "Path", "FilePath", "/bom"},       // byte-order mark first
      {"[Path]\nFilePath=\"/my disk\"\n", "Path", "FilePath", "/my disk"},        // quotes are dropped
      {"[Path]\nFilePath='/d'\n", "Path", "FilePath", "/d"},
      {"[Path]\nFilePath=\"/d\n", "Path", "FilePath", "\"/d"},                     // only a matching pair
      {"[Path] ; data disk\nFilePath=/t\n", "Path", "FilePath", "/t"},            // text after the header
      {"[Path]\nFilePath\nFilePath=/k\n", "Path", "FilePath", "/k"},              // a line without '='
      {"[Path]\nFilePath=/1\nFilePath=/2\n[Path]\nFilePath=/3\n", "Path", "FilePath", "/1"},  // first wins
  };
  // A fresh folder for each case keeps one case's file from being read by the next.
  for (const auto& c : cases) {
    TempDir dir;
    WriteBytes(dir / "CX.ini", c.file);
    // "dflt" comes back only when the key is absent; an empty value such as "FilePath=" gives "".
    EXPECT_EQ(GetProfileString(dir / "CX.ini", c.section, c.key, "dflt", 50), c.want) << c.file;
  }
}

// Template lines joined by the given line ends, one per line ("" for the last: no line end).
std::string Lines(std::initializer_list<std::string_view> lines, std::initializer_list<std::string_view> ends) {
  std::string text;
  auto end = ends.begin();
  // Each line takes the next line end until the ends run out, and every line after that gets none;
  // for example, 8 lines with 7 ends leave the last line unended.
  for (const auto line : lines) text += std::string(line) + std::string(end == ends.end() ? "" : *end++);
  return text;
}

TEST(Settings, LinesEndInCrLfLfOrALoneCrAndWritesKeepEachLineEnd) {
  // The same eight-line template is built for the written file and for the expected result, so the
  // two can differ only in the FilePath value or the line ends.
  const auto file = [](std::string_view filePath, std::initializer_list<std::string_view> ends) {
    return Lines({"; site settings", "[Path]", "FilePath=" + std::string(filePath), "SndPath=/snd", "",
                  "[Settings]", "NumLock=False", "PrintDOS=True"},
                 ends);
  };
  const struct {
    const char* name;
    std::initializer_list<std::string_view> ends;  // line ends of the file, one per line
    std::string_view added;                        // line end a new line gets
  } styles[] = {
      {"CR LF", {"\r\n", "\r\n", "\r\n", "\r\n", "\r\n", "\r\n", "\r\n", "\r\n"}, "\r\n"},
      {"LF", {"\n", "\n", "\n", "\n", "\n", "\n", "\n", "\n"}, "\n"},
      {"lone CR", {"\r", "\r", "\r", "\r", "\r", "\r", "\r", "\r"}, "\r"},
      {"lone CR, no last line end", {"\r", "\r", "\r", "\r", "\r", "\r", "\r"}, "\r"},
      {"mixed", {"\r", "\n", "\r\n", "\r", "\r\n", "\n", "\r", "\n"}, "\r"},
  };
  for (const auto& style : styles) {
    TempDir dir;
    const std::string ini = dir / "CX.ini";
    WriteBytes(ini, file("/media/usb0", style.ends));
    EXPECT_EQ(GetFilePath(ini), "/media/usb0") << style.name;
    EXPECT_EQ(GetINISndPath(ini), "/snd") << style.name;
    EXPECT_FALSE(GetNumLockSetting(ini)) << style.name;
    EXPECT_TRUE(GetPrintDOSSetting(ini)) << style.name;
    EXPECT_EQ(GetProfileString(ini, "Path", "Missing", "dflt", 50), "dflt") << style.name;

    SaveFilePath(ini, "/media/usb1");
    // Changing one value keeps every line end as it was, mixed ones included.
    EXPECT_EQ(ReadBytes(ini), file("/media/usb1", style.ends)) << style.name;

    WriteSystemDB(ini, "/opt/cx");  // a new section takes the file's own line end
    // A list of 8 ends means the last line of the file was ended. With only 7, the appended
    // section first needs a line end of its own before "[Options]" and then leaves its last line
    // unended.
    const bool lastEnded = style.ends.size() == 8;
    // WriteSystemDB stores the folder it is given with "/rozave.mda" added to the end.
    EXPECT_EQ(ReadBytes(ini), file("/media/usb1", style.ends) + (lastEnded ? "" : std::string(style.added)) +
                                  "[Options]" + std::string(style.added) + "SystemDB=/opt/cx/rozave.mda" +
                                  (lastEnded ? std::string(style.added) : ""))
        << style.name;
  }
}

TEST(Settings, FoldersAreReadBackWholeAndTrueNeedsExactlyTru) {
  TempDir dir;
  const std::string ini = dir / "CX.ini";
  // A folder under /media or /home is often longer than the 49 characters of old settings readers.
  const std::string longFolder = "/media/office-staff/CALYXEN DATA 2024/" + std::string(300, 'p');
  SaveFilePath(ini, longFolder);
  // A folder of more than 330 characters comes back whole through the normal getter.
  EXPECT_EQ(GetFilePath(ini), longFolder);
  // Blanks around "=" and trailing blanks are dropped on reading.
  WriteBytes(ini, "[Path]\nSndPath = " + longFolder + "  \n");
  EXPECT_EQ(GetINISndPath(ini), longFolder);

  // A missing key is not an empty value.
  WriteBytes(ini, "[Path]\nFilePath=\n");
  // FindProfileString tells an empty value ("") apart from a missing key, section or file, which
  // all give nullopt.
  EXPECT_EQ(FindProfileString(ini, "Path", "FilePath"), "");
  EXPECT_EQ(FindProfileString(ini, "Path", "SndPath"), std::nullopt);
  EXPECT_EQ(FindProfileString(ini, "Other", "FilePath"), std::nullopt);
  EXPECT_EQ(FindProfileString(dir / "none.ini", "Path", "FilePath"), std::nullopt);

  // Only values that begin with "True", case included, turn a flag on. So "Truthy" is on, while
  // "TRUE", "true", "1" and "" are off.
  const struct { const char* value; bool want; } flags[] = {
      {"True", true}, {"Truthy", true}, {"TRUE", false}, {"true", false}, {"False", false}, {"1", false}, {"", false},
  };
  for (const auto& f : flags) {
    WriteBytes(ini, std::string("[Settings]\nNumLock=") + f.value + "\n");
    EXPECT_EQ(GetNumLockSetting(ini), f.want) << f.value;
  }
}

TEST(Settings, WritesChangeOneKeyInPlaceAndKeepEverythingElse) {
  TempDir dir;
  const std::string ini = dir / "CX.ini";
  // The lowercase "[path]" and "filepath" are matched by the saver, and their spelling is kept
  // when the value is rewritten.
  WriteBytes(ini, "; site settings\r\n[path]\r\nfilepath=/old\r\nSndPath=/snd\r\n\r\n[Settings]\r\nNumLock=True\r\n");
  SaveFilePath(ini, "/media/usb1");
  SaveNumLockSetting(ini, false);
  SavePrintDOSSetting(ini, false);  // new key in an existing section
  // The new PrintDOS line is appended as the last line of the existing [Settings] section and
  // takes the file's CR LF.
  EXPECT_EQ(ReadBytes(ini),
            "; site settings\r\n[path]\r\nfilepath=/media/usb1\r\nSndPath=/snd\r\n\r\n[Settings]\r\nNumLock=False\r\n"
            "PrintDOS=False\r\n");

  WriteSystemDB(ini, "/opt/calyxen");  // new section at the end
  EXPECT_EQ(GetProfileString(ini, "Options", "SystemDB", "", 260), "/opt/calyxen/rozave.mda");
  WriteSystemDB(ini, "/srv/cx");  // rewritten whatever it held
  EXPECT_EQ(GetProfileString(ini, "Options", "SystemDB", "", 260), "/srv/cx/rozave.mda");

  // Toggling twice leaves "True"; a missing file is created by the first write.
  TempDir fresh;
  // In a file that does not exist yet, the first save creates the section with LF line ends.
  SaveNumLockSetting(fresh / "CX.ini", false);
  SaveNumLockSetting(fresh / "CX.ini", true);
  EXPECT_EQ(ReadBytes(fresh / "CX.ini"), "[Settings]\nNumLock=True\n");
}

TEST(Settings, AFailedWriteLeavesTheOldFile) {
  TempDir dir;
  const std::string ini = dir / "CX.ini";
  WriteBytes(ini, "[Path]\nFilePath=/old\n");
  // Only ReplaceFile is overridden, to throw a disk-full error. Every other call is forwarded, so
  // the read of the old file still works.
  struct FullDisk : testing::ForwardingFileSystem {
    void ReplaceFile(const std::string& p, std::string_view) override { throw FileErrorFromErrno(ENOSPC, p); }
  } full;
  try {
    // The file system passed as the third argument is the one the save uses for its write.
    SaveFilePath(ini, "/new", full);
    FAIL() << "expected an error";
  } catch (const FileError& e) {
    // FileErrorFromErrno turns ENOSPC into the file error numbered 61, and the error names the
    // settings file.
    EXPECT_EQ(e.number(), 61);
    EXPECT_EQ(e.path(), ini);
  }
  // Because the whole write goes through the failing ReplaceFile, the old bytes stay exactly as
  // they were.
  EXPECT_EQ(ReadBytes(ini), "[Path]\nFilePath=/old\n");
}

TEST(Settings, Windows1252FileIsReadAndKeptInItsEncoding) {
  TempDir dir;
  const std::string ini = dir / "CX.ini";
  WriteBytes(ini, "[Path]\nFilePath=/media/Jos\xE9\n");
  EXPECT_EQ(GetFilePath(ini), "/media/Jos\xC3\xA9");  // returned as UTF-8
  SaveNumLockSetting(ini, true);
  // The non-UTF-8 byte is converted only on reading. The file keeps it unchanged, and the appended
  // section uses LF like the rest of the file.
  EXPECT_EQ(ReadBytes(ini), "[Path]\nFilePath=/media/Jos\xE9\n[Settings]\nNumLock=True\n");
}

TEST(Settings, ByteOrderMarkIsKeptAndItsSectionsAreFound) {
  TempDir dir;
  const std::string ini = dir / "CX.ini";
  WriteBytes(ini, "\xEF\xBB\xBF[Path]\r\nFilePath=/old\r\n");
  SaveFilePath(ini, "/new");
  // The mark stays as the first three bytes, and the [Path] header right after it is still
  // matched, so only the value changes.
  EXPECT_EQ(ReadBytes(ini), "\xEF\xBB\xBF[Path]\r\nFilePath=/new\r\n");
}

TEST(Settings, AWholeFileRewriteKeepsLinksInPlace) {
  TempDir dir;
  WriteBytes(dir / "site.ini", "[Path]\nFilePath=/old\n");
  std::filesystem::create_symlink(dir / "site.ini", dir / "CX.ini");
  // The path given is a symbolic link to site.ini.
  SaveFilePath(dir / "CX.ini", "/new");
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "CX.ini"));
  // The new content lands in the link's target and the link itself is kept, so the rewrite is
  // written to the file the link points at.
  EXPECT_EQ(ReadBytes(dir / "site.ini"), "[Path]\nFilePath=/new\n");
}

// An entry that would read back as other lines (a line break in a value adds a whole section, a
// "]" in a section name or a "=" in a key splits the line elsewhere) is refused, naming the file,
// and the file is left as it was.
TEST(Settings, EntriesThatWouldWriteOtherLinesAreRefused) {
  const struct {
    std::string section, key, value;
    std::string problem;
  } cases[] = {
      {"Path", "FilePath", "/media/x\n[Security]\nAccessCode=00:00",
       "the value of [Path] FilePath holds a control character (\"/media/x\\n[Security]\\nAccessCode=00:00\")"},
      {"Path", "FilePath", "/media/x\ry", "the value of [Path] FilePath holds a control character (\"/media/x\\ry\")"},
      {"Path", "FilePath", std::string("a\0b", 3), "the value of [Path] FilePath holds a control character (\"a\\x00b\")"},
      {"Path", "FilePath", "a\x1b[2Jb", "the value of [Path] FilePath holds a control character (\"a\\x1b[2Jb\")"},
      {"Security]\n[Path", "FilePath", "/x", "the section name \"Security]\\n[Path\" holds a control character"},
      {"Sec]urity", "AccessCode", "/x", "the section name \"Sec]urity\" holds \"[\", \"]\" or \"=\""},
      {"[Path", "FilePath", "/x", "the section name \"[Path\" holds \"[\", \"]\" or \"=\""},
      {"", "FilePath", "/x", "the section name is empty"},
      {"  ", "FilePath", "/x", "the section name is empty"},
      {";Path", "FilePath", "/x", "the section name \";Path\" begins with \";\" (a comment)"},
      {"Path", "File=Path", "/x", "the key name \"File=Path\" holds \"[\", \"]\" or \"=\""},
      {"Path", "[Security]", "/x", "the key name \"[Security]\" holds \"[\", \"]\" or \"=\""},
      {"Path", "", "/x", "the key name is empty"},
      {"Path", " ;FilePath", "/x", "the key name \" ;FilePath\" begins with \";\" (a comment)"},
      {"Path", "File\tPath", "/x", "the key name \"File\\tPath\" holds a control character"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.problem);
    // ProfileEntryProblem returns the same text that WriteProfileString puts in its exception; ""
    // means the entry is allowed.
    EXPECT_EQ(ProfileEntryProblem(c.section, c.key, c.value), c.problem);
    TempDir dir;
    const std::string ini = dir / "CX.ini";
    WriteBytes(ini, "[Path]\nFilePath=/old\n");
    try {
      WriteProfileString(ini, c.section, c.key, c.value);
      ADD_FAILURE() << "written";
    } catch (const std::invalid_argument& e) {
      // The message is the path, ": ", the problem, then "; nothing was written".
      EXPECT_EQ(std::string(e.what()), ini + ": " + c.problem + "; nothing was written");
    }
    // After each refusal the file still holds its original bytes.
    EXPECT_EQ(ReadBytes(ini), "[Path]\nFilePath=/old\n");
  }
  // What stays allowed: blanks, "=", ";", quotes and brackets inside a value, and any letter.
  TempDir dir;
  const std::string ini = dir / "CX.ini";
  // Each save rewrites the same key, so the file ends up holding only the last value.
  for (const std::string value : {"/media/my disk", "a=b;c [d]", "/media/Jos\xC3\xA9"}) {
    EXPECT_EQ(ProfileEntryProblem("Path", "FilePath", value), "");
    SaveFilePath(ini, value);
    EXPECT_EQ(GetFilePath(ini), value);
  }
  EXPECT_EQ(ReadBytes(ini), "[Path]\nFilePath=/media/Jos\xC3\xA9\n");
}

// Saved as "Unicode" by an editor, CX.ini would be misread and then get plain text added to it.
TEST(Settings, AFileThatIsNotTextIsRefusedNamingItAndNeverWritten) {
  const struct {
    const char* name;
    std::string bytes;
    std::string says;
  } cases[] = {
      {"UTF-16 with its byte-order mark", std::string("\xFF\xFE[\0P\0a\0t\0h\0]\0", 14), "it is UTF-16 text"},
      {"UTF-16, big-endian", std::string("\xFE\xFF\0[\0P\0a\0t\0h\0]", 14), "it is UTF-16 text"},
      {"UTF-16 without a mark", std::string("[\0P\0a\0t\0h\0]\0", 12), "it holds a NUL byte (at byte 2)"},
      {"a NUL in a text line", std::string("[Path]\r\nFilePath=/a\0b\r\n", 22), "it holds a NUL byte (at byte 20)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string ini = dir / "CX.ini";
    WriteBytes(ini, c.bytes);
    // All four uses, both reads and writes, must throw SettingsFileError before doing anything.
    for (const auto& use : std::initializer_list<std::function<void()>>{
             [&] { GetFilePath(ini); }, [&] { GetNumLockSetting(ini); }, [&] { SaveFilePath(ini, "/media/usb0"); },
             [&] { WriteProfileString(ini, "Settings", "PrintDOS", "False"); }}) {
      try {
        use();
        ADD_FAILURE() << "accepted";
      } catch (const SettingsFileError& e) {
        // A find result of 0 checks that the message begins with this text; more text may follow
        // it.
        EXPECT_EQ(std::string(e.what()).find(ini + ": not a plain text file: " + c.says), 0u) << e.what();
      }
    }
    // Even after the two attempted writes, the file keeps its bytes unchanged. Byte positions in
    // the messages count from 1: in "[\0...", the NUL is the 2nd byte.
    EXPECT_EQ(ReadBytes(ini), c.bytes);
  }
  // Windows-1252 and UTF-8 with a mark are text.
  EXPECT_NO_THROW(CheckSettingsText("CX.ini", "\xEF\xBB\xBF[Path]\r\nFilePath=/m\xE9" "dia\r\n"));
}

}  // namespace
}  // namespace calyxen
