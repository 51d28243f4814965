/*
 * Lets the user key, or edit, the answers of the current client. LoadSheet() reads each item's
 * answer type from the question database and builds one AnswerGrid per section. It also copies the
 * client's responses into entry_, which holds one character per item. AnswerGrid passes every key
 * and click to the form with its own index. The form's current_, rows_ (1-based row per grid) and
 * lit_ (the lit row, 0 for none) drive drawing, movement and scrolling. Save, Check and Cancel
 * write or undo the record through the client-save helpers. Run() builds the form, loads the sheet
 * and returns the SheetOutcome.
 */
#include "screens/frmNewEntry.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/app_state.h"
#include "app/client_save.h"
#include "app/error_boundary.h"
#include "app/screen_conventions.h"
#include "inventory/database.h"
#include "report/report.h"
#include "scoring/scale_summary.h"
#include "store/cp1252.h"

namespace calyxen {
namespace {

const QColor kWhite{255, 255, 255};
const QColor kNavy{0, 0, 128};
// Cells that are neither marked nor on the keyed row are drawn white with navy text; the number
// column always is.
const QColor kBlack{0, 0, 0};
const QColor kChosen{0, 255, 0};        // green: the answer keyed
const QColor kCurrentRow{0, 255, 255};  // light blue: the row being keyed

// Half as wide again as a paper sheet's columns, so "140." and the "X" stay whole in the
// screen's font.
constexpr int kNumColumnTwips = 600;
constexpr int kAnswerColumnTwips = 300;
// Also sets the height of the grid headings, which are two pixels taller than a row.
constexpr int kRowTwips = 240;

// The cells carry their own colours; the item view's focus frame and selection would hide them.
class PlainCellDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Focus and selection state are removed from every cell, so the backgrounds DrawRow sets stay
  // visible even on the grid's current cell.
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    option->state &= ~(QStyle::State_HasFocus | QStyle::State_Selected);
  }
};

}  // namespace

// grdResponses(k): the grid of one answer type. Every key is the form's to decide.
class AnswerGrid : public QTableWidget {
 public:
  AnswerGrid(frmNewEntry* form, int index, QWidget* parent) : QTableWidget(parent), form_(form), index_(index) {}

 protected:
  // Every key is accepted first. Sideways and paging keys are swallowed, so the table never moves
  // its own current cell. Return, Enter and Backspace reach KeyDigit as a null QChar, which
  // KeyDigit passes to KeyedCode as '\0'. Any printable key passes its first character.
  void keyPressEvent(QKeyEvent* event) override {
    event->accept();
    switch (event->key()) {
      case Qt::Key_Up: form_->KeyUp(index_); return;
      case Qt::Key_Down: form_->KeyDown(index_); return;
      case Qt::Key_Left:
      case Qt::Key_Right:
      case Qt::Key_PageUp:
      case Qt::Key_PageDown:
      case Qt::Key_Home:
      case Qt::Key_End: return;
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_Backspace: form_->KeyDigit(index_, QChar()); return;
      default: break;
    }
    const QString text = event->text();
    if (!text.isEmpty() && text.at(0).isPrint()) {
      form_->KeyDigit(index_, text.at(0));
      return;
    }
    event->ignore();  // Esc and the function keys belong to the form
    QTableWidget::keyPressEvent(event);
  }
  // A click on a cell becomes a 1-based row of this grid. A click outside the cells does nothing.
  // The base class never sees the press, so its current cell and selection stay unchanged.
  void mousePressEvent(QMouseEvent* event) override {
    const QModelIndex at = indexAt(event->position().toPoint());
    if (at.isValid()) form_->ClickRow(index_, at.row() + 1);
    event->accept();
  }
  void mouseMoveEvent(QMouseEvent* event) override { event->accept(); }
  void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }

 private:
  frmNewEntry* form_;
  int index_;
};

