#include "inventory/answer_sheet.h"

#include <gtest/gtest.h>

namespace calyxen {
namespace {

// The standard sheet: 89 true/false items, 23 four-choice, 15 five-choice, 13 late true/false.
SheetLayout StandardSheet() {
  std::vector<ItemAnswerType> items;
  for (int i = 1; i <= 140; ++i) items.push_back({i, i <= 89 ? 0 : i <= 112 ? 3 : i <= 127 ? 4 : 1});
  return LayOutAnswerSheet(items);
}

TEST(AnswerSheet, OneGridPerTypeInTheOrderTypesFirstOccur) {
  const SheetLayout sheet = StandardSheet();
  ASSERT_EQ(sheet.GridCount(), 4);
  const int types[] = {0, 3, 4, 1}, rows[] = {89, 23, 15, 13}, first[] = {1, 90, 113, 128}, columns[] = {2, 4, 5, 2};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(sheet.grids[k].answerType, types[k]);
    EXPECT_EQ(sheet.grids[k].RowCount(), rows[k]);
    EXPECT_EQ(sheet.grids[k].items.front(), first[k]);
    EXPECT_EQ(sheet.grids[k].AnswerColumns(), columns[k]);
  }
  // Items of one type that are not together still share their grid, in row-set order.
  const SheetLayout mixed = LayOutAnswerSheet({{1, 2}, {2, 0}, {3, 2}, {4, 5}, {5, 0}});
  ASSERT_EQ(mixed.GridCount(), 3);
  EXPECT_EQ(mixed.grids[0].items, (std::vector<int>{1, 3}));
  EXPECT_EQ(mixed.grids[1].items, (std::vector<int>{2, 5}));
  EXPECT_EQ(mixed.grids[2].items, (std::vector<int>{4}));
}

TEST(AnswerSheet, MovesDownAndAcrossTheSheet) {
  const SheetLayout sheet = StandardSheet();
  struct Case {
    SheetPos from;
    SheetStep down, up;
  } cases[] = {
      {{0, 1}, {{0, 2}, false}, {{0, 1}, true}},     // top of the sheet: Up beeps and stays
      {{0, 50}, {{0, 51}, false}, {{0, 49}, false}},
      {{0, 89}, {{1, 1}, false}, {{0, 88}, false}},  // last row of a grid: on to the next grid
      {{1, 1}, {{1, 2}, false}, {{0, 89}, false}},   // Up from the top of grid 2: bottom of grid 1
      {{2, 15}, {{3, 1}, false}, {{2, 14}, false}},
      {{3, 1}, {{3, 2}, false}, {{2, 15}, false}},
      {{3, 13}, {{3, 13}, true}, {{3, 12}, false}},  // end of the sheet: beeps and stays
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from.grid << "," << c.from.row);
    EXPECT_EQ(AdvanceOnSheet(sheet, c.from), c.down);
    EXPECT_EQ(BackOnSheet(sheet, c.from), c.up);
  }
}

TEST(AnswerSheet, AdvancingFromTheTopVisitsEveryItemOnceInOrder) {
  const SheetLayout sheet = StandardSheet();
  SheetPos pos{0, 1};
  std::vector<int> seen;
  for (;;) {
    seen.push_back(sheet.grids[pos.grid].items[pos.row - 1]);
    const SheetStep step = AdvanceOnSheet(sheet, pos);
    if (step.beep) break;
    pos = step.pos;
  }
  ASSERT_EQ(seen.size(), 140u);
  for (int i = 0; i < 140; ++i) EXPECT_EQ(seen[i], i + 1);
}

TEST(AnswerSheet, KeysAGridAccepts) {
  struct Case {
    int type;
    const char* accepted;
  } cases[] = {{0, "012"}, {1, "012"}, {2, "01234"}, {3, "01234"}, {4, "012345"}, {5, "012345"}};
  for (const auto& c : cases) {
    for (char key : std::string("0123456789 aX\r-")) {
      SCOPED_TRACE(testing::Message() << "type " << c.type << " key '" << key << "'");
      const bool accept = std::string(c.accepted).find(key) != std::string::npos;
      EXPECT_EQ(KeyedCode(c.type, key), accept ? std::optional<int>(key - '0') : std::nullopt);
    }
  }
}

TEST(AnswerSheet, ScrollKeepsTheCurrentRowInViewWithTheRowAbove) {
  struct Case {
    int row, rowCount, topRow, top;
  } cases[] = {
      {5, 89, 1, 1},     // visible: the grid stays
      {17, 89, 1, 1},    // last visible row
      {18, 89, 1, 17},   // one below: the row above comes first
      {3, 89, 20, 2},
      {1, 89, 20, 1},    // the first row
      {80, 89, 1, 73},   // near the end: the last 17 rows
      {89, 89, 60, 73},
      {10, 13, 1, 1},    // a grid shorter than its window never scrolls
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << c.row << " of " << c.rowCount << " from top " << c.topRow);
    const int top = ScrollTopRow(c.row, c.rowCount, c.topRow, 17);
    EXPECT_EQ(top, c.top);
    EXPECT_TRUE(c.row >= top && c.row < top + 17);
  }
}

TEST(AnswerSheet, MarksFromTheResponseString) {
  const std::string entry = "0125 9";
  EXPECT_EQ(MarkedColumn(entry, 1, 2), 0);  // no answer
  EXPECT_EQ(MarkedColumn(entry, 2, 2), 1);
  EXPECT_EQ(MarkedColumn(entry, 3, 2), 2);
  EXPECT_EQ(MarkedColumn(entry, 4, 4), 0);  // a 5 where the grid has four columns
  EXPECT_EQ(MarkedColumn(entry, 4, 5), 5);
  EXPECT_EQ(MarkedColumn(entry, 5, 5), 0);  // a blank
  EXPECT_EQ(MarkedColumn(entry, 6, 5), 0);
  EXPECT_EQ(MarkedColumn(entry, 7, 5), 0);  // past the end
}

}  // namespace
}  // namespace calyxen
