/*
 * Tests the second keying of an answer sheet against the stored response string. A VerifySession
 * holds the stored string and a keyed copy. VerifyKey takes one key per item from 1 to 140,
 * refusing any key above the item's limit in CodeLimits, and the 140th key compares the two
 * strings. If they differ, the session turns to correction mode with the differing item numbers in
 * questions, and keys go only to those items until the last one returns Corrected. VerifyBackspace
 * steps back within whichever list is active.
 */
#include "inventory/verification.h"

#include <gtest/gtest.h>

#include "run_sql.h"
#include "test_support.h"

namespace calyxen {
namespace {

using testing::RunSql;
using testing::TempDir;

// Keys each character of `keys` in turn; the steps seen, in order.
std::vector<VerifyStep> KeyAll(VerifySession& s, const std::string& keys, const CodeLimits& limits) {
  std::vector<VerifyStep> steps;
  // A '\b' in the keys stands for Backspace; every other character is keyed as an answer.
  for (char c : keys) steps.push_back(c == '\b' ? VerifyBackspace(s) : VerifyKey(s, c, limits));
  return steps;
}

// By the standard limits, items 1–89 and 128–140 take codes 0..2 and items 90–127 take 0..4.
// Letters, blanks, a minus sign and items 0 or 141 are always refused.
TEST(Verification, KeysAcceptedAreTheAnswerTypesCodes) {
  const CodeLimits limits = StandardCodeLimits();
  const struct { int item; char key; bool accepted; } cases[] = {
      {1, '0', true},   {1, '2', true},   {89, '2', true},  {89, '3', false}, {1, '5', false},
      {90, '3', true},  {90, '4', true},  {112, '4', true}, {112, '5', false}, {113, '4', true},
      {127, '5', false}, {128, '2', true}, {128, '3', false}, {130, '3', false}, {140, '4', false},
      {1, 'a', false},  {1, ' ', false},  {1, '-', false},  {0, '1', false},  {141, '1', false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AcceptsKey(limits, c.item, c.key), c.accepted) << "item " << c.item << " key '" << c.key << "'";
}

// Each expected limit equals the smaller of the row's non-null choices and the top code of the
// type its ANSWER2 gives. Item 120 lists five choices, but "b" makes it type 2, which is capped at
// 4. Item 113's three choices give 3, and item 1's "Mostly True" gives type 4 with five choices,
// so 5. Items with no row, such as 5 and 100, keep the standard limits of 2 and 4.
TEST(Verification, LimitsComeFromTheEnglishTableAsTheAnswerSheetKeysThem) {
  TempDir dir;
  const std::string path = dir / "CX_32.mdb";
  // Item 90 reads as a rating item, 113 a multiple-choice item with three choices, 120 one with
  // five, 128 a yes/no item; item 5 has no row and keeps its section's kind.
  RunSql(path,
         "CREATE TABLE English (ID INTEGER, ANSWER1 TEXT, ANSWER2 TEXT, ANSWER3 TEXT, ANSWER4 TEXT, ANSWER5 TEXT);"
         "INSERT INTO English VALUES (90, 'Rare', 'Sometimes', 'Often', 'Very Often', NULL),"
         " (113, 'a', 'b', 'c', NULL, NULL), (120, 'a', 'b', 'c', 'd', 'e'), (128, 'Yes', 'No', NULL, NULL, NULL),"
         " (1, 'True', 'Mostly True', 'x', 'y', 'z');");
  Database db = Database::Open(path, true);
  const CodeLimits limits = CodeLimitsOf(db);
  EXPECT_EQ(limits[90], 4);
  EXPECT_EQ(limits[113], 3);
  EXPECT_EQ(limits[120], 4);
  EXPECT_EQ(limits[128], 2);
  EXPECT_EQ(limits[1], 5);  // a row whose choices make it a five-point item is keyed as one
  EXPECT_EQ(limits[5], 2);
  EXPECT_EQ(limits[100], 4);
}

// Item numbers from first to last, both included.
std::vector<int> Items(int first, int last) {
  std::vector<int> out;
  for (int i = first; i <= last; ++i) out.push_back(i);
  return out;
}

// Item n is compared at index n-1, with no trimming or mapping. '\0' still differs from '0', and a
// blank differs from '1'. Positions missing from a short stored string count as differing even
// where '0' was keyed, so "11" gives items 3..140.
TEST(Verification, DifferingItemsByPosition) {
  const std::string ones(140, '1');
  std::string two = ones;
  two[16] = '2';
  two[139] = '0';
  const struct { std::string stored; std::string keyed; std::vector<int> items; } cases[] = {
      {ones, ones, {}},
      {ones, two, {17, 140}},
      {" " + ones.substr(1), ones, {1}},  // a leading blank is item 1's answer, not a shift
      {std::string(140, ' '), ones, Items(1, 140)},
      {std::string(140, '\0'), std::string(140, '0'), Items(1, 140)},
      {"11", std::string(2, '1') + std::string(138, '0'), Items(3, 140)},  // a short string
  };
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(DifferingItems(cases[i].stored, cases[i].keyed), cases[i].items) << "case " << i;
}

// Every case keys 140 first-pass keys; all but the last return Stored, and the last one ends the
// pass. In "one item" the stored '1' at item 45 was keyed '2', so 45 alone is listed, and the
// correction key '0' is kept. A correction key is kept whether or not it matches the stored
// answer, as "same wrong value again" shows with '2'.
TEST(Verification, PassesKeyByKey) {
  const CodeLimits limits = StandardCodeLimits();
  const std::string stored = std::string(89, '1') + std::string(51, '2');
  struct Case {
    const char* name;
    std::string stored;
    std::string first;        // keys of the first pass
    std::string second;       // keys of the correction pass
    VerifyStep firstEnd;
    std::vector<int> listed;  // items of the correction pass
    std::string final;
  };
  std::string oneOff = stored;
  oneOff[44] = '2';
  std::string thirdKeyed = oneOff;
  thirdKeyed[44] = '0';
  std::string blankFinal(140, '1');
  const std::vector<int> all = Items(1, 140);
  const Case cases[] = {
      {"same", stored, stored, "", VerifyStep::NoDifferences, {}, stored},
      {"one item", stored, oneOff, "0", VerifyStep::CorrectionsNeeded, {45}, thirdKeyed},
      {"same wrong value again", stored, oneOff, "2", VerifyStep::CorrectionsNeeded, {45}, oneOff},
      {"blank stored", std::string(140, ' '), std::string(140, '1'), std::string(140, '1'),
       VerifyStep::CorrectionsNeeded, all, blankFinal},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new session stands on item 1 with no previous item, shown as 0.
    VerifySession s = StartVerify(c.stored);
    EXPECT_EQ(CurrentItem(s), 1);
    EXPECT_EQ(PreviousItem(s), 0);
    auto steps = KeyAll(s, c.first, limits);
    ASSERT_EQ(steps.size(), 140u);
    for (std::size_t i = 0; i + 1 < steps.size(); ++i) ASSERT_EQ(steps[i], VerifyStep::Stored) << "key " << i;
    EXPECT_EQ(steps.back(), c.firstEnd);
    EXPECT_EQ(s.questions, c.listed);
    if (c.firstEnd == VerifyStep::NoDifferences) {
      EXPECT_EQ(s.keyed, c.final);
      continue;
    }
    // In correction mode position counts through questions starting from 1, so the current item is
    // the first one listed.
    EXPECT_TRUE(s.correctionMode);
    EXPECT_EQ(s.position, 1u);
    EXPECT_EQ(CurrentItem(s), c.listed.front());
    steps = KeyAll(s, c.second, limits);
    EXPECT_EQ(steps.back(), VerifyStep::Corrected);
    EXPECT_EQ(s.keyed, c.final);
  }
}

// Backspace on item 1 is refused. 'x', '3' (above item 1's limit of 2) and a blank are refused,
// and the keyed copy stays all '0'. After keys "21" item 3 is current. Backspace then returns to
// item 2, whose keyed '1' is still shown, and to item 1, where a further Backspace is refused.
TEST(Verification, RefusedKeysAndBackspaceStoreNothing) {
  const CodeLimits limits = StandardCodeLimits();
  VerifySession s = StartVerify(std::string(140, '1'));
  EXPECT_EQ(VerifyBackspace(s), VerifyStep::Refused);  // on the first item
  EXPECT_EQ(CurrentItem(s), 1);
  EXPECT_EQ(KeyAll(s, "x3 ", limits), std::vector<VerifyStep>(3, VerifyStep::Refused));
  EXPECT_EQ(s.keyed, std::string(140, '0'));
  EXPECT_EQ(KeyAll(s, "21", limits), std::vector<VerifyStep>(2, VerifyStep::Stored));
  EXPECT_EQ(CurrentItem(s), 3);
  EXPECT_EQ(PreviousItem(s), 2);
  EXPECT_EQ(KeyedCode(s, 2), '1');
  EXPECT_EQ(VerifyBackspace(s), VerifyStep::MovedBack);
  EXPECT_EQ(CurrentItem(s), 2);
  EXPECT_EQ(PreviousItem(s), 1);
  EXPECT_EQ(KeyedCode(s, 1), '2');
  EXPECT_EQ(VerifyBackspace(s), VerifyStep::MovedBack);
  EXPECT_EQ(VerifyBackspace(s), VerifyStep::Refused);
  EXPECT_EQ(CurrentItem(s), 1);
}

// The keyed copy differs at items 10 and 100, so only those two are listed. Backspace on the first
// listed item is refused. After a key on item 10, Backspace returns to it rather than to item 99.
// Key '4' is within item 100's limit of 4 and ends the pass. CorrectionsMade lists each item with
// its stored and final keyed codes.
TEST(Verification, BackspaceInTheCorrectionPassStaysWithinTheList) {
  const CodeLimits limits = StandardCodeLimits();
  std::string keyed(140, '1');
  keyed[9] = '2';
  keyed[99] = '3';
  VerifySession s = StartVerify(std::string(140, '1'));
  KeyAll(s, keyed, limits);
  ASSERT_EQ(s.questions, (std::vector<int>{10, 100}));
  EXPECT_EQ(VerifyBackspace(s), VerifyStep::Refused);
  EXPECT_EQ(VerifyKey(s, '1', limits), VerifyStep::Stored);
  EXPECT_EQ(CurrentItem(s), 100);
  EXPECT_EQ(PreviousItem(s), 10);
  EXPECT_EQ(VerifyBackspace(s), VerifyStep::MovedBack);
  EXPECT_EQ(CurrentItem(s), 10);
  EXPECT_EQ(VerifyKey(s, '2', limits), VerifyStep::Stored);
  EXPECT_EQ(VerifyKey(s, '4', limits), VerifyStep::Corrected);
  std::string want(140, '1');
  want[9] = '2';
  want[99] = '4';
  EXPECT_EQ(s.keyed, want);
  EXPECT_EQ(CorrectionsMade(s.stored, s.keyed), (std::vector<ItemCorrection>{{10, '1', '2'}, {100, '1', '4'}}));
}

}  // namespace
}  // namespace calyxen
