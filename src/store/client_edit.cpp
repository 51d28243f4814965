/*
 * Converts between a stored client record (CP1252 fixed fields, one-digit list codes) and the
 * form's fields (UTF-8 text, optional list codes), and counts edits against kEditLimit.
 * FieldsOfRecord fills the form. A ClientEdit is then built from the stored record and the fields
 * as shown. FieldLeft is called as each field is left, to count changes. Record writes the fields
 * back into a record, and WritesBack decides whether that record should be saved.
 */
#include "store/client_edit.h"

#include <cctype>

#include "store/client_fields.h"
#include "store/cp1252.h"
#include "store/text.h"

namespace calyxen {
namespace {

// Used in Changes to trim typed text before it is compared with the trimmed stored field.
constexpr std::string_view kWhiteSpace = " \t\r\n\v\f";

std::string Stored(std::string_view utf8) { return Utf8ToCp1252(utf8); }

// No selection is stored as '0' and code 3 as '3'; this relies on codes being single digits.
char CodeChar(const std::optional<int>& code) { return static_cast<char>('0' + code.value_or(0)); }

// The code of a stored code digit, when it names an item of its list.
std::optional<int> CodeOf(char stored, Combo combo) {
  // With a list of five items, '2' gives 2, while '7' or a non-digit gives no code.
  if (stored < '0' || stored > '9') return std::nullopt;
  const int code = stored - '0';
  if (code >= static_cast<int>(ComboItems(combo).size())) return std::nullopt;
  return code;
}

// A field's value as edits are counted: the text as shown, or a list's code ("" for none).
std::string ValueOf(const ClientFormFields& fields, ClientField field) {
  // List codes become decimal text, so "no selection" ("") differs from code 0 ("0").
  auto code = [](const std::optional<int>& c) { return c ? std::to_string(*c) : std::string(); };
  switch (field) {
    case ClientField::Name: return fields.ClientName;
    case ClientField::Age: return fields.Age;
    case ClientField::DateOfBirth: return fields.DateOfBirth;
    case ClientField::Gender: return code(fields.Gender);
    case ClientField::Race: return code(fields.Race);
    case ClientField::Education: return code(fields.Education);
    case ClientField::Marital: return code(fields.MaritalStatus);
  }
  return {};
}

// The date of birth as it is stored: "N" for not given, else the date as typed.
std::string DateToStore(std::string_view shown) {
  std::string upper(shown);
  // Upper-casing first means a typed "n" is treated the same as "N".
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return DateOfBirthToStore(Stored(upper));
}

}  // namespace

ClientFormFields FieldsOfRecord(const ClientRecord& record) {
  ClientFormFields fields;
  fields.ClientName = Cp1252ToUtf8(record.ClientName.Trimmed());
  fields.Age = Cp1252ToUtf8(record.Age.Trimmed());
  const std::string date = record.DateOfBirth.Trimmed();
  // Any stored date that begins with 'N' is shown as just "N".
  fields.DateOfBirth = !date.empty() && date[0] == 'N' ? "N" : Cp1252ToUtf8(date);
  fields.Gender = CodeOf(record.Gender[0], Combo::Gender);
  fields.Race = CodeOf(record.Race[0], Combo::Race);
  fields.Education = CodeOf(record.Education[0], Combo::Education);
  fields.MaritalStatus = CodeOf(record.MaritalStatus[0], Combo::Marital);
  return fields;
}

ClientEdit::ClientEdit(const ClientRecord& stored, const ClientFormFields& shown)
    : editing_(true), stored_(stored), nameDeleted_(stored.NameDeleted[0] == '1') {
  const char count = stored.EditCount[0];
  // A stored edit count that is not a digit is read as 0.
  storedEditCount_ = count >= '0' && count <= '9' ? count - '0' : 0;
  editCount_ = storedEditCount_;
  // The form opens locked when the name was deleted or the stored count has already reached the
  // limit.
  openedLocked_ = nameDeleted_ || editCount_ >= kEditLimit;
  for (int f = 0; f < kClientFieldCount; ++f) reference_[f] = ValueOf(shown, static_cast<ClientField>(f));
}

EditCounted ClientEdit::FieldLeft(ClientField field, const ClientFormFields& now) {
  // Outside editing, leaving a field never counts.
  if (!editing_) return EditCounted::Nothing;
  const std::string value = ValueOf(now, field);
  std::string& reference = reference_[static_cast<std::size_t>(field)];
  // A field left with the value it had when last counted is not counted again.
  if (value == reference) return EditCounted::Nothing;
  ++editCount_;
  if (editCount_ < kEditLimit) {
    // Below the limit, the new value becomes the reference, so leaving the field again unchanged
    // adds nothing.
    reference = value;
    return EditCounted::Counted;
  }
  // At the limit, the count is held there and the reference is not moved, so leaving the field
  // again with the same value reports LimitReached again.
  editCount_ = kEditLimit;
  return EditCounted::LimitReached;
}

// The record is taken by value, so any field not set here keeps the value passed in.
ClientRecord ClientEdit::Record(ClientRecord record, const ClientFormFields& fields) const {
  record.ClientName = Stored(fields.ClientName);
  record.Age = Stored(fields.Age);
  record.DateOfBirth = DateToStore(fields.DateOfBirth);
  record.Gender = std::string(1, CodeChar(fields.Gender));
  record.Race = std::string(1, CodeChar(fields.Race));
  record.Education = std::string(1, CodeChar(fields.Education));
  record.MaritalStatus = std::string(1, CodeChar(fields.MaritalStatus));
  record.NameDeleted = std::string(1, nameDeleted_ ? '1' : '0');
  record.EditCount = std::string(1, static_cast<char>('0' + editCount_));
  return record;
}

bool ClientEdit::Changes(const ClientFormFields& fields) const {
  // Both sides are trimmed, so "Ann " typed against a stored "Ann" is not a change.
  if (stored_.ClientName.Trimmed() != Stored(TrimText(fields.ClientName, kWhiteSpace))) return true;
  if (stored_.Age.Trimmed() != Stored(TrimText(fields.Age, kWhiteSpace))) return true;
  // The date is compared as the whole fixed 10-character field, padded as it would be stored.
  if (stored_.DateOfBirth != FixedText<10>(DateToStore(fields.DateOfBirth))) return true;
  // A list that selects nothing differs from any stored code, as does a code of another list item.
  const std::pair<char, const std::optional<int>*> codes[] = {{stored_.Gender[0], &fields.Gender},
                                                              {stored_.Race[0], &fields.Race},
                                                              {stored_.Education[0], &fields.Education},
                                                              {stored_.MaritalStatus[0], &fields.MaritalStatus}};
  for (const auto& [stored, code] : codes)
    if (!*code || stored != CodeChar(*code)) return true;
  return false;
}

bool ClientEdit::WritesBack(const ClientFormFields& fields) const {
  // Only the stored count matters here. A record that reached the limit during this session is
  // still written back, but one opened at the limit never is.
  return editing_ && storedEditCount_ < kEditLimit && Changes(fields);
}

}  // namespace calyxen
