// Reading CXB.TXT: every item list, answer key, norm and correction of the scoring, in a fixed
// block order. The reader is strict so that a shifted or truncated file is refused with the
// line where it goes wrong instead of being scored against misaligned tables.
#include <charconv>
#include <filesystem>
#include <functional>
#include <memory>

#include "scoring/scoring.h"
#include "store/text.h"
#include "store/file_error.h"

namespace calyxen {
namespace {

constexpr int kMaxScaleItems = 42;
constexpr int kMaxMarkerItems = 12;
constexpr int kMaxCategoryItems = 83;
constexpr int kMaxNormCount = 123;
constexpr int kMaxCheckoutItems = 40;
constexpr int kBreakpoints = 45;
constexpr int kStressIntervals = 44;
constexpr int kPatternItems = 91;
constexpr int kTruthBands = 10;
// The built checkout list 6: the 20 items that follow the true/false section 1 (items 90..109).
constexpr int kSectionOneLastItem = kStandardSectionBounds[1];
constexpr int kBuiltCheckoutItems = 20;


// A value without the blanks, tabs, carriage returns and end-of-file marks around it.
// A view into the file's text: values are not copied, as a full-size file holds thousands.
// (By hand: a search for a set of characters costs a library call per character.)
constexpr bool IsPadding(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\x1A'; }
std::string_view TrimValue(std::string_view s) {
  std::size_t begin = 0, end = s.size();
  while (begin < end && IsPadding(s[begin])) ++begin;
  while (end > begin && IsPadding(s[end - 1])) --end;
  return s.substr(begin, end - begin);
}

std::string Shown(std::string_view field) {
  if (field.empty()) return "an empty value";
  std::string shown = field.size() > 40 ? std::string(field.substr(0, 40)) + "..." : std::string(field);
  return "\"" + shown + "\"";
}

// What the reader expects next, worded only when an error needs it:
// prefix [k] [of n] suffix, or "the count (0..n)".
struct Expected {
  std::string_view prefix;
  int k = -1;
  int n = -1;
  std::string_view suffix = {};
  bool count = false;

  std::string Text() const {
    if (count) return "the count (0.." + std::to_string(n) + ")";
    std::string text(prefix);
    if (k >= 0) text += " " + std::to_string(k);
    if (n >= 0) text += " of " + std::to_string(n);
    return text += suffix;
  }
};

// A value of the file: its text (trimmed) and the line it stands on.
struct Field {
  std::string_view text;
  int line;
};

// Splits the file into lines and the lines into comma-separated values.
//
// Separators: a comma or a line end (LF or CR LF). Blanks around a value are ignored. A comma
// at the end of a line only ends that line's values; it does not add an empty value, so
// "1,2,3," and "1,2,3" read alike. A blank line, or nothing between two commas, is one empty
// value: an empty answer key, and an error where a number is expected.
class Reader {
 public:
  Reader(std::string_view text, std::string file) : file_(std::move(file)) {
    std::size_t start = 0;
    while (start < text.size()) {
      auto end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      std::string_view line = text.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      lines_.emplace_back(line);
      start = end + 1;
    }
  }

  // Where the reader stands: the block and the value it reads next, for error messages.
  std::string block;

  // The next value. Throws when the file has ended.
  Field Next(const Expected& expected) {
    if (pending_ == fields_.size()) {
      if (line_ >= lines_.size()) Fail(LastLine(), expected.Text(), "the end of the file");
      SplitLine(line_++);
    }
    return fields_[pending_++];
  }

  // A label line: the next whole line, whatever it holds. Values left over on the line being
  // read mean the count before them was too small, so they are refused.
  void Label() {
    if (pending_ < fields_.size())
      Fail(fields_[pending_].line, "the label line (the line's values are more than the count)",
           Shown(fields_[pending_].text));
    if (line_ >= lines_.size()) Fail(LastLine(), "the label line", "the end of the file");
    ++line_;
  }

  // Only blank lines may follow the last block.
  void End() {
    if (pending_ < fields_.size())
      Fail(fields_[pending_].line, "the end of the file", Shown(fields_[pending_].text));
    for (; line_ < lines_.size(); ++line_) {
      const std::string_view rest = TrimValue(lines_[line_]);
      if (!rest.empty()) Fail(static_cast<int>(line_) + 1, "the end of the file", Shown(rest));
    }
  }

  [[noreturn]] void Fail(int line, const std::string& expected, const std::string& found) const {
    throw ScoringTablesError(file_, line, block + ": expected " + expected + ", found " + found);
  }

  const std::string& file() const { return file_; }

 private:
  int LastLine() const { return lines_.empty() ? 1 : static_cast<int>(lines_.size()); }

  void SplitLine(std::size_t index) {
    fields_.clear();
    pending_ = 0;
    const std::string_view line = lines_[index];
    const int number = static_cast<int>(index) + 1;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= line.size(); ++i) {
      if (i < line.size() && line[i] != ',') continue;
      const std::string_view value = TrimValue(line.substr(start, i - start));
      // A trailing comma ends the line's values without adding an empty one.
      if (i < line.size() || !value.empty() || fields_.empty()) fields_.push_back({value, number});
      start = i + 1;
    }
  }

  std::string file_;
  std::vector<std::string_view> lines_;
  std::size_t line_ = 0;  // index of the next line not yet read
  std::vector<Field> fields_;
  std::size_t pending_ = 0;  // next unread value of fields_
};

// Reads the blocks in file order. `problems`, when given, collects the values that parse but
// are out of their range (check-site); loading itself only refuses what would misread the file.
class TablesParser {
 public:
  TablesParser(Reader& in, std::vector<SiteProblem>* problems) : in_(in), problems_(problems) {}

