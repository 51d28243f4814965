/*
 * Checks ClientEdit, which sits between a stored client record and the form fields shown for it.
 * FieldsOfRecord turns a record into fields, and FieldLeft is called whenever a field is left; it
 * counts an edit when the value differs from what that field last held, stopping at kEditLimit.
 * Record builds a record from the fields over a given base record. Changes and WritesBack tell
 * whether the fields differ from the record and whether the edit is written back. A
 * default-constructed ClientEdit stands for a client being added and counts nothing.
 */
#include "store/client_edit.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "client_fixture.h"

namespace calyxen {
namespace {

using testing::MakeClient;

// Bo's record with every field set; only the edit count and the deleted flag vary between tests.
ClientRecord Bo(const std::string& editCount = "1", const std::string& deleted = "0") {
  return MakeClient({.ClientName = "Bo", .Age = "40", .Gender = "1", .DateOfBirth = "03/04/1984", .Race = "2",
                     .MaritalStatus = "3", .Education = "4", .TestDate = "01/02/2024",
                     .Responses = std::string(140, '1'), .EditCount = editCount, .NameDeleted = deleted});
}

// Bo's fields as the form shows them.
ClientFormFields BoShown() { return {"Bo", "40", "03/04/1984", 1, 2, 4, 3}; }

TEST(ClientEdit, FieldsShownForAStoredRecord) {
  ClientRecord accented = Bo();
  // The stored bytes 0xE9 and 0xED must be shown as U+00E9 and U+00ED.
  accented.ClientName = "Jos\xe9 Mart\xedn";  // Windows-1252 as stored
  ClientRecord notGiven = Bo();
  notGiven.DateOfBirth = "N";
  notGiven.Age = "N";
  // Codes that name no list item come out as nullopt rather than an error.
  ClientRecord odd = Bo();
  odd.Gender = "7";  // no such item
  odd.Education = "x";
  const struct {
    const char* name;
    ClientRecord record;
    ClientFormFields shown;
  } cases[] = {
      {"ordinary", Bo(), BoShown()},
      {"accented name", accented, {"Jos\u00e9 Mart\u00edn", "40", "03/04/1984", 1, 2, 4, 3}},
      {"not given", notGiven, {"Bo", "N", "N", 1, 2, 4, 3}},
      {"codes naming no item", odd, {"Bo", "40", "03/04/1984", std::nullopt, 2, std::nullopt, 3}},
      {"never written", ClientRecord{}, {"", "", "", std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
  };
  for (const auto& c : cases) EXPECT_EQ(FieldsOfRecord(c.record), c.shown) << c.name;
}

TEST(ClientEdit, EachFieldLeftChangedUsesOneEditUpToTheThird) {
  struct Leave {
    ClientField field;
    std::function<void(ClientFormFields&)> change;  // what the field holds when it is left
    EditCounted counted;
  };
  // name(v) builds a change that sets the name to v.
  auto name = [](const char* v) { return [v](ClientFormFields& f) { f.ClientName = v; }; };
  auto same = [](ClientFormFields&) {};
  const struct {
    const char* name;
    std::string storedCount;
    std::vector<Leave> leaves;
    int count;  // the edit count afterwards
  } cases[] = {
      {"through every field unchanged", "1",
       {{ClientField::Name, same, EditCounted::Nothing},
        {ClientField::DateOfBirth, same, EditCounted::Nothing},
        {ClientField::Marital, same, EditCounted::Nothing}},
       1},
      {"one change", "0", {{ClientField::Age, [](auto& f) { f.Age = "41"; }, EditCounted::Counted}}, 1},
      {"the same change left twice counts once", "0",
       {{ClientField::Name, name("Bob"), EditCounted::Counted}, {ClientField::Name, name("Bob"), EditCounted::Nothing}},
       1},
      {"changed back in a later visit counts again", "1",
       {{ClientField::Name, name("Bob"), EditCounted::Counted}, {ClientField::Name, name("Bo"), EditCounted::LimitReached}},
       3},
      {"a list left selecting nothing is a change", "0",
       {{ClientField::Race, [](auto& f) { f.Race.reset(); }, EditCounted::Counted}}, 1},
      {"the third edit reaches the limit and nothing counts past it", "2",
       {{ClientField::Age, [](auto& f) { f.Age = "41"; }, EditCounted::LimitReached},
        {ClientField::Age, [](auto& f) { f.Age = "42"; }, EditCounted::LimitReached}},
       3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // For "changed back in a later visit": the stored count is 1, so "Bob" counts (2). "Bo" then
    // differs from the "Bob" last left and takes the count to 3, which is reported as
    // LimitReached, not Counted.
    ClientEdit edit(Bo(c.storedCount), BoShown());
    // One fields object carries every change forward, so each leave sees the earlier ones.
    ClientFormFields fields = BoShown();
    for (const Leave& leave : c.leaves) {
      leave.change(fields);
      EXPECT_EQ(edit.FieldLeft(leave.field, fields), leave.counted);
    }
    EXPECT_EQ(edit.EditCount(), c.count);
    // Edits are left exactly while the count is below kEditLimit.
    EXPECT_EQ(edit.EditsLeft(), c.count < kEditLimit);
  }

  // A client being added counts nothing.
  ClientEdit adding;
  ClientFormFields typed = BoShown();
  typed.ClientName = "Bob";
  // For a client being added, a changed name counts nothing and the count stays 0.
  EXPECT_EQ(adding.FieldLeft(ClientField::Name, typed), EditCounted::Nothing);
  EXPECT_EQ(adding.EditCount(), 0);
}

TEST(ClientEdit, OpenedWithNoEditsLeftOrTheNameDeletedIsLocked) {
  // Two edits still leave one. Three edits, or a deleted name with any count, lock the form.
  EXPECT_FALSE(ClientEdit(Bo("2"), BoShown()).OpenedLocked());
  EXPECT_TRUE(ClientEdit(Bo("3"), BoShown()).OpenedLocked());
  EXPECT_TRUE(ClientEdit(Bo("0", "1"), BoShown()).OpenedLocked());
  EXPECT_TRUE(ClientEdit(Bo("0", "1"), BoShown()).NameDeleted());
  EXPECT_FALSE(ClientEdit().OpenedLocked());
}

TEST(ClientEdit, RecordTheFieldsMake) {
  ClientRecord expected = Bo("2");
  expected.ClientName = "Jos\xe9";
  expected.Age = "N";
  expected.DateOfBirth = "N";
  expected.Race = "0";  // a list selecting nothing stores N/A
  ClientEdit edit(Bo("1"), BoShown());
  // "n//" is a date not given, typed with a lower-case n, and it is stored as "N" like the age.
  ClientFormFields fields{"Jos\u00e9", "N", "n//", 1, std::nullopt, 4, 3};
  // This counted leave raises the count from 1 to 2, which Record writes into EditCount.
  ASSERT_EQ(edit.FieldLeft(ClientField::Name, fields), EditCounted::Counted);
  EXPECT_EQ(edit.Record(Bo("1"), fields), expected);
  // The name goes back to Windows-1252, with é as the single byte 0xE9.
  EXPECT_EQ(testing::RecordBytes(edit.Record(Bo("1"), fields)).substr(0, 4), "Jos\xe9");

  // A new client's record: the begun record's test date and answers stay, no edits, not deleted.
  ClientRecord begun = MakeClient({.TestDate = "05/06/2024", .Responses = std::string(140, '0')});
  // Record takes the test date and answers from the begun record it is given.
  const ClientRecord added = ClientEdit().Record(begun, {"Jo Smith", "33", "02/29/1980", 2, 5, 3, 2});
  EXPECT_EQ(added, MakeClient({.ClientName = "Jo Smith", .Age = "33", .Gender = "2", .DateOfBirth = "02/29/1980",
                               .Race = "5", .MaritalStatus = "2", .Education = "3", .TestDate = "05/06/2024",
                               .Responses = std::string(140, '0'), .EditCount = "0", .NameDeleted = "0"}));
}

TEST(ClientEdit, ChangesAndWhetherTheEditIsWrittenBack) {
  auto with = [](std::function<void(ClientFormFields&)> change) {
    ClientFormFields f = BoShown();
    change(f);
    return f;
  };
  ClientRecord notGiven = Bo();
  notGiven.DateOfBirth = "N";
  const struct {
    const char* name;
    ClientRecord stored;
    ClientFormFields fields;
    bool changes, writesBack;
  } cases[] = {
      {"as stored", Bo(), BoShown(), false, false},
      {"blanks around the name", Bo(), with([](auto& f) { f.ClientName = " Bo  "; }), false, false},
      {"name", Bo(), with([](auto& f) { f.ClientName = "Bob"; }), true, true},
      {"age", Bo(), with([](auto& f) { f.Age = "41"; }), true, true},
      {"date", Bo(), with([](auto& f) { f.DateOfBirth = "03/05/1984"; }), true, true},
      {"date not given, as stored", notGiven, with([](auto& f) { f.DateOfBirth = "N//"; }), false, false},
      {"a list's code", Bo(), with([](auto& f) { f.MaritalStatus = 4; }), true, true},
      {"a list selecting nothing", Bo(), with([](auto& f) { f.Gender.reset(); }), true, true},
      {"no edits left when opened", Bo("3"), with([](auto& f) { f.ClientName = "Bob"; }), true, false},
      {"name deleted, unchanged", Bo("0", "1"), BoShown(), false, false},
  };
  for (const auto& c : cases) {
    // The edit is opened on the stored record's own shown fields, so the "as stored" case compares
    // equal.
    const ClientEdit edit(c.stored, FieldsOfRecord(c.stored));
    // Blanks around the name and "N//" against a stored "N" are not changes. A record opened with
    // no edits left may still change but is not written back.
    EXPECT_EQ(edit.Changes(c.fields), c.changes) << c.name;
    EXPECT_EQ(edit.WritesBack(c.fields), c.writesBack) << c.name;
  }
}

}  // namespace
}  // namespace calyxen
