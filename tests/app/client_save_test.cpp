// The one save step of a client's record: the data-disk check, the write with its retry boxes,
// the count of a new client, and a client table that always holds what the disk holds.
#include "app/client_save.h"

#include <deque>
#include <functional>

#include "gui_support.h"

namespace calyxen {
namespace {

using testing::DataFileOf;
using testing::ReadBytes;
using testing::Site;
using testing::WriteBytes;

// A site with clients Ann and Bo, opened as the data disk. Renamed copies a client from the
// state's table with only the name changed, so the table itself is untouched until a save.
struct SaveWorld : testing::GuiWorld {
  Site site{{"Ann", "Bo"}};
  std::string dataFile = site.disk + "/DATA401.CX";
  SaveWorld() { OpenDisk(site); }
  ClientRecord Renamed(int slot, const std::string& name) const {
    ClientRecord r = state.Table.Clients[static_cast<std::size_t>(slot)];
    r.ClientName = name;
    return r;
  }
};
// The fixture form of SaveWorld, for tests that keep one world across several saves.
struct ClientSaveTest : ::testing::Test, SaveWorld {};

TEST(ClientSave, OutcomesOfASave) {
  const std::string keepTrying = "The answers are not saved yet.";
  struct Case {
    const char* name;
    std::function<void(SaveWorld&)> arrange;
    std::deque<MsgResult> answers;
    std::string notSavedText;
    SaveOutcome outcome;
    std::vector<std::string> titles;
  };
  // Each case arranges a fault, scripts the box answers in the order they are asked, and states
  // the outcome and the titles of the boxes shown, in order.
  const Case cases[] = {
      {"saved at once", [](SaveWorld&) {}, {}, "", SaveOutcome::Saved, {}},
      {"write protected, made writable, OK",
       [](SaveWorld& t) {
         t.medium.writeProtected = true;
         // The hook runs while the error box is up, so the medium is writable again by the time OK
         // asks for a retry.
         t.messages.onShow = [&t](const ScriptedMessages::Box&) { t.medium.writeProtected = false; };
       },
       {MsgResult::Ok},
       "",
       SaveOutcome::Saved,
       {kDataDiskErrorTitle}},
      {"write protected, Cancel",
       [](SaveWorld& t) { t.medium.writeProtected = true; },
       {MsgResult::Cancel},
       "",
       SaveOutcome::NotSaved,
       {kDataDiskErrorTitle}},
      {"another data disk in place",
       [](SaveWorld& t) { WriteBytes(t.site.disk + "/RUN", "b,Another site\r\n"); },
       {},
       "",
       SaveOutcome::DataDiskGone,
       {kDataDiskChangedTitle, kDataDiskNotFoundTitle}},
      {"the disk taken away, put back while the keep-trying box is up, OK",
       [keepTrying](SaveWorld& t) {
         // Renaming the disk folder away makes the data disk look taken out. The hook renames it
         // back only when the keep-trying box is shown, so the earlier boxes still find it
         // missing.
         std::filesystem::rename(t.site.disk, t.site.disk + "-away");
         t.messages.onShow = [&t, keepTrying](const ScriptedMessages::Box& box) {
           if (box.text == keepTrying) std::filesystem::rename(t.site.disk + "-away", t.site.disk);
         };
       },
       {MsgResult::Ok, MsgResult::Ok, MsgResult::Ok},
       keepTrying,
       SaveOutcome::Saved,
       {kDataDiskChangedTitle, kDataDiskNotFoundTitle, kDataDiskErrorTitle}},
      {"write protected, the keep-trying box cancelled",
       [](SaveWorld& t) { t.medium.writeProtected = true; },
       {MsgResult::Cancel, MsgResult::Cancel},
       keepTrying,
       SaveOutcome::NotSaved,
       {kDataDiskErrorTitle, kDataDiskErrorTitle}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SaveWorld t;
    const std::string before = ReadBytes(t.dataFile);
    const ClientRecord stored = t.state.Table.Clients[2];
    c.arrange(t);
    t.messages.answers = c.answers;
    const ClientRecord edited = t.Renamed(2, "Bob");
    // Slot 2 is renamed from Bo to Bob. In these cases a non-empty notSavedText adds a second box,
    // with that text, after the first refusal.
    EXPECT_EQ(SaveClientRecord(t.state, {.slot = 2, .record = edited, .notSavedText = c.notSavedText}), c.outcome);
    EXPECT_EQ(t.Titles(), c.titles);
    if (c.outcome == SaveOutcome::Saved) {
      EXPECT_EQ(ReadBytes(t.dataFile), DataFileOf({"Ann", "Bob"}));
      EXPECT_EQ(t.state.Table.Clients[2], edited);
    } else {
      EXPECT_EQ(ReadBytes(t.dataFile), before);
      EXPECT_EQ(t.state.Table.Clients[2], stored);  // the table holds what the disk holds
    }
    // No case adds a client, so the count stays 2 whatever the outcome.
    EXPECT_EQ(t.state.Table.ClientCount, 2);
  }
}

TEST_F(ClientSaveTest, ANewClientIsCountedOnceItsRecordIsWritten) {
  // BeginNewClient readies slot 3 as the next new client. The refused save that follows must leave
  // the count at 2 and write nothing.
  BeginNewClient(state.Table, clock.Today());
  ClientRecord added = state.Table.Clients[3];
  added.ClientName = "Cy";
  medium.writeProtected = true;
  messages.answers = {MsgResult::Cancel};
  EXPECT_EQ(SaveClientRecord(state, {.slot = 3, .record = added, .countAsNew = true}), SaveOutcome::NotSaved);
  EXPECT_EQ(state.Table.ClientCount, 2);

  medium.writeProtected = false;
  // Once the medium is writable, the same save succeeds, and only now is the count raised and a
  // third record written to the file.
  EXPECT_EQ(SaveClientRecord(state, {.slot = 3, .record = added, .countAsNew = true}), SaveOutcome::Saved);
  EXPECT_EQ(state.Table.ClientCount, 3);
  EXPECT_EQ(ReadBytes(dataFile).size(), 3 * kRecordSize);

  // A record that is not the next new client's is never counted as one.
  messages.boxes.clear();
  EXPECT_EQ(SaveClientRecord(state, {.slot = 2, .record = Renamed(2, "Bob"), .countAsNew = true}),
            SaveOutcome::NotSaved);
  EXPECT_EQ(state.Table.ClientCount, 3);
  // The boxes were cleared beforehand, so this counts only the one box shown for the refused slot;
  // the file stays three records long.
  EXPECT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(ReadBytes(dataFile).size(), 3 * kRecordSize);
}

}  // namespace
}  // namespace calyxen