  ScoringTables Parse() {
    auto t = std::make_unique<ScoringTables>();
    for (int s = 1; s <= 6; ++s) {
      in_.block = "scale item lists, scale " + std::to_string(s);
      in_.Label();
      t->ScaleItemCounts[s] = List(t->ScaleItemLists[s], kMaxScaleItems);
    }
    for (int m = 1; m <= 2; ++m) {
      in_.block = "marker lists, list " + std::to_string(m);
      in_.Label();
      t->MarkerItemCounts[m] = List(t->MarkerItemLists[m], kMaxMarkerItems);
    }
    for (int s = 1; s <= 5; ++s) {
      in_.block = "answer keys, scale " + std::to_string(s);
      in_.Label();
      for (int a = 0; a <= 4; ++a) t->AnswerKeys[a][s] = Key(a);
    }
    for (int c = 1; c <= 4; ++c) {
      in_.block = "category lists, list " + std::to_string(c);
      in_.Label();
      t->CategoryItemCounts[c] = List(t->CategoryItemLists[c], kMaxCategoryItems);
    }
    for (int g = 1; g <= 2; ++g)
      for (int r = 1; r <= 3; ++r)
        for (int s = 1; s <= 5; ++s) {
          in_.block = "norms, gender " + std::to_string(g) + ", race group " + std::to_string(r) + ", scale " +
                      std::to_string(s);
          in_.Label();
          const int count = Count(kMaxNormCount);
          t->NormCounts[s][r][g] = count;
          for (int raw = 1; raw <= count; ++raw)
            t->Norms[s][raw][r][g] = Percentile({"the percentile for raw score", raw, count});
        }
    in_.block = "stress breakpoints";
    int previous = 0;
    for (int k = 1; k <= kBreakpoints; ++k) {
      const Expected expected{"breakpoint", k, kBreakpoints};
      const Field f = in_.Next(expected);
      const int value = Number(f, expected);
      if (k > 1 && value <= previous)
        Problem(f.line, "breakpoint " + std::to_string(k) + " (" + std::to_string(value) +
                            ") is not above breakpoint " + std::to_string(k - 1) + " (" + std::to_string(previous) + ")");
      t->StressBreakpoints[k] = previous = value;
    }
    for (int g = 1; g <= 2; ++g)
      for (int r = 1; r <= 3; ++r) {
        in_.block = "stress norms, gender " + std::to_string(g) + ", race group " + std::to_string(r);
        for (int k = 1; k <= kStressIntervals; ++k)
          t->StressNorms[k][r][g] = Percentile({"the percentile for interval", k, kStressIntervals});
      }
    for (int l = 1; l <= 5; ++l) {
      in_.block = "checkout lists, list " + std::to_string(l);
      t->CheckoutItemCounts[l] = List(t->CheckoutItemLists[l], kMaxCheckoutItems);
    }
    t->CheckoutItemCounts[6] = kBuiltCheckoutItems;
    for (int k = 1; k <= kBuiltCheckoutItems; ++k) t->CheckoutItemLists[6][k] = kSectionOneLastItem + k;
    in_.block = "pattern items";
    for (int k = 1; k <= kPatternItems; ++k) t->PatternItems[k] = Item({"entry", k, kPatternItems, kItemRange});
    for (int s = 1; s <= 6; ++s) {
      in_.block = "truth corrections, scale " + std::to_string(s);
      for (int b = 1; b <= kTruthBands; ++b) {
        const Expected expected{"the correction for band", b};
        t->TruthCorrections[s][b] = Number(in_.Next(expected), expected);
      }
    }
    in_.block = "after the truth corrections";
    in_.End();
    return std::move(*t);
  }