frmNewEntry::frmNewEntry(AppState& state, bool EditMode, QWidget* parent)
    : CalyxenForm(state, QStringLiteral("frmNewEntry"), QStringLiteral("Offender Responses"), parent),
      editMode_(EditMode) {
  auto* frame = new QWidget(this);
  clientName_ = new QLabel(frame);
  clientName_->setObjectName(QStringLiteral("lblClientName"));
  clientName_->setAlignment(Qt::AlignCenter);
  SetFontSize(clientName_, 13, true);

  gridStrip_ = new QFrame(frame);
  gridStrip_->setObjectName(QStringLiteral("frEntry"));
  gridStrip_->setFrameStyle(QFrame::Panel | QFrame::Raised);

  colorSample_ = new QLabel(frame);
  colorSample_->setObjectName(QStringLiteral("picGridColor"));
  colorSample_->setFixedSize(Twips(300), Twips(300));
  colorSample_->setAutoFillBackground(true);
  colorSample_->hide();  // a colour sample for the grids, never part of the screen

  auto* save = AddChoice(0, QStringLiteral("Save"), QStringLiteral("Save data input and return to Main Menu"), frame);
  auto* cancel =
      AddChoice(1, QStringLiteral("Cancel"), QStringLiteral("Cancel data input and return to Main Menu"), frame);
  // "Check" leaves the help line as it is.
  auto* check = AddChoice(2, QStringLiteral("Check"), QString(), frame);
  auto* choices = new QHBoxLayout;
  choices->setSpacing(Twips(300));
  choices->addStretch();
  for (MenuChoice* c : {save, cancel, check}) {
    c->setMinimumWidth(Twips(1800));
    choices->addWidget(c);
  }
  choices->addStretch();

  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(Twips(200));
  layout->addWidget(clientName_);
  layout->addWidget(gridStrip_, 0, Qt::AlignHCenter);
  layout->addLayout(choices);
  SetMainFrame(frame);
  // Wide enough for the longest help line of a grid.
  setMinimumWidth(Twips(11400));
}

// Returns false when the database cannot be read or does not type every item. In both cases no
// grid is built. saved_ keeps the record as loaded, so Cancel in edit mode can restore it.
bool frmNewEntry::LoadSheet() {
  const ClientRecord& client = state_.Table.Clients.at(static_cast<std::size_t>(state_.Table.CurrentClient));
  clientName_->setText(QString::fromStdString(Cp1252ToUtf8(client.ClientName.Trimmed())));
  saved_ = client;
  std::vector<std::string> problems;
  std::vector<ItemAnswerType> items;
  // Guard returns false when the body fails. Its error is shown by Guard, so LoadSheet only stops.
  const bool read = Guard(state_, [&] {
    Database db = Database::Open(state_.DatabasePath, true);
    problems = CheckAnswerSheetTable(db);
    if (problems.empty()) {
      Recordset rs = OpenAnswerSheet(db);
      items = DeriveAnswerTypes(rs, state_.SectionBounds);
    }
    db.Close();
  });
  if (!read) return false;
  if (!problems.empty()) {
    std::string text = "The answer sheet cannot be shown: the question database\r" + state_.DatabasePath +
                       "\rdoes not give every item its answer type.\r";
    // At most five problems are listed. With eight, only the first five follow the heading.
    for (std::size_t i = 0; i < problems.size() && i < 5; ++i) text += "\r" + problems[i];
    state_.messages.Show("", text, MsgIcon::Critical, MsgButtons::Ok);
    return false;
  }
  layout_ = LayOutAnswerSheet(items);
  // Keys change only this copy until StoreAnswers writes it into the client record.
  entry_ = client.Responses.str();
  BuildGrids();
  return true;
}

