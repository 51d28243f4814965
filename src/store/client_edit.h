#pragma once
// The rules of adding and editing a client's details, apart from any form: a client's
// information may be changed three times; each field left with a value other than the one it
// was opened with (or last counted with) uses up one edit; the third edit is the last, after
// which the fields lock. Also what the form's fields make of the record, and whether they
// change what is stored.
#include <array>
#include <optional>
#include <string>

#include "store/client_record.h"

namespace calyxen {

inline constexpr int kEditLimit = 3;

// The seven fields of the client form in their Enter and Tab order.
enum class ClientField { Name, Age, DateOfBirth, Gender, Race, Education, Marital };
inline constexpr int kClientFieldCount = 7;

// What the form's fields hold: the three texts as shown (UTF-8; the date as its masked field
// gives it), and the code each list's text selects (nothing while it selects no item).
struct ClientFormFields {
  std::string ClientName;
  std::string Age;
  std::string DateOfBirth;
  std::optional<int> Gender;
  std::optional<int> Race;
  std::optional<int> Education;
  std::optional<int> MaritalStatus;
  bool operator==(const ClientFormFields&) const = default;
};

// The fields that show a stored record: name, age and date without their padding ("N" for a
// date not given), each code digit that names an item of its list.
ClientFormFields FieldsOfRecord(const ClientRecord& record);

// What leaving a field did to the edit count.
enum class EditCounted {
  Nothing,       // the field holds what it held before: no edit
  Counted,       // one edit used, edits are left
  LimitReached,  // the edit used the last one (or none was left): the fields lock now
};

class ClientEdit {
 public:
  // Adding a client: nothing is counted, and the record starts with no edits.
  ClientEdit() = default;
  // Editing `stored`, whose fields the form shows as `shown`.
  ClientEdit(const ClientRecord& stored, const ClientFormFields& shown);

  bool Editing() const { return editing_; }
  int EditCount() const { return editCount_; }
  bool NameDeleted() const { return nameDeleted_; }
  // The record opened with no edits left, or with its name deleted: it can be looked at only.
  bool OpenedLocked() const { return openedLocked_; }
  bool EditsLeft() const { return editCount_ < kEditLimit; }

  // `field` was left holding what `now` holds for it. While editing, a value other than the
  // field's reference value (what it was opened with, or held at its last counted edit) uses up
  // one edit; once the limit is reached the reference stays, so nothing else is counted.
  EditCounted FieldLeft(ClientField field, const ClientFormFields& now);

  // `record` with the fields, the edit count and the name-deleted flag written into it (the
  // other fields, such as the test date and the answers, as they were). Text is stored as
  // Windows-1252; a list that selects nothing stores code 0.
  ClientRecord Record(ClientRecord record, const ClientFormFields& fields) const;
  // Whether accepting `fields` would change the stored record's details.
  bool Changes(const ClientFormFields& fields) const;
  // Whether "Information OK" writes the edited record back: it changed, and the record had
  // edits left when it was opened.
  bool WritesBack(const ClientFormFields& fields) const;

 private:
  bool editing_ = false;
  ClientRecord stored_{};
  int storedEditCount_ = 0;
  int editCount_ = 0;
  bool nameDeleted_ = false;
  bool openedLocked_ = false;
  std::array<std::string, kClientFieldCount> reference_{};
};

}  // namespace calyxen
