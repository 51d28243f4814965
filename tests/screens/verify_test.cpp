/*
 * Drives the answer-verification screen with the keyboard, a scripted message box and a fake
 * drive, then checks what reaches the data file, the client table and the verification log. Each
 * test writes a two-record data file and makes client 2 current. It then registers a WhenModal
 * callback that keys answers into frmVerify, and only after that calls screens.Verify, which runs
 * the form modally and returns the outcome. The first pass keys every item. Items whose keying
 * differs from the stored string are listed for a correction pass, and nothing is written before
 * that pass ends.
 */
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "screen_support.h"
#include "screens/frmVerify.h"
#include "store/data_location.h"
#include "store/verify_log.h"

namespace calyxen {
namespace {

using testing::BoxShown;
using testing::Child;
using testing::FocusName;
using testing::MakeClient;
using testing::Press;
using testing::ProgramSite;
using testing::ReadBytes;
using testing::RecordBytes;
using testing::ScreenTest;
using testing::Type;
using testing::WhenModal;
using testing::WriteBytes;

// Answers every item can take: true/false 1..89, ratings 90..112, choices 113..127, true/false.
const std::string kStored = std::string(89, '1') + std::string(23, '3') + std::string(15, '4') + std::string(13, '2');

// Returns a copy of s with the 1-based item set to code, so item 45 writes index 44 and the string
// passed in, such as kStored, stays as it was for later cases.
std::string With(std::string s, int item, char code) {
  s[static_cast<std::size_t>(item - 1)] = code;
  return s;
}

struct VerifyTest : ScreenTest {
  ProgramSite site;
  std::string dataFile = site.disk + "/DATA401.CX";
  std::string logFile = site.disk + "/VERIFY.LOG";