// For each section it builds a "Num" column followed by answer columns 1..AnswerColumns. The
// grid's fixed width is the sum of those columns plus the scroll bar and the frame. For example,
// five answers give 600 + 5 × 300 = 2100 twips before conversion. The height shows the heading and
// kVisibleRows rows.
void frmNewEntry::BuildGrids() {
  auto* strip = new QHBoxLayout(gridStrip_);
  strip->setContentsMargins(Twips(200), Twips(200), Twips(200), Twips(200));
  strip->setSpacing(Twips(200));
  QFont gridFont = font();
  gridFont.setPointSize(8);
  const int rowHeight = Twips(kRowTwips);
  for (int k = 0; k < layout_.GridCount(); ++k) {
    const SheetGrid& sheet = layout_.grids[k];
    auto* column = new QVBoxLayout;
    column->setSpacing(Twips(60));
    auto* label = new QLabel(QStringLiteral("Section %1").arg(k + 1), gridStrip_);
    label->setObjectName(QStringLiteral("lblSection%1").arg(k));
    label->setAlignment(Qt::AlignCenter);
    auto* grid = new AnswerGrid(this, k, gridStrip_);
    grid->setObjectName(QStringLiteral("grdResponses%1").arg(k));
    grid->setProperty("answerType", sheet.answerType);  // the grid's tag
    grid->setFont(gridFont);
    grid->setItemDelegate(new PlainCellDelegate(grid));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->setTabKeyNavigation(false);
    grid->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grid->setShowGrid(true);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setMinimumSectionSize(1);
    grid->verticalHeader()->setDefaultSectionSize(rowHeight);
    QHeaderView* heading = grid->horizontalHeader();
    heading->setFont(gridFont);
    heading->setSectionResizeMode(QHeaderView::Fixed);
    heading->setMinimumSectionSize(1);
    heading->setHighlightSections(false);
    heading->setSectionsClickable(false);
    heading->setFixedHeight(rowHeight + 2);

    const int answers = sheet.AnswerColumns();
    grid->setColumnCount(answers + 1);
    QStringList headings{QStringLiteral("Num")};
    for (int c = 1; c <= answers; ++c) headings << QString::number(c);
    grid->setHorizontalHeaderLabels(headings);
    int width = 0;
    for (int c = 0; c <= answers; ++c) {
      const int w = Twips(c == 0 ? kNumColumnTwips : kAnswerColumnTwips);
      grid->setColumnWidth(c, w);
      width += w;
    }
    grid->setRowCount(sheet.RowCount());
    for (int r = 0; r < sheet.RowCount(); ++r)
      for (int c = 0; c <= answers; ++c) {
        auto* cell = new QTableWidgetItem;
        cell->setFlags(Qt::ItemIsEnabled);
        cell->setTextAlignment(c == 0 ? Qt::AlignRight | Qt::AlignVCenter : Qt::Alignment(Qt::AlignCenter));
        // An item number of 140 is shown as "140.".
        if (c == 0) cell->setText(QString::number(sheet.items[r]) + QLatin1Char('.'));
        grid->setItem(r, c, cell);
      }
    const int scrollBar = grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
    const int frameWidth = 2 * grid->frameWidth();
    grid->setFixedSize(width + scrollBar + frameWidth, heading->height() + kVisibleRows * rowHeight + frameWidth);
    // One tracker gives the grid its help line, its bold label and its highlighted row (a second
    // tracker on the same control would take the focus from the first).
    auto* tracker = new FocusTracker(grid);
    connect(tracker, &FocusTracker::gotFocus, this, [this, k] { GridFocused(k); });
    connect(tracker, &FocusTracker::lostFocus, this, [this, k] { GridLeft(k); });
    column->addWidget(label);
    column->addWidget(grid);
    column->addStretch();
    strip->addLayout(column);
    grids_.push_back(grid);
    gridCaptions_.push_back(label);
  }
  // Every grid starts at row 1 with no row lit. Drawing all rows unlit shows the existing marks
  // before any grid gets the focus.
  rows_.assign(grids_.size(), 1);
  lit_.assign(grids_.size(), 0);
  for (int k = 0; k < layout_.GridCount(); ++k)
    for (int row = 1; row <= layout_.grids[k].RowCount(); ++row) DrawRow(k, row, false);

  // Tab order: the grids left to right, then the choices.
  QWidget* previous = nullptr;
  for (QWidget* w : std::vector<QWidget*>(grids_.begin(), grids_.end())) {
    if (previous) setTabOrder(previous, w);
    previous = w;
  }
  for (int i = 0; i <= 2; ++i) {
    if (previous) setTabOrder(previous, Choice(i)->button());
    previous = Choice(i)->button();
  }
}

// With no grid at all, the focus goes to "Cancel". Otherwise keying starts at row 1 of the first
// grid.
void frmNewEntry::Activated() {
  if (grids_.empty()) {
    Choice(1)->button()->setFocus(Qt::OtherFocusReason);
    return;
  }
  current_ = 0;
  rows_[0] = 1;
  grids_[0]->setFocus(Qt::OtherFocusReason);
  Highlight(0, 1);
}

// Moves the grid's current cell. The two colours go only to the hidden sample label's palette, not
// to the grid.
void frmNewEntry::SetGridCellColor(QTableWidget* grid, int row, int column, const QColor& back, const QColor& text) {
  grid->setCurrentCell(row, column);
  QPalette p = colorSample_->palette();
  p.setColor(QPalette::Window, back);
  p.setColor(QPalette::WindowText, text);
  colorSample_->setPalette(p);
}

