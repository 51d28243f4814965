#pragma once
// The paper answer sheet as staff key it: one grid per answer type, side by side in the order the
// types first occur, one row per item. Where the cursor goes after a digit or an arrow, which
// digits a grid takes, which rows a grid shows, and the marks drawn from a response string are
// decided here; the form only paints them.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "inventory/questions.h"

namespace calyxen {

// One grid of the sheet: its answer type and the items of its rows; row r (1-based, row 0 is the
// heading) holds items[r - 1].
struct SheetGrid {
  int answerType = 0;
  std::vector<int> items;

  int RowCount() const { return static_cast<int>(items.size()); }
  // Answer columns 1..AnswerColumns(): 2 for true/false, 4 for four choices, 5 for five.
  int AnswerColumns() const { return MaxCodeOfType(answerType); }
};

struct SheetLayout {
  std::vector<SheetGrid> grids;
  int GridCount() const { return static_cast<int>(grids.size()); }
};

// Grids in the order their type first occurs in the row set; each item goes to its type's grid
// in row-set order.
SheetLayout LayOutAnswerSheet(const std::vector<ItemAnswerType>& items);

// A place on the sheet: grid index and row (1-based).
struct SheetPos {
  int grid = 0;
  int row = 1;
  bool operator==(const SheetPos&) const = default;
};

// Where a move ends, and whether it ran into an end of the sheet (the keyer hears a beep and the
// cursor stays).
struct SheetStep {
  SheetPos pos;
  bool beep = false;
  bool operator==(const SheetStep&) const = default;
};

// After a stored digit or the Down arrow: the next row; from a grid's last row, row 1 of the next
// grid; on the last row of the last grid, a beep.
SheetStep AdvanceOnSheet(const SheetLayout& layout, SheetPos pos);
// The Up arrow: the row above; from row 1, the last row of the grid before; on row 1 of the first
// grid, a beep.
SheetStep BackOnSheet(const SheetLayout& layout, SheetPos pos);

// The answer code a key stores in a grid of this type: a digit 0..the type's highest code;
// std::nullopt for any other key (the keyer hears a beep and nothing is stored).
std::optional<int> KeyedCode(int answerType, char key);

// The first item row a grid shows (1-based) once `row` is the current row, for a grid of
// `rowCount` item rows of which `visibleRows` fit, now showing from `topRow`. A visible row leaves
// the grid where it is; otherwise the row above the current one is shown first for context, and
// near the end the window shows the last rows.
int ScrollTopRow(int row, int rowCount, int topRow, int visibleRows);

// The column (1..5) marked "X" for an item of a response string; 0 when nothing is marked: no
// answer, a character that is not a digit, or a code beyond the grid's columns.
int MarkedColumn(std::string_view entryAnswers, int item, int answerColumns);

}  // namespace calyxen
