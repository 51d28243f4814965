/*
 * Tests the helpers that check and convert the text typed into the client form. A birth date must
 * be a real MM/DD/YYYY date within an age window set by a reference year. An age must be 11 to 99
 * or "N". The four coded lists (gender, race, marital status, education) are matched from typed
 * digits, letters or item text. Most tests run a table of cases and stream the input in quotes on
 * failure, so a case with blanks is named plainly.
 */
#include "store/client_fields.h"

#include <gtest/gtest.h>

namespace calyxen {
namespace {

// A fixed reference year keeps the age-window cases steady whatever the clock says. With 2024,
// birth year 2014 passes and 2015 fails, so the youngest accepted birth year is ten years back.
constexpr int kThisYear = 2024;

TEST(ClientFields, GoodDateTakesRealPastCalendarDatesOnly) {
  // The cases cover calendar rules (29 February only in leap years, and 1900 is not one), the
  // fixed two-digit/two-digit/four-digit form, and outer blanks being ignored. "//" is included
  // because an empty masked field produces it.
  const struct {
    const char* text;
    bool good;
  } cases[] = {
      {"02/29/1980", true},   // leap year
      {"12/31/2014", true},   // the youngest birth year: ten years ago
      {"01/01/1890", true},   // the oldest
      {" 07/04/1976 ", true}, // outer blanks do not matter
      {"02/30/1980", false},
      {"02/29/1981", false},  // not a leap year
      {"02/29/1900", false},  // a century that is not a leap year
      {"13/01/1980", false},
      {"00/10/1980", false},
      {"04/31/1980", false},
      {"06/00/1980", false},
      {"01/01/1889", false},
      {"01/01/2019", false},  // five years ago
      {"01/01/2015", false},
      {"1/2/1980", false},    // not the fixed form
      {"01-02-1980", false},
      {"01/02/80", false},
      {"0a/02/1980", false},
      {"//", false},          // what an empty masked field gives
      {"N//", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(GoodDate(c.text, kThisYear), c.good) << '"' << c.text << '"';
}

// CheckAge returns both a verdict and the value to keep: trimmed digits, or "N" upper-cased from
// "n". A refused age keeps an empty value. The eleven-digit case shows that a number too large for
// an int is refused, not wrapped into range.
TEST(ClientFields, AgeBetweenElevenAndNinetyNineOrN) {
  const struct {
    const char* text;
    bool ok;
    const char* value;
  } cases[] = {
      {"11", true, "11"}, {"99", true, "99"},  {" 42 ", true, "42"}, {"n", true, "N"}, {"N", true, "N"},
      {"10", false, ""},  {"5", false, ""},    {"100", false, ""},   {"abc", false, ""}, {"", false, ""},
      {"NN", false, ""},  {"99999999999", false, ""},
  };
  for (const auto& c : cases) {
    const AgeCheck check = CheckAge(c.text);
    EXPECT_EQ(check.ok, c.ok) << '"' << c.text << '"';
    EXPECT_EQ(check.value, c.value) << '"' << c.text << '"';
  }
}

// "N" is a valid age for CheckAge but is not numeric here. Only trimmed, non-empty, all-digit text
// counts, so a sign or a blank-only field fails.
TEST(ClientFields, AgeIsNumericOnlyForDigits) {
  EXPECT_TRUE(AgeIsNumeric("42"));
  EXPECT_TRUE(AgeIsNumeric(" 7 "));
  EXPECT_FALSE(AgeIsNumeric(""));
  EXPECT_FALSE(AgeIsNumeric("  "));
  EXPECT_FALSE(AgeIsNumeric("N"));
  EXPECT_FALSE(AgeIsNumeric("4a"));
  EXPECT_FALSE(AgeIsNumeric("-4"));
}

// An item's position in the list is its stored code. This is why "Female" at index 2 matches code
// 2 in MatchCombo below, and why race has codes 0 to 6 and education 0 to 8.
TEST(ClientFields, ComboItemsInCodeOrder) {
  EXPECT_EQ(ComboItems(Combo::Gender), (std::vector<std::string>{"N/A", "Male", "Female"}));
  EXPECT_EQ(ComboItems(Combo::Race).size(), 7u);
  EXPECT_EQ(ComboItems(Combo::Race)[5], "Native American");
  EXPECT_EQ(ComboItems(Combo::Marital),
            (std::vector<std::string>{"N/A", "Single", "Married", "Divorced", "Separated", "Widowed"}));
  ASSERT_EQ(ComboItems(Combo::Education).size(), 9u);
  EXPECT_EQ(ComboItems(Combo::Education)[3], "G.E.D.");
  EXPECT_EQ(ComboItems(Combo::Education)[8], "Prof./Grad School");
}

// MatchCombo gives a code for an in-range digit, for an exact item text, or for a prefix that
// leads to only one item. In Race, "N" could be N/A or Native American, and in Marital "S" could
// be Single or Separated, so both give nullopt. "NA" and "SE" settle which item is meant.
TEST(ClientFields, TypedTextSelectsAnItem) {
  const struct {
    Combo combo;
    const char* text;
    std::optional<int> code;
  } cases[] = {
      {Combo::Gender, "2", 2},
      {Combo::Gender, "F", 2},
      {Combo::Gender, "m", 1},
      {Combo::Gender, "N", 0},
      {Combo::Gender, "0", 0},
      {Combo::Gender, "Female", 2},  // the text of a chosen item selects it again
      {Combo::Gender, "3", std::nullopt},
      {Combo::Gender, "", std::nullopt},
      {Combo::Race, "NA", 5},
      {Combo::Race, "N/", 0},
      {Combo::Race, "N", std::nullopt},  // the list opens
      {Combo::Race, "ca", 1},
      {Combo::Race, "6", 6},
      {Combo::Race, "Native American", 5},
      {Combo::Race, "N/A", 0},
      {Combo::Marital, "S", std::nullopt},  // Single or Separated: the list decides
      {Combo::Marital, "SE", 4},
      {Combo::Marital, "si", 1},
      {Combo::Marital, "Widowed", 5},
      {Combo::Marital, "6", std::nullopt},
      {Combo::Education, "3", 3},
      {Combo::Education, "G.E.D.", 3},
      {Combo::Education, "N/A", 0},
      {Combo::Education, "College", std::nullopt},
      {Combo::Education, "g.e.d.", std::nullopt},
      {Combo::Education, "9", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MatchCombo(c.combo, c.text), c.code) << static_cast<int>(c.combo) << " \"" << c.text << '"';
}

// Each list accepts the digits from '0' up to its highest code, plus N in either case. Any other
// letter or punctuation is refused at this level, whatever list it is.
TEST(ClientFields, EachComboTakesItsOwnDigitsAndN) {
  const struct {
    Combo combo;
    char lastDigit;
  } cases[] = {{Combo::Gender, '2'}, {Combo::Race, '6'}, {Combo::Education, '8'}, {Combo::Marital, '5'}};
  for (const auto& c : cases) {
    for (char d = '0'; d <= '9'; ++d) EXPECT_EQ(ComboAcceptsChar(c.combo, d), d <= c.lastDigit) << d;
    EXPECT_TRUE(ComboAcceptsChar(c.combo, 'N'));
    EXPECT_TRUE(ComboAcceptsChar(c.combo, 'n'));
    for (char other : {'M', 'a', ' ', '/', '-'}) EXPECT_FALSE(ComboAcceptsChar(c.combo, other)) << other;
  }
  EXPECT_FALSE(ComboAcceptsChar(Combo::Gender, '7'));
}

// The third argument is the character just typed, and the text already includes it. A letter stays
// only while the text still leads to an item. Gender decides on the first letter alone, so "Fx" is
// still taken.
TEST(ClientFields, ALetterIsTakenOnlyWhileItLeadsToAnItem) {
  const struct {
    Combo combo;
    const char* textAfter;
    bool taken;
  } cases[] = {
      {Combo::Gender, "F", true},    {Combo::Gender, "m", true},     {Combo::Gender, "7", false},
      {Combo::Gender, "X", false},   {Combo::Gender, "Fx", true},    // first letter decides for sex
      {Combo::Race, "NA", true},     {Combo::Race, "N/", true},      {Combo::Race, "Nx", false},
      {Combo::Race, "cau", true},    {Combo::Race, " ", false},      {Combo::Marital, "S", true},
      {Combo::Marital, "SE", true},  {Combo::Marital, "Q", false},   {Combo::Education, "G.E", true},
      {Combo::Education, "g.e", true}, {Combo::Education, "Gx", false}, {Combo::Education, "9", false},
  };
  for (const auto& c : cases) {
    const std::string_view t = c.textAfter;
    // Every case has non-empty text, so back() is defined and passes the last character as the one
    // just typed.
    EXPECT_EQ(ComboTakesTyped(c.combo, t, t.back()), c.taken) << static_cast<int>(c.combo) << " \"" << t << '"';
  }
  // The combo's own digits and N stay taken whatever the text already held.
  EXPECT_TRUE(ComboTakesTyped(Combo::Marital, "5", '5'));
  // "Xn" leads to no item, yet 'n' is taken because N always belongs to the list.
  EXPECT_TRUE(ComboTakesTyped(Combo::Race, "Xn", 'n'));
}

// Any text that starts with N in either case, after leading blanks, is stored as "N". A real date
// is kept as typed, and empty text stays empty.
TEST(ClientFields, DateOfBirthStoredAsNWhenNotGiven) {
  EXPECT_EQ(DateOfBirthToStore("N//"), "N");
  EXPECT_EQ(DateOfBirthToStore("n/a"), "N");
  EXPECT_EQ(DateOfBirthToStore("  None"), "N");
  EXPECT_EQ(DateOfBirthToStore("02/29/1980"), "02/29/1980");
  EXPECT_EQ(DateOfBirthToStore(""), "");
}

}  // namespace
}  // namespace calyxen