 private:
  static constexpr std::string_view kItemRange = " (an item number 1..140)";

  void Problem(int line, const std::string& text) {
    if (problems_) problems_->push_back({in_.file(), line, in_.block + ": " + text});
  }

  // A decimal integer within 16 bits, with an optional sign.
  int Number(const Field& f, const Expected& expected) {
    std::string_view s = f.text;
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    int value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || value < -32768 || value > 32767)
      in_.Fail(f.line, expected.Text(), Shown(f.text));
    return value;
  }

  int Count(int max) {
    const Expected expected{.prefix = {}, .k = -1, .n = max, .suffix = {}, .count = true};
    const Field f = in_.Next(expected);
    const int value = Number(f, expected);
    if (value < 0 || value > max) in_.Fail(f.line, expected.Text(), Shown(f.text));
    return value;
  }

  int Item(const Expected& expected) {
    const Field f = in_.Next(expected);
    const int value = Number(f, expected);
    if (value < 1 || value > kItemCount) in_.Fail(f.line, expected.Text(), Shown(f.text));
    return value;
  }

  template <std::size_t N>
  int List(std::array<int, N>& items, int max) {
    const int count = Count(max);
    for (int k = 1; k <= count; ++k) items[static_cast<std::size_t>(k)] = Item({"item", k, count, kItemRange});
    return count;
  }

  // A norm is printed as a percentile and drawn as a chart bar, so one outside 0..99 is refused
  // by every reader; check-site lists them all instead of stopping at the first.
  int Percentile(const Expected& expected) {
    const Field f = in_.Next(expected);
    const int value = Number(f, expected);
    if (value < 0 || value > 99) {
      const std::string text = expected.Text() + " is " + std::to_string(value) + ", outside 0..99";
      if (!problems_) throw ScoringTablesError(in_.file(), f.line, in_.block + ": " + text);
      Problem(f.line, text);
    }
    return value;
  }

  // An answer key: a digit string, quotes around it allowed. Other characters are kept (they
  // score 0 points) and reported by check-site.
  std::string Key(int answerCode) {
    const Expected expected{"the key for answer code", answerCode};
    const Field f = in_.Next(expected);
    std::string_view key = f.text;
    if (key.size() >= 2 && key.front() == '"' && key.back() == '"') key = TrimValue(key.substr(1, key.size() - 2));
    if (key.find_first_not_of("0123456789") != std::string::npos)
      Problem(f.line, expected.Text() + " holds characters other than digits: " + Shown(key));
    return std::string(key);
  }

  Reader& in_;
  std::vector<SiteProblem>* problems_;
};

std::string FileNameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

ScoringTables Parse(std::string_view text, const std::string& fileName, std::vector<SiteProblem>* problems) {
  Reader reader(text, fileName);
  return TablesParser(reader, problems).Parse();
}

}  // namespace