  // Client 2 is the one verified; client 1 is there to show that only its record is written.
  void Open(const std::string& responses) {
    // The file is written before OpenDisk so that the opened table holds both records, and the
    // current client is chosen only once the disk is open.
    WriteBytes(dataFile, RecordBytes(MakeClient({.ClientName = "Ann"})) +
                             RecordBytes(MakeClient({.ClientName = "Bo", .Responses = responses})));
    OpenDisk(site);
    state.Table.CurrentClient = 2;
  }
  // Offset 246 lies past the first 194 bytes, which the correction cases compare whole. The 140
  // bytes read here are compared with client 2's answers straight from disk, so a save that
  // updated only the table would still fail these checks.
  std::string Saved() const { return ReadBytes(dataFile).substr(194 + 52, 140); }
  QString Label(QWidget* form, const char* name) const { return Child<QLabel>(form, name)->text(); }
  void Cancel() {
    Press(Qt::Key_Tab);
    ASSERT_EQ(FocusName(), "cmdCancel");
    Press(Qt::Key_Return);
  }
};

TEST_F(VerifyTest, TwoPassesSaveTheSecondKeyingWithTheThirdOnTheDifferingItemsAndLogIt) {
  struct Case {
    const char* name;
    std::string stored;
    std::string second;       // the first pass's keys
    std::vector<int> listed;  // items of the correction pass
    std::string third;        // its keys
    std::string saved;
    std::string logged;  // the line's end after the test date
  };
  // oneOff differs from kStored only at item 45 ('2' for '1'), so a first pass keyed as oneOff
  // lists exactly that item.
  const std::string oneOff = With(kStored, 45, '2');
  std::vector<int> all;
  for (int i = 1; i <= 140; ++i) all.push_back(i);
  // In "the same wrong value again" the third keying repeats the first pass's '2', and that value
  // is saved although it disagrees with the stored '1'. In the blank case every item differs from
  // ' ', so all 140 are listed and the expected log is built further down.
  const Case cases[] = {
      {"no difference", kStored, kStored, {}, "", kStored, "no corrections"},
      {"one difference", kStored, oneOff, {45}, "0", With(oneOff, 45, '0'), "corrected 45:1->0"},
      {"the same wrong value again", kStored, oneOff, {45}, "2", oneOff, "corrected 45:1->2"},
      {"blank stored string", std::string(140, ' '), kStored, all, kStored, kStored, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Boxes are checked by index and the log by its whole content, and both would otherwise carry
    // over from the previous case in this loop.
    messages.boxes.clear();
    std::filesystem::remove(logFile);
    Open(c.stored);
    // Snapshot taken before the screen runs, used to prove that an agreeing pass does not rewrite
    // the file at all.
    const std::string before = ReadBytes(dataFile);
    WhenModal("frmVerify", [&](QWidget* form) {
      EXPECT_EQ(form->windowTitle(), "Test Data Input Verification");
      EXPECT_EQ(Child<QGroupBox>(form, "frAll")->title(), "Data Verification");
      EXPECT_EQ(FocusName(), "txtCurQuestion");
      EXPECT_EQ(Label(form, "pnlMessage"),
                "Enter response data from answer sheet. Press Backspace for previous question.");
      EXPECT_EQ(Label(form, "lblCurQuestion"), "Question #1");
      EXPECT_FALSE(Child<QGroupBox>(form, "Frame1")->isVisible());
      // Two keys move the screen from item 1 to item 3, one answer per key with no Enter between
      // items; the previous-question frame is hidden at first and appears once an earlier answer
      // exists.
      Type(QString::fromStdString(c.second.substr(0, 2)));
      EXPECT_EQ(Label(form, "lblCurQuestion"), "Question #3");
      EXPECT_EQ(Label(form, "lblProgress"), "Item 3 of 140");
      EXPECT_EQ(Label(form, "lblPrevQuestion"), "Question #2");
      EXPECT_EQ(Child<QLineEdit>(form, "txtPrevQuestion")->text(), QString(QChar(c.second[1])));
      EXPECT_TRUE(Child<QGroupBox>(form, "Frame1")->isVisible());
      EXPECT_EQ(Child<QLineEdit>(form, "txtCurQuestion")->text(), "");
      // Keys the rest of the first pass; when it ends with no differences the form closes on its
      // own, so the callback must stop here.
      Type(QString::fromStdString(c.second.substr(2)));
      if (c.listed.empty()) return;
      ASSERT_TRUE(BoxShown(messages, 0, "Data Corrections",
                           "Data Correction needed. Please correct the following questions.", MsgIcon::None));
      EXPECT_EQ(Label(form, "lblCurQuestion"), "Question #" + QString::number(c.listed.front()));
      EXPECT_EQ(Label(form, "lblProgress"), "Correction 1 of " + QString::number(c.listed.size()));
      EXPECT_FALSE(Child<QGroupBox>(form, "Frame1")->isVisible());
      EXPECT_EQ(FocusName(), "txtCurQuestion");
      // While the correction pass is open, the file still holds the stored answers.
      EXPECT_EQ(Saved(), c.stored);  // nothing written before the end
      // With several listed items, one key is typed and the move to the next listed item is
      // checked before the remaining keys; a single listed item is answered by one key, which ends
      // the pass.
      if (c.listed.size() > 1) {
        Type(QString::fromStdString(c.third.substr(0, 1)));
        EXPECT_EQ(Label(form, "lblCurQuestion"), "Question #" + QString::number(c.listed[1]));
      } else {
        Type(QString::fromStdString(c.third));
        return;
      }
      Type(QString::fromStdString(c.third.substr(1)));
    });
    // Verify blocks until the form closes, so the callback above has run in full by the time it
    // returns.
    EXPECT_EQ(screens.Verify(nullptr), VerifyOutcome::Saved);
    EXPECT_EQ(Saved(), c.saved);
    EXPECT_EQ(state.Table.Clients[2].Responses.view(), c.saved);
    // An agreeing pass leaves the file byte-identical and shows a title ending in a period. After
    // corrections, the completion box is second, after "Data Corrections", and its title has no
    // period.
    if (c.listed.empty()) {
      EXPECT_EQ(ReadBytes(dataFile), before);  // byte for byte
      EXPECT_TRUE(BoxShown(messages, 0, "Data Verification.", "Data Verification complete. No corrections needed.",
                           MsgIcon::None));
    } else {
      // Only client 2's record may change; client 1's bytes must match the snapshot.
      EXPECT_EQ(ReadBytes(dataFile).substr(0, 194), before.substr(0, 194));
      EXPECT_TRUE(BoxShown(messages, 1, "Data Verification", "Data Verification complete.", MsgIcon::None));
    }
    std::string logged = c.logged;
    if (logged.empty()) {  // every item changed from a blank
      logged = "corrected";
      // Each item is logged as "n:old->new" with the blank old value written as '_', e.g. "
      // 1:_->1" for item 1.
      for (int i = 1; i <= 140; ++i)
        logged += " " + std::to_string(i) + ":_->" + c.saved[static_cast<std::size_t>(i - 1)];
    }
    // The office's clock stands at 09:30 on 05/06/2024 in the tests.
    const std::string log = ReadBytes(logFile);
    // The log is one CRLF-ended line: time, slot, the client's test date, the corrections and
    // "saved", separated by two blanks.
    EXPECT_EQ(log, "2024-05-06 09:30:00  slot 2  test date 03/04/2024  " + logged + "  saved\r\n");
    // The client's name must not appear anywhere in the log.
    EXPECT_EQ(log.find("Bo"), std::string::npos);
  }
}

TEST_F(VerifyTest, CodesOutsideTheItemsAnswerTypeAndBackspaceOnTheFirstItemBeep) {
  Open(kStored);
  struct Refused {
    int item;
    char key;
  };
  // The cases sit at the edges of each answer range: '3' on true/false items 1, 89 and 140, '3'
  // and '4' on item 130, '5' on the last rating item (112) and the last choice item (127), and 'x'
  // on item 1.
  const Refused cases[] = {{1, '3'}, {1, 'x'}, {89, '3'}, {112, '5'}, {127, '5'}, {130, '3'}, {130, '4'}, {140, '3'}};
  WhenModal("frmVerify", [&](QWidget* form) {
    // Backspace on item 1 has no earlier item to go to, so it only beeps.
    Press(Qt::Key_Backspace);
    EXPECT_EQ(messages.beeps, 1);
    EXPECT_EQ(Label(form, "lblCurQuestion"), "Question #1");
    int item = 1;
    int beeps = 1;
    for (const auto& c : cases) {
      // Keys the stored answers from the current item up to the case's item; for two cases on the
      // same item the substring is empty and nothing is typed.
      Type(QString::fromStdString(
          kStored.substr(static_cast<std::size_t>(item - 1), static_cast<std::size_t>(c.item - item))));
      item = c.item;
      Type(QString(QChar(c.key)));
      EXPECT_EQ(messages.beeps, ++beeps) << "item " << c.item << " key " << c.key;
      EXPECT_EQ(Label(form, "lblCurQuestion"), "Question #" + QString::number(c.item));
    }
    // Backspace goes back one item and shows the one before it.
    Press(Qt::Key_Backspace);
    EXPECT_EQ(Label(form, "lblCurQuestion"), "Question #139");
    EXPECT_EQ(Label(form, "lblPrevQuestion"), "Question #138");
    EXPECT_EQ(messages.beeps, beeps);
    // Keys items 139 and 140, completing a pass equal to the stored string, so no correction pass
    // follows.
    Type(QString::fromStdString(kStored.substr(138)));
    // Accepted keys: "3" and "4" on rating items, "4" on a multiple-choice item, "2" on item 130.
  });
  EXPECT_EQ(screens.Verify(nullptr), VerifyOutcome::Saved);
  EXPECT_EQ(Saved(), kStored);
  EXPECT_TRUE(
      BoxShown(messages, 0, "Data Verification.", "Data Verification complete. No corrections needed.", MsgIcon::None));
}

TEST_F(VerifyTest, CancelInEitherPassSavesAndLogsNothing) {
  for (bool inCorrection : {false, true}) {
    SCOPED_TRACE(inCorrection ? "correction pass" : "first pass");
    messages.boxes.clear();
    Open(kStored);
    const std::string before = ReadBytes(dataFile);
    WhenModal("frmVerify", [&](QWidget* form) {
      // A 50-key pass stops mid-way through the first pass; the full With(kStored, 7, '2') pass
      // ends it with item 7 differing, which opens the correction pass there.
      Type(QString::fromStdString(inCorrection ? With(kStored, 7, '2') : kStored.substr(0, 50)));
      if (inCorrection) {
        EXPECT_EQ(Label(form, "lblCurQuestion"), "Question #7");
      }
      Press(Qt::Key_Tab);
      EXPECT_EQ(FocusName(), "cmdCancel");
      EXPECT_EQ(Label(form, "pnlMessage"), "Press Enter to Cancel Data Verification and return to Main Menu");
      Press(Qt::Key_Return);
    });
    EXPECT_EQ(screens.Verify(nullptr), VerifyOutcome::Cancelled);
    EXPECT_EQ(ReadBytes(dataFile), before);
    EXPECT_EQ(state.Table.Clients[2].Responses.view(), kStored);
    EXPECT_FALSE(std::filesystem::exists(logFile));
    // In the correction case the only box is the "Data Corrections" notice; cancelling adds none.
    EXPECT_EQ(messages.boxes.size(), inCorrection ? 1u : 0u);
  }
}

TEST_F(VerifyTest, AnswersNotSavedCanBeSavedOnceTheDiskIsPutRightOrGivenUp) {
  for (bool putRight : {false, true}) {
    SCOPED_TRACE(putRight ? "made writable" : "given up");
    messages.boxes.clear();
    // The medium is writable while Open writes and opens the disk, then protected, so only the
    // screen's own save meets the protection.
    medium.writeProtected = false;
    Open(kStored);
    const std::string before = ReadBytes(dataFile);
    medium.writeProtected = true;
    // "Data Corrections"; the write-protected box's retry given up; then the not-saved box.
    messages.answers = {MsgResult::Ok, MsgResult::Cancel, putRight ? MsgResult::Ok : MsgResult::Cancel};
    // In the putRight case the disk is made writable as the not-saved box appears, before its Ok
    // answer is returned, so the retry that follows succeeds.
    messages.onShow = [&](const ScriptedMessages::Box& box) {
      if (box.text == NotSavedText() && putRight) medium.writeProtected = false;
    };
    WhenModal("frmVerify", [&](QWidget*) {
      // Item 100 is a rating stored as '3'; keying '4' in both passes makes '4' the value to save.
      Type(QString::fromStdString(With(kStored, 100, '4')));
      Type("4");
    });
    const VerifyOutcome outcome = screens.Verify(nullptr);
    // Cleared because the callback captures the loop's putRight by reference and must not run
    // after this iteration.
    messages.onShow = nullptr;
    ASSERT_GE(messages.boxes.size(), 3u);
    EXPECT_TRUE(BoxShown(messages, 1, "Data Disk Error", DiskWriteProtectedText(), MsgIcon::Critical));
    EXPECT_TRUE(BoxShown(messages, 2, "Data Disk Error", NotSavedText(), MsgIcon::Critical));
    if (putRight) {
      EXPECT_EQ(Saved(), With(kStored, 100, '4'));
      EXPECT_TRUE(BoxShown(messages, 3, "Data Verification", "Data Verification complete.", MsgIcon::None));
      EXPECT_TRUE(std::filesystem::exists(logFile));
      EXPECT_EQ(outcome, VerifyOutcome::Saved);
    } else {
      EXPECT_EQ(ReadBytes(dataFile), before);
      // Giving up leaves the table unchanged as well as the file.
      EXPECT_EQ(state.Table.Clients[2].Responses.view(), kStored);
      EXPECT_FALSE(std::filesystem::exists(logFile));
      EXPECT_EQ(messages.boxes.size(), 3u);  // no "Data Verification complete."
      EXPECT_EQ(outcome, VerifyOutcome::NotSaved);
    }
  }
}

TEST_F(VerifyTest, ASwappedDataDiskIsNeverWritten) {
  Open(kStored);
  const std::string before = ReadBytes(dataFile);
  WhenModal("frmVerify", [&](QWidget*) {
    // Rewriting RUN while the screen is open makes the disk look like another site's, and the save
    // that follows must refuse to write to it.
    WriteBytes(site.disk + "/RUN", "b,Another site\r\n");  // another disk in the drive
    Type(QString::fromStdString(With(kStored, 100, '4')));
    Type("4");
  });
  EXPECT_EQ(screens.Verify(nullptr), VerifyOutcome::NotSaved);
  EXPECT_EQ(ReadBytes(dataFile), before);
  // Order of boxes: the correction notice, then the changed-disk, not-found and disk-error boxes.
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Data Corrections", kDataDiskChangedTitle, kDataDiskNotFoundTitle,
                                                kDataDiskErrorTitle}));
  EXPECT_FALSE(std::filesystem::exists(logFile));
}

}  // namespace
}  // namespace calyxen
