#pragma once
// The report's site texts, read afresh from the program folder for every report, so a site
// can change its wording without a new program: CXRPT.TXT (range descriptions and the
// answer-text lists of the significant items), the six scale section files, INVAL.TXT, the
// five elevated-scale files, onepage.TXT and review.TXT.
//
// Site text files are UTF-8 when valid, else Windows-1252; they are held here as
// Windows-1252, the report's own character set. CR LF and LF line ends are both accepted.
#include <array>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "store/file_system.h"
#include "store/site_files.h"

namespace calyxen {

// A site text file that is present but unusable. what() reads "FILE:LINE: problem".
class ReportTextError : public std::runtime_error {
 public:
  ReportTextError(std::string file, int line, std::string problem);
  const std::string& file() const { return file_; }
  int line() const { return line_; }
  const std::string& problem() const { return problem_; }

 private:
  std::string file_;
  int line_;
  std::string problem_;
};

// Section labels of the scale files, in percentile order.
extern const std::array<const char*, 6> kRangeLabels;

inline constexpr std::array<int, 5> kAnswerTextListSizes = {0, 13, 17, 11, 23};

// A text a report may need: a whole site file (`part` empty), a labelled section of a scale file
// (`part` the range label), or one line of an elevated-scale file ("1" or "2"). `file` is the
// file's name as the program knows it (kSectionFiles ...), whatever its case in the folder.
struct TextPart {
  std::string file;
  std::string part;
  auto operator<=>(const TextPart&) const = default;
};

struct ReportTexts {
  // CXRPT.TXT
  std::array<std::string, 5> RangeDescriptions;                // range number 1..4
  std::array<std::vector<std::string>, 5> AnswerTextLists;     // category 1..4
  // CXVA, CXAL, CXDG, CXDP, CXSU, CXSC.TXT: per scale 1..6, the lines of each labelled section
  std::array<std::map<std::string, std::vector<std::string>>, 7> Sections;
  std::vector<std::string> InvalidProfileLines;  // INVAL.TXT up to its END line
  std::array<std::array<std::string, 2>, 7> ElevatedTexts;  // scale 2..6: [0] severe, [1] elevated
  std::string NoElevationText;  // onepage.TXT, every line followed by CR LF
  std::string ReviewNoteText;   // review.TXT, every line followed by CR LF
  // Texts that are missing or broken, each with its first problem. A report stops on one only
  // when it needs that text (NeedText); a text that is merely laid out badly is used as it is.
  std::map<TextPart, SiteProblem> Broken;
};

// Throws ReportTextError, naming the file and line, when `part` is missing or broken.
void NeedText(const ReportTexts& texts, const TextPart& part);

// Most characters of a CXRPT.TXT answer text that leave a blank before the right-hand column,
// and of a narrative line printed as it stands; longer texts are printed, and check-site
// names them.
inline constexpr std::size_t kAnswerTextWidth = 35;
inline constexpr std::size_t kNarrativeWidth = 71;

// File names in the program folder, matched without regard to case.
inline constexpr const char* kReportTablesFile = "CXRPT.TXT";
extern const std::array<const char*, 7> kSectionFiles;   // scale 1..6
extern const std::array<const char*, 7> kElevatedFiles;  // scale 2..6
inline constexpr const char* kInvalidProfileFile = "INVAL.TXT";
inline constexpr const char* kNoElevationFile = "onepage.TXT";
inline constexpr const char* kReviewFile = "review.TXT";

// Placeholders each template may use.
extern const std::vector<std::string> kReviewPlaceholders;
extern const std::vector<std::string> kElevatedPlaceholders;

// Reads every report text. A missing file throws FileError; a text that is missing or broken
// inside a file is kept in Broken, for the report that needs it to stop on.
ReportTexts LoadReportTexts(const std::string& programDir, FileSystem& fs = LocalFileSystem());

// Every problem of the report texts, for check-site: missing files, missing or broken texts,
// and texts too long for their place in the report.
std::vector<SiteProblem> CheckReportTexts(const std::string& programDir);

// Lines of a site text file converted to Windows-1252, without their line ends.
std::vector<std::string> SiteLines(const std::string& bytes);

}  // namespace calyxen
