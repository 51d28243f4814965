#include "report/page_layout.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "store/settings.h"
#include "store/text.h"

namespace calyxen {
namespace {

struct KnownPaper {
  const char* name;
  double width;
  double height;
};

// ISO sizes from their millimetres (1 mm = 72 / 25.4 points), the American ones from inches.
constexpr double Mm(double mm) { return mm * 72.0 / 25.4; }
constexpr std::array<KnownPaper, 8> kPapers = {{
    {"A4", Mm(210), Mm(297)},
    {"Letter", 612, 792},
    {"Legal", 612, 1008},
    {"A3", Mm(297), Mm(420)},
    {"A5", Mm(148), Mm(210)},
    {"B5", Mm(176), Mm(250)},
    {"Executive", 522, 756},
    {"Tabloid", 792, 1224},
}};

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The first word of the paper file that is not a comment.
std::optional<std::string> FirstPaperName(std::string_view text) {
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = TrimText(text.substr(start, end - start), " \t\r");
    start = end + 1;
    if (line.empty() || line.front() == '#') continue;
    return std::string(line.substr(0, line.find_first_of(" \t")));
  }
  return std::nullopt;
}

// The paper of a locale given by its measures in millimetres.
std::optional<PaperSize> PaperOfMillimetres(int width, int height) {
  for (const auto& p : kPapers)
    if (static_cast<int>(p.width * 25.4 / 72.0 + 0.5) == width && static_cast<int>(p.height * 25.4 / 72.0 + 0.5) == height)
      return PaperSize{p.name, p.width, p.height};
  if (width <= 0 || height <= 0) return std::nullopt;
  return PaperSize{std::to_string(width) + "x" + std::to_string(height) + " mm", Mm(width), Mm(height)};
}

// The paper of the user's locale (LC_ALL, LC_PAPER, LANG) as the C library knows it. A locale
// that is named but not installed on this system is judged by its country: the Americas' letter
// countries use Letter, every other A4.
std::optional<PaperSize> LocalePaper() {
  if (locale_t loc = ::newlocale(LC_PAPER_MASK, "", static_cast<locale_t>(nullptr))) {
    const auto height = static_cast<int>(reinterpret_cast<std::intptr_t>(::nl_langinfo_l(_NL_PAPER_HEIGHT, loc)));
    const auto width = static_cast<int>(reinterpret_cast<std::intptr_t>(::nl_langinfo_l(_NL_PAPER_WIDTH, loc)));
    ::freelocale(loc);
    return PaperOfMillimetres(width, height);
  }
  const char* name = nullptr;
  for (const char* var : {"LC_ALL", "LC_PAPER", "LANG"})
    if (const char* v = std::getenv(var); v && *v) {
      name = v;
      break;
    }
  if (!name) return std::nullopt;
  const std::string_view locale(name);
  const auto underscore = locale.find('_');
  if (underscore == std::string_view::npos) return std::nullopt;
  const std::string_view country = locale.substr(underscore + 1, 2);
  for (std::string_view letter : {"US", "CA", "MX", "PR", "PH", "CL", "CO", "VE"})
    if (country == letter) return PaperSizeNamed("Letter");
  return PaperSizeNamed("A4");
}

}  // namespace

std::optional<PaperSize> PaperSizeNamed(std::string_view name) {
  name = TrimText(name);
  for (const auto& p : kPapers)
    if (SameLetters(name, p.name)) return PaperSize{p.name, p.width, p.height};
  return std::nullopt;
}

std::string KnownPaperSizeNames() {
  std::string out;
  for (const auto& p : kPapers) out += (out.empty() ? "" : ", ") + std::string(p.name);
  return out;
}

