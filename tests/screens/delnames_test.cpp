/*
 * Tests the deletion of client names. After Yes on the warning, neither name is left in
 * DATA401.CX, each record's deleted flag is '1', both report files are gone and the table matches
 * the new file. On No, a swapped data disk or a write protection given up, the file, table and
 * reports stay as they were. The last test uses the real Qt box to check that Enter answers No.
 */
#include <deque>
#include <functional>

#include <QMessageBox>

#include "app/qt_services.h"
#include "screen_support.h"
#include "screens/DelNames.h"
#include "store/data_location.h"

namespace calyxen {
namespace {

using testing::BoxShown;
using testing::ReadBytes;
using testing::ScreenTest;
using testing::Site;
using testing::WriteBytes;

struct DelNamesTest : ScreenTest {
  // Two clients, with the report and temp1 files each naming one of them.
  Site site{{"Ann Lee", "Bo"}};
  std::string dataFile = site.disk + "/DATA401.CX";
  std::string report = site.prog + "/REPORT.PRN";
  std::string copy = site.prog + "/temp1";
  DelNamesTest() {
    OpenDisk(site);
    WriteBytes(report, "Client: Ann Lee\r\n");
    WriteBytes(copy, "Client: Bo\r\n");
  }
  ::testing::AssertionResult WarningShown() const {
    // The buttons are checked first, since the warning must offer Yes/No with No as the default.
    if (messages.boxes.empty() || messages.boxes[0].buttons != MsgButtons::YesNoDefaultNo)
      return ::testing::AssertionFailure() << "no Yes/No box with No as its default first";
    return BoxShown(messages, 0, "WARNING!",
                    "You are about to delete the Client Name from\rall tests on this diskette. This should not be "
                    "done\runtil you have printed all reports and are finished\rwith this diskette and ready to "
                    "return it.\r\rAre you SURE you want to do this?",
                    MsgIcon::Critical);
  }
  // The file, the table and the report files as they were.
  void ExpectNothingChanged(const std::string& before) {
    EXPECT_EQ(ReadBytes(dataFile), before);
    EXPECT_EQ(state.Table.Clients[1].ClientName.view(), "Ann Lee" + std::string(18, ' '));
    EXPECT_EQ(state.Table.Clients[2].NameDeleted.view(), "0");
    EXPECT_TRUE(std::filesystem::exists(report));
    EXPECT_TRUE(std::filesystem::exists(copy));
    for (const auto& b : messages.boxes) EXPECT_NE(b.text, "Process complete. Press Enter to continue.");
  }
};

TEST_F(DelNamesTest, YesScramblesEveryNameRemovesTheReportsAndRefreshesTheList) {
  messages.answers = {MsgResult::Yes};
  EXPECT_EQ(screens.DelNames(nullptr), NameDeletionOutcome::Deleted);
  EXPECT_TRUE(WarningShown());
  ASSERT_TRUE(BoxShown(messages, 1, "", "Process complete. Press Enter to continue.", MsgIcon::None));
  EXPECT_EQ(messages.boxes[1].buttons, MsgButtons::Ok);
  const std::string bytes = ReadBytes(dataFile);
  EXPECT_EQ(bytes.find("Ann"), std::string::npos);
  EXPECT_EQ(bytes.find("Bo "), std::string::npos);
  // Offset 193 of each 194-byte record holds the deleted flag, so both records read '1'.
  EXPECT_EQ(bytes[193], '1');
  EXPECT_EQ(bytes[194 + 193], '1');
  // The table's first name equals the file's first 25 bytes, so the list was reloaded from the
  // rewritten file.
  EXPECT_EQ(state.Table.Clients[1].ClientName.view(), bytes.substr(0, 25));
  // Offset 3 is the space in "Ann Lee", which stays in the rewritten name.
  EXPECT_EQ(bytes[3], ' ');  // the blank between first and last name stays
  EXPECT_FALSE(std::filesystem::exists(report));
  EXPECT_FALSE(std::filesystem::exists(copy));
}

TEST_F(DelNamesTest, DeclinedSwappedOrWriteProtectedLeavesEverythingAsItWas) {
  const std::string before = ReadBytes(dataFile);
  struct Case {
    const char* name;
    std::deque<MsgResult> answers;
    std::function<void(DelNamesTest&)> arrange;
    std::vector<std::string> titles;
    NameDeletionOutcome outcome;
  };
  const Case cases[] = {
      {"declined", {MsgResult::No}, [](DelNamesTest&) {}, {"WARNING!"}, NameDeletionOutcome::Declined},
      {"data disk swapped",
       {MsgResult::Yes},
       [](DelNamesTest& t) { WriteBytes(t.site.disk + "/RUN", "b,Another site\r\n"); },
       {"WARNING!", kDataDiskChangedTitle, kDataDiskNotFoundTitle},
       NameDeletionOutcome::NotDeleted},
      {"write protected, retry given up",
       {MsgResult::Yes, MsgResult::Ok, MsgResult::Cancel},
       [](DelNamesTest& t) { t.medium.writeProtected = true; },
       {"WARNING!", kDataDiskErrorTitle, kDataDiskErrorTitle},
       NameDeletionOutcome::NotDeleted},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    messages.boxes.clear();
    // Each case resets the write protection and reopens the disk, since an earlier case may have
    // changed either.
    medium.writeProtected = false;
    OpenDisk(site);
    c.arrange(*this);
    messages.answers = c.answers;
    EXPECT_EQ(screens.DelNames(nullptr), c.outcome);
    EXPECT_TRUE(WarningShown());
    EXPECT_EQ(Titles(), c.titles);
    ExpectNothingChanged(before);
  }
}

TEST(DelNamesEmptyDisk, WithNoClientsTheWarningStillComesThenProcessComplete) {
  testing::ScreenWorld world;
  Site site{{}};
  world.OpenDisk(site);
  world.messages.answers = {MsgResult::Yes};
  EXPECT_EQ(world.screens.DelNames(nullptr), NameDeletionOutcome::Deleted);
  // With no records, the warning and the completion box still appear and the file stays empty.
  EXPECT_EQ(world.Titles(), (std::vector<std::string>{"WARNING!", ""}));
  EXPECT_EQ(ReadBytes(site.disk + "/DATA401.CX"), "");
}

// Deleting names cannot be undone: Enter on the real warning box, pressed out of habit, answers No.
TEST(DelNamesWarning, EnterOnTheBoxAnswersNo) {
  QtMessages messages;
  // Waits until a real QMessageBox is the active modal widget, then presses Return on it.
  testing::WhenTrue([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; },
                    [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Return); });
  EXPECT_EQ(messages.Show("WARNING!", DelNamesWarningText(), MsgIcon::Critical, MsgButtons::YesNoDefaultNo),
            MsgResult::No);
}

}  // namespace
}  // namespace calyxen