// Row is 1-based. MarkedColumn gives the answer column keyed for the row's item in entry_. The lit
// row is light blue with black text. Otherwise the marked cell is green with black text, and the
// other cells are white with navy text. Each property is set only when it differs from what the
// cell holds.
void frmNewEntry::DrawRow(int k, int row, bool lit) {
  const SheetGrid& sheet = layout_.grids[k];
  QTableWidget* grid = grids_[k];
  const int answers = sheet.AnswerColumns();
  const int marked = MarkedColumn(entry_, sheet.items[row - 1], answers);
  for (int c = 1; c <= answers; ++c) {
    QTableWidgetItem* cell = grid->item(row - 1, c);
    const bool x = c == marked;
    const QString text = x ? QStringLiteral("X") : QString();
    if (cell->text() != text) cell->setText(text);
    const QColor back = lit ? kCurrentRow : x ? kChosen : kWhite;
    const QColor fore = lit || x ? kBlack : kNavy;
    if (cell->background().color() != back) cell->setBackground(back);
    if (cell->foreground().color() != fore) cell->setForeground(fore);
  }
  QTableWidgetItem* num = grid->item(row - 1, 0);
  if (num->background().color() != kWhite) num->setBackground(kWhite);
  if (num->foreground().color() != kNavy) num->setForeground(kNavy);
}

// Unlights the grid's previously lit row, if it is a different one. It then lights the new row,
// records it in both lit_ and rows_, and scrolls it into view.
void frmNewEntry::Highlight(int k, int row) {
  if (lit_[k] != 0 && lit_[k] != row) DrawRow(k, lit_[k], false);
  DrawRow(k, row, true);
  lit_[k] = row;
  rows_[k] = row;
  SetGridCellColor(grids_[k], row - 1, 0, kWhite, kNavy);
  ScrollIntoView(k, row);
}

void frmNewEntry::Unhighlight(int k) {
  if (lit_[k] == 0) return;
  DrawRow(k, lit_[k], false);
  lit_[k] = 0;
}

// With per-item scrolling, the scroll bar value is the 0-based top row. The +1 and -1 convert to
// and from the 1-based rows ScrollTopRow works with.
void frmNewEntry::ScrollIntoView(int k, int row) {
  QScrollBar* bar = grids_[k]->verticalScrollBar();
  const int top = ScrollTopRow(row, layout_.grids[k].RowCount(), bar->value() + 1, kVisibleRows);
  if (bar->value() != top - 1) bar->setValue(top - 1);
}

// rows_ is set before the focus moves, because the focus tracker's GridFocused lights rows_ of the
// new grid. The Highlight that follows covers a move within the same grid.
void frmNewEntry::MoveTo(SheetPos pos) {
  if (pos.grid != current_) {
    Unhighlight(current_);
    current_ = pos.grid;
    rows_[pos.grid] = pos.row;
    grids_[pos.grid]->setFocus(Qt::OtherFocusReason);
  }
  Highlight(pos.grid, pos.row);
}

// A key that KeyedCode rejects only beeps. An accepted code is stored as a digit at the item's
// place: code 3 for item 12 sets entry_[11] to '3'. An item beyond entry_ is not stored, but the
// cursor still advances.
void frmNewEntry::KeyDigit(int k, QChar key) {
  const SheetGrid& sheet = layout_.grids[k];
  const auto code = KeyedCode(sheet.answerType, key.isNull() ? '\0' : key.toLatin1());
  if (!code) {
    state_.messages.Beep();
    return;
  }
  const int item = sheet.items[rows_[k] - 1];
  if (item >= 1 && item <= static_cast<int>(entry_.size())) entry_[item - 1] = static_cast<char>('0' + *code);
  const SheetStep step = AdvanceOnSheet(layout_, {k, rows_[k]});
  if (step.beep) {
    state_.messages.Beep();
    // The row is redrawn here because no move follows at the end of the sheet.
    DrawRow(k, rows_[k], true);  // the end of the sheet: the mark shows on the row that stays
    return;
  }
  MoveTo(step.pos);
}

void frmNewEntry::KeyDown(int k) { Follow(AdvanceOnSheet(layout_, {k, rows_[k]})); }

void frmNewEntry::KeyUp(int k) { Follow(BackOnSheet(layout_, {k, rows_[k]})); }

// At either end of the sheet, the step asks for a beep and the cursor stays.
void frmNewEntry::Follow(const SheetStep& step) {
  if (step.beep) {
    state_.messages.Beep();
    return;
  }
  MoveTo(step.pos);
}