std::optional<PaperSize> PaperSizeSetting(const std::string& iniPath, FileSystem& fs) {
  const std::optional<std::string> value = FindProfileString(iniPath, "Settings", "PaperSize", fs);
  if (!value || TrimText(*value).empty()) return std::nullopt;
  if (auto paper = PaperSizeNamed(*value)) return paper;
  throw std::runtime_error(iniPath + ": [Settings] PaperSize=" + *value +
                           " is not a paper size the program knows (" + KnownPaperSizeNames() + ")");
}

PaperSources SystemPaperSources() {
  PaperSources s;
  if (const char* v = std::getenv("PAPERSIZE"); v && *v) s.papersizeVariable = v;
  if (const char* v = std::getenv("PAPERCONF"); v && *v) s.papersizeFile = v;
  s.localePaper = LocalePaper();
  return s;
}

PaperSize DefaultPaperSize(const PaperSources& sources, FileSystem& fs) {
  if (sources.papersizeVariable)
    if (auto paper = PaperSizeNamed(*sources.papersizeVariable)) return *paper;
  if (!sources.papersizeFile.empty()) {
    try {
      if (fs.Exists(sources.papersizeFile))
        if (auto name = FirstPaperName(ReadFileAtMost(fs, sources.papersizeFile, 4096, "a paper file")))
          if (auto paper = PaperSizeNamed(*name)) return *paper;
    } catch (const std::exception&) {
      // An unreadable paper file says nothing about the paper: the locale still does.
    }
  }
  if (sources.localePaper) return *sources.localePaper;
  return *PaperSizeNamed("A4");
}

PaperSize ReportPaperSize(const std::string& iniPath, FileSystem& fs) {
  if (auto paper = PaperSizeSetting(iniPath, fs)) return *paper;
  return DefaultPaperSize(SystemPaperSources(), fs);
}

std::vector<std::string> PrintedLines(std::string_view page) {
  std::vector<std::string> lines;
  if (page.ends_with("\r\n")) {
    page.remove_suffix(2);
  } else if (page.ends_with('\n')) {
    page.remove_suffix(1);
  }
  for (std::size_t start = 0;;) {
    const std::size_t end = page.find('\n', start);
    std::string line(page.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    std::erase(line, '\r');
    lines.push_back(std::move(line));
    if (end == std::string_view::npos) return lines;
    start = end + 1;
  }
}

double ReportPageLayout::Baseline(int i) const {
  // Courier's letters reach 0.629 of the type size above the baseline and 0.157 below it: the
  // baseline sits so that this band is centred in its line.
  return top + i * pitch + (pitch - 0.786 * fontSize) / 2 + 0.629 * fontSize;
}

ReportExtent MeasureReportPages(const std::vector<std::string>& pages) {
  ReportExtent e;
  for (const auto& page : pages) {
    const auto printed = PrintedLines(page);
    e.lines = std::max(e.lines, static_cast<int>(printed.size()));
    for (const auto& line : printed) e.columns = std::max(e.columns, static_cast<int>(line.size()));
  }
  return e;
}

ReportPageLayout LayOutReportPage(const PaperSize& paper, ReportExtent extent) {
  ReportPageLayout l;
  l.paper = paper;
  l.columns = std::max(kReportColumns, extent.columns);
  l.lines = std::max(kReportSheetLines, extent.lines);
  const double roomAcross = paper.width - 2 * kReportMinMargin;
  const double roomDown = paper.height - 2 * kReportMinMargin;
  l.fontSize = std::min(kReportMaxFontSize, roomAcross / (0.6 * l.columns));
  l.pitch = std::min(1.2 * l.fontSize, roomDown / l.lines);
  // Lines closer than the type is tall would touch: the type shrinks to the room a line has. It
  // is given in hundredths of a point, so a column is a whole number of them wide.
  l.fontSize = std::floor(std::min(l.fontSize, l.pitch) * 100) / 100;
  l.advance = 0.6 * l.fontSize;
  l.left = (paper.width - l.columns * l.advance) / 2;
  l.top = (paper.height - l.lines * l.pitch) / 2;
  return l;
}

}  // namespace calyxen
