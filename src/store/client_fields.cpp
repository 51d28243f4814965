/*
 * Holds the client form's field rules as free functions with no state except list items built once
 * on first use. Dates are checked by shape and then by the calendar, and ages by their leading
 * digits. Each demographic list comes from FillCodeTables, so a list position and its stored code
 * digit are the same number; MatchCombo, ComboAcceptsChar and ComboTakesTyped all read those items
 * through ComboItems.
 */
#include "store/client_fields.h"

#include <array>
#include <cctype>
#include <chrono>

#include "store/client_table.h"
#include "store/text.h"

namespace calyxen {
namespace {

constexpr int kFirstBirthYear = 1890;
constexpr int kYoungestAge = 10;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

int TwoDigits(std::string_view s, std::size_t at) { return (s[at] - '0') * 10 + (s[at + 1] - '0'); }

// The first two characters without regard to case (fewer when the text is shorter).
std::string FirstTwoUpper(std::string_view s) {
  std::string out(s.substr(0, 2));
  for (char& c : out) c = Upper(c);
  return out;
}

}  // namespace

bool GoodDate(std::string_view szDate, int currentYear) {
  const std::string_view d = TrimText(szDate);
  // Blanks around the text are trimmed first; inside it, only the exact ten-character shape with
  // slashes at positions 2 and 5 passes on to the digit tests.
  if (d.size() != 10 || d[2] != '/' || d[5] != '/') return false;
  for (std::size_t i : {0, 1, 3, 4, 6, 7, 8, 9})
    if (!IsDigit(d[i])) return false;
  const int month = TwoDigits(d, 0);
  const int day = TwoDigits(d, 3);
  const int year = TwoDigits(d, 6) * 100 + TwoDigits(d, 8);
  // year_month_day::ok() knows the month lengths and leap years.
  const std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                                         std::chrono::day{static_cast<unsigned>(day)}};
  // With currentYear Y the last year accepted is Y - 10; month 13, or day 31 of a 30-day month,
  // fails ok() whatever the year.
  return date.ok() && year >= kFirstBirthYear && year <= currentYear - kYoungestAge;
}

AgeCheck CheckAge(std::string_view text) {
  const std::string_view t = TrimText(text);
  if (t == "N" || t == "n") return {true, "N"};
  int value = 0;
  // Only leading digits count, and reading stops once the value reaches 1000: "45x" gives 45 and
  // is taken as "45x", while "5" and "100" fall outside 11..99.
  for (std::size_t i = 0; i < t.size() && IsDigit(t[i]) && value < 1000; ++i) value = value * 10 + (t[i] - '0');
  if (value > kYoungestAge && value < 100) return {true, std::string(t)};
  return {false, {}};
}

bool AgeIsNumeric(std::string_view text) {
  const std::string_view t = TrimText(text);
  if (t.empty()) return false;
  for (char c : t)
    if (!IsDigit(c)) return false;
  return true;
}

const std::vector<std::string>& ComboItems(Combo combo) {
  // The same wording as the code tables, so a list and a stored code never disagree.
  static const std::array<std::vector<std::string>, 4> items = [] {
    CodeTables t;
    FillCodeTables(t);
    auto trimmed = [](const auto& names) {
      std::vector<std::string> out;
      for (const std::string& name : names)
        if (!TrimText(name).empty()) out.emplace_back(TrimText(name));
      return out;
    };
    return std::array<std::vector<std::string>, 4>{trimmed(t.GenderNames), trimmed(t.RaceNames),
                                                   trimmed(t.EducationNames), trimmed(t.MaritalNames)};
  }();
  return items[static_cast<std::size_t>(combo)];
}

std::optional<int> MatchCombo(Combo combo, std::string_view text) {
  if (text.empty()) return std::nullopt;
  const auto& items = ComboItems(combo);
  const int count = static_cast<int>(items.size());
  for (int k = 1; k <= count; ++k) {
    // For Gender's three items k runs 1, 2, 3, giving codes 1, 2, 0; "F" misses "Male" and matches
    // "Female", so the result is 2.
    const int code = k % count;  // 1, 2, ..., and "N/A" last
    const std::string& item = items[static_cast<std::size_t>(code)];
    if (text == std::to_string(code)) return code;
    bool match = false;
    switch (combo) {
      case Combo::Gender: match = Upper(text[0]) == Upper(item[0]); break;
      case Combo::Race:
      case Combo::Marital: match = FirstTwoUpper(text) == FirstTwoUpper(item); break;
      // Education's text must equal the whole item, case included.
      case Combo::Education: match = text == item; break;
    }
    if (match) return code;
  }
  return std::nullopt;
}

bool ComboAcceptsChar(Combo combo, char c) {
  const int count = static_cast<int>(ComboItems(combo).size());
  // Gender has three items, so it takes '0' to '2'; Education has nine and takes '0' to '8'.
  return c == 'N' || c == 'n' || (IsDigit(c) && c - '0' < count);
}

bool ComboTakesTyped(Combo combo, std::string_view textAfter, char typed) {
  if (ComboAcceptsChar(combo, typed) || MatchCombo(combo, textAfter)) return true;
  for (const std::string& item : ComboItems(combo)) {
    if (textAfter.size() > item.size()) continue;
    bool prefix = true;
    // Race "ca" begins "Caucasian" and is taken; a text longer than an item cannot begin it.
    for (std::size_t i = 0; i < textAfter.size() && prefix; ++i) prefix = Upper(textAfter[i]) == Upper(item[i]);
    if (prefix) return true;
  }
  return false;
}

std::string DateOfBirthToStore(std::string_view text) {
  const std::string_view t = TrimText(text);
  // Any other text is returned untrimmed, with its blanks.
  if (!t.empty() && Upper(t[0]) == 'N') return "N";
  return std::string(text);
}

}  // namespace calyxen
