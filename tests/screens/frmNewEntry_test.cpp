// The answer sheet keyed as staff key it: digits typed into whatever has the focus, the cursor
// followed across the four grids, and what reaches the data disk.
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableWidget>
#include <chrono>
#include <thread>

#include "report/report.h"
#include "scoring/scale_summary.h"
#include "screen_support.h"
#include "screens/frmNewEntry.h"

namespace calyxen {
namespace {

using testing::BoxShown;
using testing::Child;
using testing::FocusName;
using testing::Press;
using testing::ProgramSite;
using testing::ReadBytes;
using testing::ScreenTest;
using testing::Type;
using testing::WhenModal;

const QColor kLightBlue{0, 255, 255};
const QColor kGreen{0, 255, 0};
const QColor kWhite{255, 255, 255};

struct NewEntryTest : ScreenTest {
  ProgramSite site{{"Ann", "Bo"}};
  std::string dataFile;
  bool editing = false;  // the sheet of an existing client, not a new one
  NewEntryTest() {
    OpenDisk(site);
    dataFile = state.Location.DataFile;
  }
  // A new client in slot 3, as the client form leaves it.
  void BeginClient(const std::string& name = "Cy Newman") {
    BeginNewClient(state.Table, clock.Today());
    state.Table.Clients[3].ClientName = name;
    editing = false;
  }
  SheetOutcome OpenSheet() { return screens.NewEntry(nullptr, editing); }
  std::uint64_t FileLength() const { return ReadBytes(dataFile).size(); }
  std::string StoredResponses(int slot) const {
    return std::string(
        DecodeRecord(ReadBytes(dataFile).substr((slot - 1) * kRecordSize, kRecordSize)).Responses.view());
  }
};

frmNewEntry* Sheet(QWidget* form) { return static_cast<frmNewEntry*>(form); }
QTableWidget* Grid(QWidget* form, int k) {
  return Child<QTableWidget>(form, QStringLiteral("grdResponses%1").arg(k).toLatin1().constData());
}
QString HelpLine(QWidget* form) { return Child<QLabel>(form, "MsgPanel")->text(); }

// The texts of one row's answer cells ("" or "X"), and whether they are all light blue.
std::vector<QString> Marks(QTableWidget* grid, int row) {
  std::vector<QString> out;
  for (int c = 1; c < grid->columnCount(); ++c) out.push_back(grid->item(row - 1, c)->text());
  return out;
}
bool RowLit(QTableWidget* grid, int row) {
  for (int c = 1; c < grid->columnCount(); ++c)
    if (grid->item(row - 1, c)->background().color() != kLightBlue) return false;
  return true;
}
// The row lies wholly inside the grid's view.
bool RowVisible(QTableWidget* grid, int row) {
  const QRect cell = grid->visualRect(grid->model()->index(row - 1, 0));
  return grid->viewport()->rect().contains(cell);
}

// A valid answer for every item, a few left unanswered, cycling through each grid's codes.
std::string PatternFor(const SheetLayout& layout) {
  std::string answers(140, '0');
  for (const SheetGrid& g : layout.grids)
    for (int item : g.items)
      answers[item - 1] = item % 9 == 0 ? '0' : static_cast<char>('1' + item % g.AnswerColumns());
  return answers;
}

TEST_F(NewEntryTest, AllItemsKeyedAcrossTheFourGridsAndSaved) {
  BeginClient();
  std::string keyed;
  WhenModal("frmNewEntry", [&](QWidget* form) {
    EXPECT_EQ(form->windowTitle(), "Offender Responses");
    EXPECT_EQ(Child<QLabel>(form, "lblClientName")->text(), "Cy Newman");
    const SheetLayout& layout = Sheet(form)->Layout();
    ASSERT_EQ(layout.GridCount(), 4);
    const int rows[] = {89, 23, 15, 13}, first[] = {1, 90, 113, 128}, columns[] = {3, 5, 5, 3};
    for (int k = 0; k < 4; ++k) {
      SCOPED_TRACE(k);
      QTableWidget* grid = Grid(form, k);
      EXPECT_EQ(Child<QLabel>(form, QStringLiteral("lblSection%1").arg(k).toLatin1().constData())->text(),
                QStringLiteral("Section %1").arg(k + 1));
      EXPECT_EQ(grid->rowCount(), rows[k]);
      ASSERT_EQ(grid->columnCount(), columns[k]);
      EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), "Num");
      EXPECT_EQ(grid->horizontalHeaderItem(columns[k] - 1)->text(), QString::number(columns[k] - 1));
      EXPECT_EQ(grid->item(0, 0)->text(), QString::number(first[k]) + ".");
      // A new client's "0" answers mark nothing.
      for (int r = 1; r <= rows[k]; ++r)
        for (const QString& m : Marks(grid, r)) ASSERT_EQ(m, "");
    }
    // The whole sheet and its choices in view, nothing scrolled away.
    for (const char* name : {"frEntry", "cmdMenuChoice2"}) {
      QWidget* w = Child<QWidget>(form, name);
      EXPECT_EQ(w->visibleRegion().boundingRect(), w->rect()) << name;
    }
    EXPECT_EQ(FocusName(), "grdResponses0");
    EXPECT_TRUE(RowLit(Grid(form, 0), 1));
    EXPECT_EQ(HelpLine(form), "0=No answer, 1=True, 2=False, Tab=Next grid");

    keyed = PatternFor(layout);
    int item = 0;
    for (int k = 0; k < 4; ++k) {
      QTableWidget* grid = Grid(form, k);
      for (int r = 1; r <= grid->rowCount(); ++r, ++item) {
        ASSERT_EQ(FocusName(), grid->objectName()) << "item " << item + 1;
        ASSERT_TRUE(RowLit(grid, r)) << "item " << item + 1;
        ASSERT_TRUE(RowVisible(grid, r)) << "item " << item + 1;
        Type(QString(QChar(keyed[item])));
        // The row left shows its answer: an "X" on green in the keyed column.
        if (r < grid->rowCount()) {
          const auto marks = Marks(grid, r);
          for (int c = 1; c <= static_cast<int>(marks.size()); ++c) {
            const bool x = keyed[item] - '0' == c;
            ASSERT_EQ(marks[c - 1], x ? "X" : "") << "item " << item + 1;
            ASSERT_EQ(grid->item(r - 1, c)->background().color(), x ? kGreen : kWhite) << "item " << item + 1;
          }
        }
      }
      if (k == 0) {
        EXPECT_EQ(HelpLine(form),
                  "0=No answer, 1=Rare or Never, 2=Sometimes, 3=Often, 4=Very Often or Always, Tab=Next grid");
      }
    }
    // The last item stays where it is, beeps, and keeps its answer.
    EXPECT_EQ(messages.beeps, 1);
    EXPECT_EQ(FocusName(), "grdResponses3");
    EXPECT_TRUE(RowLit(Grid(form, 3), 13));
    EXPECT_EQ(Sheet(form)->EntryAnswers(), keyed);
    EXPECT_EQ(FileLength(), 2 * kRecordSize);  // nothing on the disk before "Save"
    Press(Qt::Key_Tab);
    EXPECT_EQ(FocusName(), "cmdMenuChoice0");
    EXPECT_EQ(HelpLine(form), "Save data input and return to Main Menu");
    EXPECT_FALSE(RowLit(Grid(form, 3), 13));  // the grid let go of its row
    Press(Qt::Key_Return);
  });
  EXPECT_EQ(OpenSheet(), SheetOutcome::Saved);
  EXPECT_EQ(state.Table.ClientCount, 3);
  EXPECT_EQ(std::string(state.Table.Clients[3].Responses.view()), keyed);
  EXPECT_EQ(FileLength(), 3 * kRecordSize);
  EXPECT_EQ(StoredResponses(3), keyed);
  EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(NewEntryTest, KeysEachGridRefusesBeepAndStoreNothing) {
  BeginClient();
  struct Case {
    int grid;
    char key;
    bool accepted;
  } cases[] = {
      {0, '3', false}, {0, '2', true}, {0, 'a', false}, {0, ' ', false},
      {1, '5', false}, {1, '4', true}, {1, '0', true},  // "5" on a four-choice grid
      {2, '5', false}, {2, '3', true}, {3, '3', false}, {3, '1', true},
  };
  WhenModal("frmNewEntry", [&](QWidget* form) {
    frmNewEntry* sheet = Sheet(form);
    for (const auto& c : cases) {
      SCOPED_TRACE(::testing::Message() << "grid " << c.grid << " key '" << c.key << "'");
      Grid(form, c.grid)->setFocus(Qt::TabFocusReason);
      const SheetPos before = sheet->Cursor();
      ASSERT_EQ(before.grid, c.grid);
      const int item = sheet->Layout().grids[c.grid].items[before.row - 1];
      const std::string answers = sheet->EntryAnswers();
      const int beeps = messages.beeps;
      Type(QString(QChar(c.key)));
      if (c.accepted) {
        EXPECT_EQ(sheet->EntryAnswers()[item - 1], c.key);
        EXPECT_EQ(sheet->Cursor(), (SheetPos{c.grid, before.row + 1}));
        EXPECT_EQ(messages.beeps, beeps);
        const auto marks = Marks(Grid(form, c.grid), before.row);
        for (int col = 1; col <= static_cast<int>(marks.size()); ++col)
          EXPECT_EQ(marks[col - 1], col == c.key - '0' ? "X" : "");
      } else {
        EXPECT_EQ(sheet->EntryAnswers(), answers);
        EXPECT_EQ(sheet->Cursor(), before);
        EXPECT_EQ(messages.beeps, beeps + 1);
      }
    }
    Child<QWidget>(form, "cmdMenuChoice1")->setFocus(Qt::TabFocusReason);
    Press(Qt::Key_Return);
  });
  EXPECT_EQ(OpenSheet(), SheetOutcome::Cancelled);
}

TEST_F(NewEntryTest, ArrowsMoveAcrossGridsAndBeepAtTheEndsOfTheSheet) {
  BeginClient();
  WhenModal("frmNewEntry", [&](QWidget* form) {
    frmNewEntry* sheet = Sheet(form);
    Press(Qt::Key_Up);  // the top of the sheet
    EXPECT_EQ(messages.beeps, 1);
    EXPECT_EQ(sheet->Cursor(), (SheetPos{0, 1}));
    Press(Qt::Key_Left);
    Press(Qt::Key_Right);
    EXPECT_EQ(sheet->Cursor(), (SheetPos{0, 1}));
    Press(Qt::Key_Tab);  // to grid 2, row 1
    EXPECT_EQ(FocusName(), "grdResponses1");
    EXPECT_FALSE(RowLit(Grid(form, 0), 1));
    EXPECT_TRUE(RowLit(Grid(form, 1), 1));
    Press(Qt::Key_Up);  // from the top of grid 2 to the bottom of grid 1
    EXPECT_EQ(FocusName(), "grdResponses0");
    EXPECT_EQ(sheet->Cursor(), (SheetPos{0, 89}));
    EXPECT_TRUE(RowLit(Grid(form, 0), 89));
    EXPECT_TRUE(RowVisible(Grid(form, 0), 89));
    EXPECT_EQ(Grid(form, 0)->verticalScrollBar()->value() + 1, 89 - frmNewEntry::kVisibleRows + 1);
    EXPECT_FALSE(RowLit(Grid(form, 1), 1));
    Press(Qt::Key_Down);  // and back
    EXPECT_EQ(sheet->Cursor(), (SheetPos{1, 1}));
    EXPECT_EQ(FocusName(), "grdResponses1");
    for (int i = 0; i < 23 + 15 + 12; ++i) Press(Qt::Key_Down);
    EXPECT_EQ(sheet->Cursor(), (SheetPos{3, 13}));
    EXPECT_EQ(messages.beeps, 1);
    Press(Qt::Key_Down);  // past the end of the sheet
    EXPECT_EQ(messages.beeps, 2);
    EXPECT_EQ(sheet->Cursor(), (SheetPos{3, 13}));
    // Back up grid 1 from its bottom: the row above comes into view with the current one.
    Grid(form, 0)->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(sheet->Cursor(), (SheetPos{0, 89}));
    for (int i = 0; i < 88; ++i) {
      Press(Qt::Key_Up);
      ASSERT_TRUE(RowVisible(Grid(form, 0), 89 - i - 1));
    }
    EXPECT_EQ(Grid(form, 0)->verticalScrollBar()->value(), 0);
    EXPECT_EQ(messages.beeps, 2);
    // A click on a row of another grid takes the cursor there.
    QTableWidget* third = Grid(form, 2);
    QTest::mouseClick(third->viewport(), Qt::LeftButton, {}, third->visualRect(third->model()->index(4, 2)).center());
    EXPECT_EQ(FocusName(), "grdResponses2");
    EXPECT_EQ(sheet->Cursor(), (SheetPos{2, 5}));
    EXPECT_TRUE(RowLit(third, 5));
    EXPECT_FALSE(RowLit(Grid(form, 0), 1));
    Type("3");
    EXPECT_EQ(sheet->EntryAnswers()[117 - 1], '3');
    EXPECT_EQ(sheet->Cursor(), (SheetPos{2, 6}));
    Child<QWidget>(form, "cmdMenuChoice1")->setFocus(Qt::TabFocusReason);
    Press(Qt::Key_Return);
  });
  OpenSheet();
}

TEST_F(NewEntryTest, StoredAnswersAreDrawnAndCancelKeepsTheSavedRecord) {
  // Bo's answers: items 1..89 "2", 90 "4", 113 "3", 128 "1"; item 2 unanswered.
  std::string answers(140, '0');
  for (int i = 1; i <= 89; ++i) answers[i - 1] = '2';
  answers[1] = '0';
  answers[89] = '4';
  answers[112] = '3';
  answers[127] = '1';
  state.Table.Clients[2].Responses = answers;
  SaveClient(state.Table, 2, dataFile);
  const std::string before = ReadBytes(dataFile);
  state.Table.CurrentClient = 2;
  editing = true;
  WhenModal("frmNewEntry", [&](QWidget* form) {
    EXPECT_EQ(Marks(Grid(form, 0), 2), (std::vector<QString>{"", ""}));
    EXPECT_EQ(Marks(Grid(form, 0), 3), (std::vector<QString>{"", "X"}));
    EXPECT_EQ(Grid(form, 0)->item(2, 2)->background().color(), kGreen);
    EXPECT_EQ(Marks(Grid(form, 1), 1), (std::vector<QString>{"", "", "", "X"}));
    EXPECT_EQ(Marks(Grid(form, 2), 1), (std::vector<QString>{"", "", "X", ""}));
    EXPECT_EQ(Marks(Grid(form, 3), 1), (std::vector<QString>{"X", ""}));
    EXPECT_EQ(Marks(Grid(form, 3), 2), (std::vector<QString>{"", ""}));
    Type("1");  // item 1 changed, then the change abandoned
    EXPECT_EQ(Marks(Grid(form, 0), 1), (std::vector<QString>{"X", ""}));
    Child<QWidget>(form, "cmdMenuChoice1")->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(HelpLine(form), "Cancel data input and return to Main Menu");
    Press(Qt::Key_Return);
  });
  EXPECT_EQ(OpenSheet(), SheetOutcome::Cancelled);
  EXPECT_EQ(ReadBytes(dataFile), before);
  EXPECT_EQ(std::string(state.Table.Clients[2].Responses.view()), answers);
  EXPECT_EQ(state.Table.CurrentClient, 2);
  EXPECT_EQ(state.Table.ClientCount, 2);
}

TEST_F(NewEntryTest, CheckScoresOnTheSpotAndCancelRemovesTheRecordItWrote) {
  BeginClient();
  const auto before = ReadBytes(dataFile);
  WhenModal("frmNewEntry", [&](QWidget* form) {
    Type("1212");  // four items answered, the rest omitted: most scales cannot be scored
    QWidget* check = Child<QWidget>(form, "cmdMenuChoice2");
    check->setFocus(Qt::TabFocusReason);
    Press(Qt::Key_Return);
    EXPECT_EQ(FileLength(), 3 * kRecordSize);  // "Check" saved the record
    EXPECT_EQ(StoredResponses(3), "1212" + std::string(136, '0'));
    ASSERT_EQ(messages.boxes.size(), 1u);
    const ComposedReport scored = ComposeClientReport(site.prog, state.Table.Clients[3], 3);
    EXPECT_TRUE(BoxShown(messages, 0, "", ScaleSummaryText(scored.run), MsgIcon::Information));
    EXPECT_NE(messages.boxes[0].text.find("ALCOHOL,  not scored,  "), std::string::npos) << messages.boxes[0].text;
    EXPECT_TRUE(form->isVisible());  // the form stays open
    EXPECT_EQ(state.Table.ClientCount, 2);
    Child<QWidget>(form, "cmdMenuChoice1")->setFocus(Qt::TabFocusReason);
    Press(Qt::Key_Return);
  });
  EXPECT_EQ(OpenSheet(), SheetOutcome::Cancelled);
  EXPECT_EQ(state.Table.ClientCount, 2);
  EXPECT_EQ(state.Table.CurrentClient, 1);
  EXPECT_EQ(state.Table.Clients[3].ClientName.Trimmed(), "");
  EXPECT_EQ(FileLength(), 2 * kRecordSize);
  EXPECT_EQ(ReadBytes(dataFile), before);
  // The next start finds the two clients, and the disk is still the one the program accepted.
  ClientTable again;
  LoadClients(again, dataFile);
  EXPECT_EQ(again.ClientCount, 2);
}

TEST_F(NewEntryTest, FailedSaveKeepsTheFormOpenAndCountsNobody) {
  BeginClient();
  WhenModal("frmNewEntry", [&](QWidget* form) {
    Type("12");
    medium.writeProtected = true;
    messages.answers = {MsgResult::Cancel};  // "Data disk write protected!": give up
    Child<QWidget>(form, "cmdMenuChoice0")->setFocus(Qt::TabFocusReason);
    Press(Qt::Key_Return);
    EXPECT_EQ(Titles().size(), 1u);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(state.Table.ClientCount, 2);
    EXPECT_EQ(FileLength(), 2 * kRecordSize);
    medium.writeProtected = false;
    Child<QWidget>(form, "cmdMenuChoice0")->setFocus(Qt::TabFocusReason);
    Press(Qt::Key_Return);  // the disk is writable again: saved
  });
  EXPECT_EQ(OpenSheet(), SheetOutcome::Saved);
  EXPECT_EQ(state.Table.ClientCount, 3);
  EXPECT_EQ(StoredResponses(3), "12" + std::string(138, '0'));
}

// Enter pressed twice on "Save" while the data disk is slow: the second Enter, taken while the
// first is still at work or once it has closed the sheet, does nothing; one client is stored.
TEST_F(NewEntryTest, TwoEntersOnSaveDuringASlowStepStoreOneClient) {
  BeginClient();
  int writes = 0;
  medium.onWrite = [&](const std::string& path) {
    if (path != dataFile || ++writes > 1) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The second Enter: delivered in the middle of the step, and queued for after it.
    QWidget* save = QApplication::focusWidget();
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->objectName(), "cmdMenuChoice0");
    QTest::keyClick(save, Qt::Key_Return);
    QCoreApplication::postEvent(save, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
  };
  WhenModal("frmNewEntry", [&](QWidget* form) {
    Type("12");
    Child<QWidget>(form, "cmdMenuChoice0")->setFocus(Qt::TabFocusReason);
    Press(Qt::Key_Return);
  });
  EXPECT_EQ(OpenSheet(), SheetOutcome::Saved);
  QTest::qWait(20);  // the queued Enter has been delivered by now
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(state.Table.ClientCount, 3);
  EXPECT_EQ(FileLength(), 3 * kRecordSize);
  EXPECT_EQ(StoredResponses(3), "12" + std::string(138, '0'));
  EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(NewEntryTest, DiskTakenAwayWhileKeyingGetsNothingUntilItIsBack) {
  BeginClient();
  const std::string away = site.disk + "-away";
  WhenModal("frmNewEntry", [&](QWidget* form) {
    Type("21");
    std::filesystem::rename(site.disk, away);
    for (const char* choice : {"cmdMenuChoice0", "cmdMenuChoice2"}) {  // "Save", "Check"
      SCOPED_TRACE(choice);
      messages.boxes.clear();
      Child<QWidget>(form, choice)->setFocus(Qt::TabFocusReason);
      Press(Qt::Key_Return);
      EXPECT_EQ(Titles(), (std::vector<std::string>{"Data Disk Changed", "Data Disk Not Found"}));
      EXPECT_TRUE(form->isVisible());
      EXPECT_EQ(Sheet(form)->EntryAnswers().substr(0, 2), "21");  // the keys are still there
    }
    EXPECT_EQ(state.Table.ClientCount, 2);
    std::filesystem::rename(away, site.disk);
    messages.boxes.clear();
    Child<QWidget>(form, "cmdMenuChoice2")->setFocus(Qt::TabFocusReason);
    Press(Qt::Key_Return);  // "Check" on the disk put back: written past the counted clients
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].icon, MsgIcon::Information);
    EXPECT_EQ(FileLength(), 3 * kRecordSize);
    Child<QWidget>(form, "cmdMenuChoice0")->setFocus(Qt::TabFocusReason);
    Press(Qt::Key_Return);  // and "Save" after it finds the same disk
  });
  EXPECT_EQ(OpenSheet(), SheetOutcome::Saved);
  EXPECT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(state.Table.ClientCount, 3);
  EXPECT_EQ(StoredResponses(3), "21" + std::string(138, '0'));
}

TEST_F(NewEntryTest, MissingQuestionDatabaseIsNamedAndTheNewClientAbandoned) {
  BeginClient();
  state.DatabasePath = site.prog + "/missing.mdb";
  EXPECT_EQ(OpenSheet(), SheetOutcome::NotShown);
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_NE(messages.boxes[0].text.find("missing.mdb"), std::string::npos) << messages.boxes[0].text;
  EXPECT_EQ(messages.boxes[0].icon, MsgIcon::Critical);
  EXPECT_EQ(state.Table.CurrentClient, 1);
  EXPECT_EQ(state.Table.Clients[3].ClientName.Trimmed(), "");
  EXPECT_EQ(FileLength(), 2 * kRecordSize);
}

}  // namespace
}  // namespace calyxen
