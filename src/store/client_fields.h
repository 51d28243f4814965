#pragma once
// The rules of the client-information fields, as pure functions the form calls: the date of
// birth, the age, and how a typed text picks an item of the four demographic lists.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace calyxen {

// True for a real calendar date in the form mm/dd/yyyy (outer blanks ignored) whose year lies
// from 1890 to currentYear - 10, the youngest age a client may have.
bool GoodDate(std::string_view szDate, int currentYear);

// The age field on Enter: "N" or "n" is taken as "N"; otherwise the number its leading digits
// make must lie between 11 and 99, and the trimmed text is taken. Not ok: the field is cleared.
struct AgeCheck {
  bool ok;
  std::string value;
};
AgeCheck CheckAge(std::string_view text);

// True when the trimmed text is one or more digits and nothing else.
bool AgeIsNumeric(std::string_view text);

// The four demographic lists of the form; an item's position is the code stored in the record.
enum class Combo { Gender, Race, Education, Marital };

// The items of a list in code order, 0 ("N/A") first; the code-table names without their padding.
const std::vector<std::string>& ComboItems(Combo combo);

// The code a typed text selects, trying codes 1, 2, ... and 0 last: the code digit itself, or
// for Gender the first letter, for Race and Marital the first two characters (both without
// regard to case), for Education the whole item. Nothing: the list is opened for the choice,
// and the combo counts as empty until an item is chosen.
std::optional<int> MatchCombo(Combo combo, std::string_view text);

// The characters a list takes from the keyboard: its own code digits, "N" and "n".
bool ComboAcceptsChar(Combo combo, char c);

// Whether a list takes the character `typed`, which would make its text `textAfter`: always
// when ComboAcceptsChar does; any other character only while the text still leads to an item
// (it selects one, or is the beginning of one, without regard to case), so "F", "NA" and "N/"
// can be typed and a stray key cannot.
bool ComboTakesTyped(Combo combo, std::string_view textAfter, char typed);

// The date of birth as stored: "N" when the trimmed text starts with "N" or "n", else the text
// as typed.
std::string DateOfBirthToStore(std::string_view text);

}  // namespace calyxen
