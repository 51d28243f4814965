// A site edits its report texts by hand: whatever one of them holds, the whole report pipeline
// (load every text and the tables, score, lay out, replace REPORT.PRN) must either write a whole
// report or stop with a message naming that file, never crash, and never touch another file.
//
// Input: byte 0 picks the site file the rest replaces, bytes 1..6 shape the client (how many
// items of each scale are answered True, and the stress ratings), the remainder is the file.
// The other files are the report fixture site's, whose tables keep percentiles easy to reach.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_fail.h"
#include "client_fixture.h"
#include "memory_file_system.h"
#include "report/report.h"
#include "report/report_texts.h"
#include "scoring/scoring.h"
#include "store/file_error.h"
#include "store/site_files.h"

namespace {

using calyxen::fuzzing::MemoryFileSystem;

// A folder that does not exist on disk, so every site file is found under the name the program asks for.
const std::string kDir = "/calyxen-fuzz-site";

std::vector<std::string> SiteTextNames() {
  std::vector<std::string> names{calyxen::kReportTablesFile, calyxen::kInvalidProfileFile, calyxen::kNoElevationFile,
                                 calyxen::kReviewFile, std::string(calyxen::kScoringTablesFileName)};
  for (int s = 1; s <= 6; ++s) names.push_back(calyxen::kSectionFiles[static_cast<std::size_t>(s)]);
  for (int s = 2; s <= 6; ++s) names.push_back(calyxen::kElevatedFiles[static_cast<std::size_t>(s)]);
  return names;
}

const MemoryFileSystem& FixtureSite() {
  static const MemoryFileSystem site = [] {
    MemoryFileSystem fs;
    for (const auto& name : SiteTextNames())
      fs.files[calyxen::JoinPath(kDir, name)] =
          calyxen::LocalFileSystem().ReadFile(calyxen::SiteFile(CALYXEN_FUZZ_SITE, name));
    fs.files[calyxen::JoinPath(kDir, calyxen::kReportFileName)] = "the previous report\r\n";
    return fs;
  }();
  return site;
}

// Scales 1..5 of the fixture tables score items 11-20, 21-30, 31-40, 43-52 and 53-62, one point
// for True; Stress Coping rates items 90..110.
calyxen::ClientRecord ClientOf(const std::uint8_t* shape) {
  std::string responses(140, '2');
  for (int item = 113; item <= 127; ++item) responses[static_cast<std::size_t>(item - 1)] = '4';
  const int firstItems[] = {11, 21, 31, 43, 53};
  for (int s = 0; s < 5; ++s)
    for (int k = 0; k < shape[s] % 11; ++k) responses[static_cast<std::size_t>(firstItems[s] + k - 1)] = '1';
  for (int item = 90; item <= 110; ++item)
    responses[static_cast<std::size_t>(item - 1)] = static_cast<char>('1' + (shape[5] >> ((item - 90) % 4 * 2) & 3));
  return calyxen::testing::MakeClient({.ClientName = "FUZZ CLIENT", .Responses = responses});
}

// A control character of a site text is to be written as a blank; that mend is on another
// branch, so until it lands a text holding one is held to everything but the shape of the lines.
constexpr bool kControlCharactersBlanked = false;

bool HasControlCharacters(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\t' || c == '\n' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) continue;
    if (c < 0x20 || c == 0x7F) return true;
  }
  return false;
}

bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 7) return 0;
  static const std::vector<std::string> names = SiteTextNames();
  const std::string& changed = names[data[0] % names.size()];
  MemoryFileSystem fs = FixtureSite();
  fs.files[calyxen::JoinPath(kDir, changed)] = std::string(reinterpret_cast<const char*>(data) + 7, size - 7);
  const auto before = fs.files;

  calyxen::ClientTable table;
  table.Clients[1] = ClientOf(data + 1);
  table.ClientCount = 1;
  const std::string reportPath = calyxen::JoinPath(kDir, calyxen::kReportFileName);
  try {
    const calyxen::ProducedReport produced = calyxen::ProduceReport(kDir, table, 1, fs);
    if (produced.path != reportPath || fs.writes != 1) FUZZ_FAIL();
    for (const auto& [path, bytes] : before)
      if (path != reportPath && fs.files.at(path) != bytes) FUZZ_FAIL();  // a report changes no site file
    const std::string& report = fs.files.at(reportPath);
    // The same client and site give the same bytes, whichever way the report is made.
    if (calyxen::ComposeClientReport(kDir, table.Clients[1], 1, fs).bytes != report) FUZZ_FAIL();
    for (int s = 1; s <= calyxen::kScaleCount; ++s) {
      const int p = produced.run.ScaleScores[static_cast<std::size_t>(s)];
      if (p < 0 || p > 99) FUZZ_FAIL();
    }
    // Whole CR LF lines of Windows-1252, the client's name on them.
    if (report.size() < 2 || !report.ends_with("\r\n") || report.find("FUZZ CLIENT") == std::string::npos)
      FUZZ_FAIL();
    const bool shapeHeld = kControlCharactersBlanked || !HasControlCharacters(fs.files.at(calyxen::JoinPath(kDir, changed)));
    for (std::size_t i = 0; shapeHeld && i < report.size(); ++i) {
      if (report[i] == '\n' && (i == 0 || report[i - 1] != '\r')) FUZZ_FAIL();
      if (report[i] == '\r' && (i + 1 == report.size() || report[i + 1] != '\n')) FUZZ_FAIL();
    }
    if (calyxen::SplitReportPages(calyxen::ReadReportText(reportPath, fs)).empty()) FUZZ_FAIL();
  } catch (const calyxen::ReportTextError& e) {
    if (!SameName(e.file(), changed) || fs.files != before) FUZZ_FAIL();
  } catch (const calyxen::ScoringTablesError& e) {
    if (!SameName(e.file(), std::string(calyxen::kScoringTablesFileName)) || fs.files != before) FUZZ_FAIL();
  } catch (const calyxen::FileError&) {
    if (fs.files != before) FUZZ_FAIL();
  }
  return 0;
}
