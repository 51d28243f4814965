#pragma once
// frmNewEntry ("Offender Responses"): staff key the answers of a paper answer sheet. One grid per
// answer type side by side, one row per item; a digit marks the item's answer and the cursor moves
// down the sheet by itself. "Save" stores the answers, "Check" stores and scores them at once,
// "Cancel" leaves.
#include <QColor>
#include <QString>
#include <string>
#include <vector>

#include "app/calyxen_form.h"
#include "app/navigator.h"
#include "inventory/answer_sheet.h"
#include "store/client_record.h"

class QFrame;
class QLabel;
class QTableWidget;

namespace calyxen {

class AnswerGrid;

class frmNewEntry : public CalyxenForm {
  Q_OBJECT
 public:
  // Item rows a grid shows at once.
  static constexpr int kVisibleRows = 17;

  // `EditMode`: the answers of an existing client (true) or of the new client being added.
  frmNewEntry(AppState& state, bool EditMode, QWidget* parent = nullptr);

  // The answer sheet of CurrentClient. A new client not saved is blanked again.
  static SheetOutcome Run(AppState& state, QWidget* parent, bool EditMode);

  // Reads the items and answer types from the question database and builds the sheet with the
  // current client's answers marked. False (the error shown) when the database cannot give the
  // sheet; the form is then not shown.
  bool LoadSheet();

  // Makes (row, column) the grid's current cell and shows the two colours in the colour sample
  // (picGridColor).
  void SetGridCellColor(QTableWidget* grid, int row, int column, const QColor& back, const QColor& text);

  // The answers as keyed so far (EntryAnswers): item i at index i - 1.
  const std::string& EntryAnswers() const { return entry_; }
  const SheetLayout& Layout() const { return layout_; }
  // The grid that has the cursor and its current row (1-based).
  SheetPos Cursor() const { return {current_, rows_.empty() ? 1 : rows_[current_]}; }

 protected:
  void Activated() override;
  void cmdMenuChoice_Click(int index) override;

 private:
  friend class AnswerGrid;
  void BuildGrids();
  void DrawRow(int k, int row, bool lit);
  void Highlight(int k, int row);
  void Unhighlight(int k);
  void MoveTo(SheetPos pos);
  // Moves as the step says, or beeps where it ran into an end of the sheet.
  void Follow(const SheetStep& step);
  void ScrollIntoView(int k, int row);
  // Key handling of grid k.
  void KeyDigit(int k, QChar key);
  void KeyDown(int k);
  void KeyUp(int k);
  void ClickRow(int k, int row);
  void GridFocused(int k);
  void GridLeft(int k);

  void Save();
  void Check();
  void Cancel();
  // The keyed answers into the current client's record, saved to the data disk (a new client
  // counted when `countAsNew`). On failure the record in memory stays what the disk holds.
  bool StoreAnswers(bool countAsNew);
  // Client records the data file holds: the counted ones, and the new client's once "Check"
  // wrote it.
  int RecordsOnDisk() const;

  const bool editMode_;
  SheetOutcome outcome_ = SheetOutcome::Cancelled;
  QLabel* clientName_;
  QFrame* gridStrip_;
  QLabel* colorSample_;
  std::vector<AnswerGrid*> grids_;
  std::vector<QLabel*> gridCaptions_;

  SheetLayout layout_;
  std::string entry_;           // EntryAnswers
  std::vector<int> rows_;       // per grid, the current (remembered) row
  std::vector<int> lit_;        // per grid, the row drawn highlighted; 0 = none
  int current_ = 0;             // the grid that has the cursor
  ClientRecord saved_;          // the record as the data disk holds it
  bool recordWritten_ = false;  // "Check" wrote a new client's record past the counted ones
};

}  // namespace calyxen
