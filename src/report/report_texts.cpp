#include "report/report_texts.h"

#include <algorithm>
#include <filesystem>
#include <functional>

#include "store/cp1252.h"
#include "store/file_error.h"
#include "store/file_system.h"
#include "store/text.h"

namespace calyxen {

ReportTextError::ReportTextError(std::string file, int line, std::string problem)
    : std::runtime_error(FormatSiteProblem({file, line, problem})),
      file_(std::move(file)),
      line_(line),
      problem_(std::move(problem)) {}

const std::array<const char*, 6> kRangeLabels = {"LOW",     "MEDIUM-LOW",  "MEDIUM-HIGH",
                                                 "PROBLEM", "MAXIMUM-LOW", "MAXIMUM-HIGH"};
const std::array<const char*, 7> kSectionFiles = {"",         "CXVA.TXT", "CXAL.TXT", "CXDG.TXT",
                                                  "CXDP.TXT", "CXSU.TXT", "CXSC.TXT"};
const std::array<const char*, 7> kElevatedFiles = {"", "", "CXElevatedAL.txt", "CXElevatedDR.txt",
                                                   "CXElevatedDP.txt", "CXElevatedSU.txt",
                                                   "CXElevatedSC.txt"};

const std::vector<std::string> kReviewPlaceholders = {
    "<<T1S>>",         "<<#Elevated>>",   "<<ES1>>",         "<<ES2>>",       "<<ES2P>>",
    "<<ARE/IS>>",      "<<SCALE/SCALES>>", "<<ReviewScales>>", "<<ReviewNote>>"};

const std::vector<std::string> kElevatedPlaceholders = {
    "<<ESN>>",
    "<<ElevatedScales-Alcohol>>",
    "<<ElevatedScales-Drugs>>",
    "<<ElevatedScales-Depression>>",
    "<<ElevatedScales-Suicide>>",
    "<<ElevatedScales-StressCoping>>",
    "<<S1PP>>",
    "<<S2PP>>",
    "<<S3PP>>",
    "<<S4PP>>",
    "<<S5PP>>",
    "<<S6PP>>",
    "<<AlcoholSigItems>>",
    "<<DrugsSigItems>>",
    "<<DepressionSigItems>>",
    "<<SuicideSigItems>>",
    "<<SuicideIdeation>>",
    "<<IsolatedSigItems>>",
    "<<HelplessSigItems>>"};

std::vector<std::string> SiteLines(const std::string& bytes) {
  // A byte-order mark, as some editors write at the start of a UTF-8 file, is not text.
  const std::string text = Utf8ToCp1252(SiteTextToUtf8(WithoutByteOrderMark(bytes)));
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

namespace {

// What reading the site texts found: every problem, for check-site, and the texts that are
// missing or broken, each with its first problem, for the report that needs one to stop on. A
// problem that spoils no text concerns only how the report looks.
struct Problems {
  std::vector<SiteProblem> all;
  std::map<TextPart, SiteProblem> broken;
  void Spoils(const TextPart& part, SiteProblem p) {
    broken.try_emplace(part, p);
    all.push_back(std::move(p));
  }
  void Layout(SiteProblem p) { all.push_back(std::move(p)); }
};

// One site file as read: the name the program knows it by, its name as found in the folder
// (for messages) and its lines.
struct SiteText {
  std::string key;
  std::string name;
  std::vector<std::string> lines;
  TextPart Part(std::string part = {}) const { return {key, std::move(part)}; }
};

bool IsBlank(const std::string& s) { return TrimText(s).empty(); }

std::string ControlName(unsigned char c) {
  switch (c) {
    case '\t': return "(tab)";
    case '\f': return "(form feed)";
    case '\r': return "(carriage return)";
    case 0x1b: return "(escape)";
    default: break;
  }
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return std::string("0x") + kDigits[c >> 4] + kDigits[c & 15];
}

// A control character (a form feed would start a page, an escape would drive the printer) is
// printed as a blank; check-site names each line that holds one.
SiteText ReadSiteText(const std::string& programDir, const char* name, Problems& problems, FileSystem& fs) {
  const std::string path = SiteFile(programDir, name);
  SiteText f{name, std::filesystem::path(path).filename().string(),
             SiteLines(ReadFileAtMost(fs, path, kMaxSiteTextBytes, "a site text file"))};
  for (std::size_t k = 0; k < f.lines.size(); ++k) {
    std::string& line = f.lines[k];
    const std::size_t at = FindControlChar(line);
    if (at == std::string::npos) continue;
    problems.Layout({f.name, static_cast<int>(k) + 1,
                     "control character " + ControlName(static_cast<unsigned char>(line[at])) + " at character " +
                         std::to_string(at + 1) + "; the report prints a blank in its place"});
    for (char& c : line)
      if (IsControlChar(static_cast<unsigned char>(c))) c = ' ';
  }
  return f;
}

// A whole or decimal number with an optional sign.
bool IsNumber(const std::string& s) {
  std::size_t at = s[0] == '-' || s[0] == '+' ? 1 : 0;
  bool digits = false, point = false;
  for (; at < s.size(); ++at) {
    if (s[at] >= '0' && s[at] <= '9') digits = true;
    else if (s[at] == '.' && !point) point = true;
    else return false;
  }
  return digits;
}

// "<<...>>" markers of a line that are not in `known` spoil the text the line belongs to.
void CheckPlaceholders(const SiteText& f, std::size_t lineIndex, const std::vector<std::string>& known,
                       const TextPart& part, Problems& problems) {
  const std::string& line = f.lines[lineIndex];
  const int lineNo = static_cast<int>(lineIndex) + 1;
  for (std::size_t at = line.find("<<"); at != std::string::npos; at = line.find("<<", at + 2)) {
    const std::size_t close = line.find(">>", at + 2);
    if (close == std::string::npos) {
      problems.Spoils(part, {f.name, lineNo, "placeholder opened with \"<<\" is not closed with \">>\""});
      return;
    }
    const std::string marker = line.substr(at, close + 2 - at);
    if (std::find(known.begin(), known.end(), marker) == known.end())
      problems.Spoils(part, {f.name, lineNo, "unknown placeholder " + marker});
    at = close;
  }
}

// A line printed as it stands and wider than the report's text column.
void CheckNarrativeWidth(const SiteText& f, std::size_t lineIndex, Problems& problems) {
  const std::size_t width = f.lines[lineIndex].size();
  if (width > kNarrativeWidth)
    problems.Layout({f.name, static_cast<int>(lineIndex) + 1,
                     "line of " + std::to_string(width) + " characters runs past the report's " +
                         std::to_string(kNarrativeWidth) + "-character column; it is printed as it stands"});
}

// CXRPT.TXT: 2, 6, 8 and 5 values (commas or line breaks between them), then 4 range
// descriptions and the four answer-text lists, one text per line. A fault in its layout spoils
// the whole file: every text after it would be read from the wrong line.
void ParseReportTables(const SiteText& f, ReportTexts& t, Problems& problems) {
  const TextPart whole = f.Part();
  constexpr int kValues = 2 + 6 + 8 + 5;
  int values = 0;
  std::size_t i = 0;
  for (; i < f.lines.size() && values < kValues; ++i) {
    if (IsBlank(f.lines[i])) continue;
    std::size_t start = 0;
    const std::string& line = f.lines[i];
    while (true) {
      const std::size_t comma = line.find(',', start);
      const std::string value(
          TrimText(std::string_view(line).substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
      if (value.empty()) {
        problems.Spoils(whole, {f.name, static_cast<int>(i) + 1, "empty value in the first block (21 values expected)"});
        return;
      }
      // A value short here would shift every text below it by a line, so each must be a number.
      if (!IsNumber(value)) {
        problems.Spoils(whole, {f.name, static_cast<int>(i) + 1,
                                "\"" + value + "\" in the first block is not a number (21 values expected)"});
        return;
      }
      if (++values > kValues) {
        problems.Spoils(whole, {f.name, static_cast<int>(i) + 1,
                                "more than 21 values before the range descriptions (2, 6, 8 and 5 expected)"});
        return;
      }
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  if (values < kValues) {
    problems.Spoils(whole, {f.name, static_cast<int>(f.lines.size()),
                            "file ends after " + std::to_string(values) + " of the 21 values of the first block"});
    return;
  }
  auto take = [&](const std::string& what, int count, std::vector<std::string>& into) {
    for (int k = 0; k < count; ++k, ++i) {
      if (i >= f.lines.size()) {
        problems.Spoils(whole, {f.name, static_cast<int>(f.lines.size()),
                                "file ends inside " + what + ": " + std::to_string(k) + " of " +
                                    std::to_string(count) + " lines"});
        return false;
      }
      into.push_back(f.lines[i]);
    }
    return true;
  };
  std::vector<std::string> descriptions;
  const std::size_t firstDescription = i;
  if (!take("the range descriptions", 4, descriptions)) return;
  for (int r = 0; r < 4; ++r) {
    if (IsBlank(descriptions[static_cast<std::size_t>(r)]))
      problems.Spoils(whole, {f.name, static_cast<int>(firstDescription) + r + 1,
                              "range description " + std::to_string(r + 1) + " is empty"});
    t.RangeDescriptions[static_cast<std::size_t>(r) + 1] = descriptions[static_cast<std::size_t>(r)];
  }
  static const char* kCategory[] = {"", "ALCOHOL", "DRUGS", "DEPRESSION", "SUICIDE"};
  for (int c = 1; c <= 4; ++c) {
    const std::size_t first = i;
    auto& list = t.AnswerTextLists[static_cast<std::size_t>(c)];
    if (!take(std::string("the ") + kCategory[c] + " answer texts", kAnswerTextListSizes[static_cast<std::size_t>(c)],
              list))
      return;
    // Answer texts stand in a column beside the other category's column; a longer one pushes
    // the other column's text to the next line.
    for (std::size_t k = 0; k < list.size(); ++k)
      if (list[k].size() > kAnswerTextWidth)
        problems.Layout({f.name, static_cast<int>(first + k) + 1,
                         std::string(kCategory[c]) + " answer text of " + std::to_string(list[k].size()) +
                             " characters: at most " + std::to_string(kAnswerTextWidth) +
                             " keep a blank before the right-hand column"});
  }
  for (std::size_t k = firstDescription; k < i; ++k) CheckPlaceholders(f, k, {}, whole, problems);
  for (; i < f.lines.size(); ++i)
    if (!IsBlank(f.lines[i])) {
      problems.Spoils(whole, {f.name, static_cast<int>(i) + 1, "text after the 23 SUICIDE answer texts"});
      return;
    }
}

// A section runs from the line equal to its label to the next line "END"; each is a text of
// its own, so a fault in one stops only a report that prints that range.
void ParseSections(const SiteText& f, std::map<std::string, std::vector<std::string>>& sections,
                   Problems& problems) {
  for (const char* label : kRangeLabels) {
    const auto start = std::find(f.lines.begin(), f.lines.end(), label);
    if (start == f.lines.end()) {
      problems.Spoils(f.Part(label), {f.name, static_cast<int>(f.lines.size()), std::string("no section ") + label});
      continue;
    }
    const auto end = std::find(start + 1, f.lines.end(), "END");
    if (end == f.lines.end()) {
      problems.Spoils(f.Part(label), {f.name, static_cast<int>(start - f.lines.begin()) + 1,
                                      std::string("section ") + label + " has no END line"});
      continue;
    }
    sections[label] = std::vector<std::string>(start + 1, end);
    for (auto line = start + 1; line != end; ++line) {
      const auto index = static_cast<std::size_t>(line - f.lines.begin());
      CheckPlaceholders(f, index, {}, f.Part(label), problems);
      CheckNarrativeWidth(f, index, problems);
    }
  }
}

void ParseInvalidProfile(const SiteText& f, ReportTexts& t, Problems& problems) {
  const auto end = std::find(f.lines.begin(), f.lines.end(), "END");
  if (end == f.lines.end()) {
    problems.Spoils(f.Part(), {f.name, static_cast<int>(f.lines.size()), "no END line"});
    return;
  }
  t.InvalidProfileLines.assign(f.lines.begin(), end);
  for (std::size_t k = 0; k < t.InvalidProfileLines.size(); ++k) {
    CheckPlaceholders(f, k, {}, f.Part(), problems);
    CheckNarrativeWidth(f, k, problems);
  }
}

// Two lines: the text for a severe score (90th percentile and above), then for an elevated one.
void ParseElevated(const SiteText& f, std::array<std::string, 2>& texts, Problems& problems) {
  for (std::size_t k = 0; k < 2; ++k) {
    const TextPart line = f.Part(std::to_string(k + 1));
    if (k >= f.lines.size() || IsBlank(f.lines[k])) {
      problems.Spoils(line, {f.name, static_cast<int>(k) + 1,
                             k == 0 ? "line 1 (text for the 90th percentile and above) is missing"
                                    : "line 2 (text below the 90th percentile) is missing"});
      continue;
    }
    texts[k] = f.lines[k];
    CheckPlaceholders(f, k, kElevatedPlaceholders, line, problems);
  }
  for (std::size_t k = 2; k < f.lines.size(); ++k)
    if (!IsBlank(f.lines[k])) {
      problems.Layout({f.name, static_cast<int>(k) + 1, "text after the two lines of the file is never printed"});
      break;
    }
}

// onepage.TXT: every line is printed but the last one with text, which holds a note; blank lines
// after the note are dropped, so they cannot make it print.
void ParseNoElevation(const SiteText& f, ReportTexts& t, Problems& problems) {
  std::size_t last = f.lines.size();
  while (last > 0 && IsBlank(f.lines[last - 1])) --last;
  if (last < f.lines.size())
    problems.Layout({f.name, static_cast<int>(last) + 1,
                     "blank line after the last line (the unprinted note); the note is still not printed, but "
                     "remove the blank lines so the file shows which line that is"});
  for (std::size_t k = 0; k + 1 < last; ++k) {
    CheckPlaceholders(f, k, {}, f.Part(), problems);
    CheckNarrativeWidth(f, k, problems);
  }
  for (std::size_t k = 0; k < last; ++k) t.NoElevationText += f.lines[k] + "\r\n";
}

// Reads and parses every file. A missing file stops a report at once; check-site (`collect`)
// lists it with the rest.
void ReadAll(const std::string& programDir, ReportTexts& t, Problems& problems, bool collect, FileSystem& fs) {
  auto withFile = [&](const char* name, const std::function<void(const SiteText&)>& parse) {
    try {
      parse(ReadSiteText(programDir, name, problems, fs));
    } catch (const FileError& e) {
      if (!collect) throw;
      problems.Layout(UnreadableSiteFile(e));
    }
  };
  withFile(kReportTablesFile, [&](const SiteText& f) { ParseReportTables(f, t, problems); });
  for (int s = 1; s <= 6; ++s)
    withFile(kSectionFiles[static_cast<std::size_t>(s)],
             [&](const SiteText& f) { ParseSections(f, t.Sections[static_cast<std::size_t>(s)], problems); });
  withFile(kInvalidProfileFile, [&](const SiteText& f) { ParseInvalidProfile(f, t, problems); });
  for (int s = 2; s <= 6; ++s)
    withFile(kElevatedFiles[static_cast<std::size_t>(s)],
             [&](const SiteText& f) { ParseElevated(f, t.ElevatedTexts[static_cast<std::size_t>(s)], problems); });
  withFile(kNoElevationFile, [&](const SiteText& f) { ParseNoElevation(f, t, problems); });
  withFile(kReviewFile, [&](const SiteText& f) {
    for (std::size_t k = 0; k < f.lines.size(); ++k) CheckPlaceholders(f, k, kReviewPlaceholders, f.Part(), problems);
    for (const auto& line : f.lines) t.ReviewNoteText += line + "\r\n";
  });
  t.Broken = problems.broken;
}

}  // namespace

void NeedText(const ReportTexts& texts, const TextPart& part) {
  const auto broken = texts.Broken.find(part);
  if (broken != texts.Broken.end()) {
    const SiteProblem& p = broken->second;
    throw ReportTextError(p.file, p.line, p.problem);
  }
}

ReportTexts LoadReportTexts(const std::string& programDir, FileSystem& fs) {
  ReportTexts t;
  Problems problems;
  ReadAll(programDir, t, problems, false, fs);
  return t;
}

std::vector<SiteProblem> CheckReportTexts(const std::string& programDir) {
  ReportTexts t;
  Problems problems;
  ReadAll(programDir, t, problems, true, LocalFileSystem());
  return problems.all;
}

}  // namespace calyxen