ScoringTablesError::ScoringTablesError(std::string file, int line, std::string message)
    : std::runtime_error(file + ":" + std::to_string(line) + ": " + message),
      file_(std::move(file)),
      line_(line),
      message_(std::move(message)) {}

ScoringTables ParseScoringTables(std::string_view text, const std::string& fileName) {
  return Parse(text, fileName, nullptr);
}

ScoringTables LoadScoringTables(const std::string& path, FileSystem& fs) {
  return Parse(ReadFileAtMost(fs, path, kMaxSiteTextBytes, "a site text file"), FileNameOf(path), nullptr);
}

std::string FormatScoringTables(const ScoringTables& t) {
  std::string out;
  const auto line = [&](const auto& values, int first, int last) {
    for (int k = first; k <= last; ++k) {
      if (k > first) out += ',';
      out += std::to_string(values[static_cast<std::size_t>(k)]);
    }
    out += "\r\n";
  };
  const auto list = [&](int count, const auto& items) {
    out += std::to_string(count) + "\r\n";
    if (count > 0) line(items, 1, count);
  };
  for (int s = 1; s <= 6; ++s) {
    out += "Scale " + std::to_string(s) + " items\r\n";
    list(t.ScaleItemCounts[s], t.ScaleItemLists[s]);
  }
  for (int m = 1; m <= 2; ++m) {
    out += "Marker list " + std::to_string(m) + "\r\n";
    list(t.MarkerItemCounts[m], t.MarkerItemLists[m]);
  }
  for (int s = 1; s <= 5; ++s) {
    out += "Answer keys, scale " + std::to_string(s) + "\r\n";
    for (int a = 0; a <= 4; ++a) out += t.AnswerKeys[a][s] + "\r\n";
  }
  for (int c = 1; c <= 4; ++c) {
    out += "Category list " + std::to_string(c) + "\r\n";
    list(t.CategoryItemCounts[c], t.CategoryItemLists[c]);
  }
  for (int g = 1; g <= 2; ++g)
    for (int r = 1; r <= 3; ++r)
      for (int s = 1; s <= 5; ++s) {
        out += "Norms gender " + std::to_string(g) + " race " + std::to_string(r) + " scale " + std::to_string(s) + "\r\n";
        const int count = t.NormCounts[s][r][g];
        out += std::to_string(count) + "\r\n";
        for (int raw = 1; raw <= count; ++raw)
          out += std::to_string(t.Norms[s][raw][r][g]) + (raw % 20 == 0 || raw == count ? "\r\n" : ",");
      }
  line(t.StressBreakpoints, 1, kBreakpoints);
  for (int g = 1; g <= 2; ++g)
    for (int r = 1; r <= 3; ++r) {
      std::array<int, kStressIntervals + 1> row{};
      for (int k = 1; k <= kStressIntervals; ++k) row[k] = t.StressNorms[k][r][g];
      line(row, 1, kStressIntervals);
    }
  for (int l = 1; l <= 5; ++l) list(t.CheckoutItemCounts[l], t.CheckoutItemLists[l]);
  line(t.PatternItems, 1, kPatternItems);
  for (int s = 1; s <= 6; ++s) line(t.TruthCorrections[s], 1, kTruthBands);
  return out;
}

std::vector<SiteProblem> CheckScoringTables(const std::string& programDir) {
  const std::string path = SiteFile(programDir, kScoringTablesFileName);
  const std::string name = FileNameOf(path);
  std::vector<SiteProblem> problems;
  try {
    Parse(ReadFileAtMost(LocalFileSystem(), path, kMaxSiteTextBytes, "a site text file"), name, &problems);
  } catch (const ScoringTablesError& e) {
    problems.push_back({e.file(), e.line(), e.message()});
  } catch (const FileError& e) {
    problems.push_back(UnreadableSiteFile(e));
  }
  return problems;
}

}  // namespace calyxen