// A click on another grid unlights the old one first. The MouseFocusReason focus then runs
// GridFocused, which lights the same row again.
void frmNewEntry::ClickRow(int k, int row) {
  if (k != current_) Unhighlight(current_);
  current_ = k;
  rows_[k] = row;
  Highlight(k, row);
  grids_[k]->setFocus(Qt::MouseFocusReason);
}

void frmNewEntry::GridFocused(int k) {
  conventions().SetHelp(QString::fromUtf8(KeyingHelp(layout_.grids[k].answerType)));
  SetBold(gridCaptions_[k], true);
  current_ = k;
  Highlight(k, rows_[k]);
}

// rows_ is kept, so coming back to the grid resumes at the row it left.
void frmNewEntry::GridLeft(int k) {
  SetBold(gridCaptions_[k], false);
  msgPanel()->clear();
  Unhighlight(k);
}

void frmNewEntry::cmdMenuChoice_Click(int index) {
  switch (index) {
    case 0: Save(); break;
    case 1: Cancel(); break;
    case 2: Check(); break;
    default: break;
  }
}

// Works on a copy of the record. saved_ is updated only when SaveClientRecord reports Saved, so a
// later Cancel restores what the disk holds.
bool frmNewEntry::StoreAnswers(bool countAsNew) {
  const int slot = state_.Table.CurrentClient;
  ClientRecord keyed = state_.Table.Clients.at(static_cast<std::size_t>(slot));
  keyed.Responses = entry_;
  // Not on the disk (another one in the drive, or not writable): the keys stay on the screen.
  if (SaveClientRecord(state_,
                       {.slot = slot, .record = keyed, .countAsNew = countAsNew, .recordsOnDisk = RecordsOnDisk()}) !=
      SaveOutcome::Saved)
    return false;
  saved_ = keyed;
  return true;
}

// Counts a new client's record that Check wrote but did not count. For example, 10 clients plus
// one such record give 11.
int frmNewEntry::RecordsOnDisk() const { return state_.Table.ClientCount + (recordWritten_ ? 1 : 0); }

// A new client is counted as new only by Save; in edit mode the existing client is overwritten.
void frmNewEntry::Save() {
  if (!StoreAnswers(/*countAsNew=*/!editMode_)) return;
  outcome_ = SheetOutcome::Saved;
  accept();
}

// The record is written uncounted before the report is produced. The report reads the client from
// the table. The cursor is reset inside the Guard before the summary shows, and again after it in
// case the report failed.
void frmNewEntry::Check() {
  if (!StoreAnswers(/*countAsNew=*/false)) return;
  if (!editMode_) recordWritten_ = true;
  MouseBusy();
  Guard(state_, [&] {
    const ProducedReport produced =
        ProduceReport(state_.ProgramDir, state_.Table, state_.Table.CurrentClient, state_.fs);
    MouseDefault();
    state_.messages.Show("", ScaleSummaryText(produced.run), MsgIcon::Information, MsgButtons::Ok);
  });
  MouseDefault();
}

void frmNewEntry::Cancel() {
  if (!editMode_) {
    GiveUpNewClient(state_);
    // "Check" wrote the record past the counted clients: cut it off again, so the abandoned
    // client neither comes back at the next start nor makes the data disk look changed.
    // Only on the disk it was written to: another disk's last client is not this record.
    if (recordWritten_ && DataDiskStillThere(state_, RecordsOnDisk()))
      RunDiskStep(state_, [&] { DiscardUncommitted(state_.Table, state_.Location.DataFile, state_.fs); });
  } else {
    // Keys not saved do not linger in memory: the record stays as the disk holds it.
    state_.Table.Clients.at(static_cast<std::size_t>(state_.Table.CurrentClient)) = saved_;
  }
  outcome_ = SheetOutcome::Cancelled;
  reject();
}

// A sheet that cannot be loaded is never shown. Otherwise the result is whatever outcome_ holds
// when the form closes.
SheetOutcome frmNewEntry::Run(AppState& state, QWidget* parent, bool EditMode) {
  frmNewEntry form(state, EditMode, parent);
  if (!form.LoadSheet()) {
    // No sheet to key: a new client is abandoned as by "Cancel".
    if (!EditMode) GiveUpNewClient(state);
    return SheetOutcome::NotShown;
  }
  form.exec();
  return form.outcome_;
}

}  // namespace calyxen
