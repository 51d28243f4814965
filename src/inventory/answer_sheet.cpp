/*
 * Carries out the sheet rules with index arithmetic on SheetLayout. Grids are found by linear
 * search, and cursor moves step one row at a time, crossing to the neighbouring grid at a grid's
 * edge.
 */
#include "inventory/answer_sheet.h"

#include <algorithm>

namespace calyxen {

SheetLayout LayOutAnswerSheet(const std::vector<ItemAnswerType>& items) {
  SheetLayout layout;
  for (const auto& [item, type] : items) {
    auto grid = std::find_if(layout.grids.begin(), layout.grids.end(),
                             [type](const SheetGrid& g) { return g.answerType == type; });
    // A type not seen before appends a grid, which keeps the grids in first-occurrence order.
    if (grid == layout.grids.end()) grid = layout.grids.insert(layout.grids.end(), SheetGrid{type, {}});
    grid->items.push_back(item);
  }
  return layout;
}

SheetStep AdvanceOnSheet(const SheetLayout& layout, SheetPos pos) {
  const int last = layout.GridCount() - 1;
  // A grid index outside the layout is treated as an end of the sheet: the position stays and the
  // step beeps.
  if (pos.grid < 0 || pos.grid > last) return {pos, true};
  if (pos.row < layout.grids[pos.grid].RowCount()) return {{pos.grid, pos.row + 1}, false};
  if (pos.grid < last) return {{pos.grid + 1, 1}, false};
  return {pos, true};
}

SheetStep BackOnSheet(const SheetLayout& layout, SheetPos pos) {
  if (pos.grid < 0 || pos.grid >= layout.GridCount()) return {pos, true};
  if (pos.row > 1) return {{pos.grid, pos.row - 1}, false};
  if (pos.grid > 0) return {{pos.grid - 1, layout.grids[pos.grid - 1].RowCount()}, false};
  return {pos, true};
}

std::optional<int> KeyedCode(int answerType, char key) {
  if (key < '0' || key > '9') return std::nullopt;
  const int code = key - '0';
  if (!IsValidCode(answerType, code)) return std::nullopt;
  return code;
}

int ScrollTopRow(int row, int rowCount, int topRow, int visibleRows) {
  // For example, with 20 rows and 8 visible, lastTop is 13. Row 5, while the grid shows from 10,
  // gives top 4; row 16 outside the window gives 13.
  const int lastTop = std::max(1, rowCount - visibleRows + 1);
  if (row >= topRow && row < topRow + visibleRows) return std::clamp(topRow, 1, lastTop);
  if (row + visibleRows - 1 > rowCount) return lastTop;
  if (row <= 1) return 1;
  return std::min(row - 1, lastTop);
}

int MarkedColumn(std::string_view entryAnswers, int item, int answerColumns) {
  const auto code = AnswerCodeAt(entryAnswers, item);
  // Codes at or below kNoAnswer, and codes beyond the grid's columns, mark nothing.
  if (!code || *code <= kNoAnswer || *code > answerColumns) return 0;
  return *code;
}

}  // namespace calyxen
