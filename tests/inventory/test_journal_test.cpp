/*
 * Tests the journal that records a client's answers while a test is under way: how it is encoded
 * and how ParseJournal forgives a cut-short end, what FindInterruptedTest decides at the next
 * start, how the background JournalWriter copes with a failing disk, and whole runs killed
 * part-way, resumed and finished. Each test builds a Disk with three saved clients, so the new
 * client's test takes slot 4. Journals come either from EncodeJournal directly or from a writer
 * fed by a Presentation's answers, and the end result is compared with a reference run that was
 * never interrupted.
 */
#include "inventory/test_journal.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <functional>
#include <thread>

#include "client_fixture.h"
#include "forwarding_file_system.h"
#include "inventory/journal_writer.h"
#include "presentation_support.h"
#include "store/file_error.h"
#include "test_support.h"

namespace calyxen {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;
using testing::ChoicesOf;
using testing::Describe;
using testing::MakeClient;
using testing::ReadBytes;
using testing::RecordBytes;
using testing::Rows;
using testing::TempDir;
using testing::WriteBytes;

// Start time written into every journal header; JournalDateTime renders it in the texts checked
// below.
constexpr local_seconds kStarted = local_days{2024y / May / 6} + 14h + 32min + 10s;
// The time FindInterruptedTest is given; the .bad- names of journals it keeps aside are built from
// it.
constexpr local_seconds kNextDay = local_days{2024y / May / 7} + 9h;

// A data disk with `clients` clients, accepted as at start-up.
struct Disk {
  // Writes the three files the program reads, one record per client in the data file, then reads
  // them once as at start-up.
  explicit Disk(int clients = 3) {
    WriteBytes(dir / "RUN", "a,Sample site\r\n");
    WriteBytes(dir / "TID", "CX\r\n");
    std::string data;
    for (int i = 1; i <= clients; ++i) data += RecordBytes(MakeClient({.ClientName = "Client " + std::to_string(i)}));
    WriteBytes(dir / "DATA401.CX", data);
    Accept();
  }
  // Reads the disk again, as the next start does.
  void Accept() {
    // Clearing the table first means nothing from an earlier read, such as a client begun only in
    // memory, survives the reread.
    table = {};
    SetDataLocation(location, table, dir.path(), {});
  }
  std::string Journal() const { return JournalPath(dir.path()); }

  TempDir dir;
  DataLocation location;
  ClientTable table;
};

// The header of a new client's test on the disk: the next free slot, the fields as keyed.
JournalHeader NewClientHeader(Disk& disk, const std::string& language = "Spanish") {
  // The new client goes into the next free slot, slot 4 with the default three clients.
  BeginNewClient(disk.table, 2024y / May / 6);
  ClientRecord& r = disk.table.Clients[static_cast<std::size_t>(disk.table.CurrentClient)];
  r.ClientName = "Mar\xED" "a L\xF3pez";  // as the data file holds it, one byte a character
  r.Age = "41";
  r.Gender = "2";
  r.DateOfBirth = "N";
  // The header carries the disk's identification, which lets a journal be refused on a different
  // data disk.
  return {disk.table.CurrentClient, r, language, kStarted, disk.location.Identification};
}

TestJournal JournalOf(Disk& disk, int answers) {
  TestJournal j{NewClientHeader(disk), {}};
  // Codes stay within 1..ChoicesOf(i): for a two-choice item 1 the code is 1 + 1 % 2 = 2.
  for (int i = 1; i <= answers; ++i) j.entries.push_back({i, 1 + i % ChoicesOf(i)});
  return j;
}

// ---- The file ---------------------------------------------------------------------------------------

TEST(TestJournal, ReadsBackWhatWasWrittenAndForgivesOnlyACutShortEnd) {
  Disk disk;
  const TestJournal j = JournalOf(disk, 12);
  const std::string bytes = EncodeJournal(j);
  // An entry for item 13, encoded against this journal's header line (the text up to the first
  // newline), so it reads as one more valid entry.
  const std::string good = EncodeJournalEntry(bytes.substr(0, bytes.find('\n')), 12, {13, 2});
  std::string badCode = good;
  badCode[11] = '1';  // the code changed, the checksum not
  struct Case {
    const char* name;
    std::string tail;
    std::size_t entries;
    const char* problem;
  };
  // One entry's worth of NUL bytes, as a file system may leave after a cut.
  const std::string zeros(kJournalEntrySize, '\0');
  for (const Case& c : std::vector<Case>{
           {"whole", "", 12, ""},
           {"one more", good, 13, ""},
           {"cut short in the middle of an entry", good.substr(0, 9), 12, ""},
           {"left as zeros by the file system", zeros + zeros, 12, ""},
           {"last entry altered", badCode, 12, ""},
           {"entry of another journal", EncodeJournalEntry("other sum=00000000", 12, {13, 2}), 12, ""},
           // A power cut may keep the end of the last write and lose its start.
           {"a sound entry after a bad one", zeros + EncodeJournalEntry(bytes.substr(0, bytes.find('\n')), 13, {14, 1}),
            12, ""},
       }) {
    // Every tail here is forgiven: the parse keeps the 12 sound entries, or 13 when the extra one
    // is valid, and reports no problem.
    const ParsedJournal p = ParseJournal(bytes + c.tail);
    EXPECT_EQ(p.problem, c.problem) << c.name;
    EXPECT_EQ(p.journal.entries.size(), c.entries) << c.name;
    if (!*c.problem) {
      // Everything after the last good entry counts as torn, even a valid entry behind the zeros:
      // parsing stops at the first bad entry instead of searching past it.
      EXPECT_EQ(p.tornBytes, c.entries == 13 ? 0 : c.tail.size()) << c.name;
      EXPECT_EQ(p.journal.header.record, j.header.record) << c.name;
      EXPECT_EQ(p.journal.header.language, "Spanish");
      EXPECT_EQ(p.journal.header.started, kStarted);
      EXPECT_EQ(p.journal.header.location, disk.location.Identification);
      EXPECT_EQ(p.journal.header.slot, 4);
    }
  }
  // Without a tail the entries come back equal to those encoded.
  EXPECT_EQ(ParseJournal(bytes).journal.entries, j.entries);
}

TEST(TestJournal, AHeaderThatCannotBeTrustedIsAProblem) {
  Disk disk;
  const std::string bytes = EncodeJournal(JournalOf(disk, 3));
  std::string altered = bytes;
  altered[bytes.find("rec=") + 4] ^= 1;  // one bit of the client's name
  std::string version2 = bytes;
  // The first 12 bytes carry the format name and version, so replacing them makes the same journal
  // claim version 2.
  version2.replace(0, 12, "CXJOURNAL 2 ");
  // A header line without its newline counts as damaged, while text without the format name, even
  // empty text, is no journal at all.
  for (const auto& [text, problem] : std::vector<std::pair<std::string, std::string>>{
           {altered, "damaged: its header does not match its checksum"},
           {bytes.substr(0, bytes.find('\n')), "damaged: its header does not match its checksum"},
           {version2, "written by another version of the program (journal version 2)"},
           {"", "not a test journal of this program"},
           {"slot=4 lang=English\n", "not a test journal of this program"},
       })
    EXPECT_EQ(ParseJournal(text).problem, problem) << text.substr(0, 20);
}

TEST(TestJournal, AnswersTakeTheLastEntryOfEachItemAndResumeAtTheFirstWithoutOne) {
  TestJournal j;
  // With no entries the resume starts at item 1.
  EXPECT_EQ(j.ResumeItem(), 1);
  // Item 2 is answered twice; the later code, 1, is the one kept.
  j.entries = {{1, 1}, {2, 2}, {3, 1}, {2, 1}};
  EXPECT_EQ(j.Answers()[2], 1);
  // Items 1..3 have answers, so the first item without one is 4.
  EXPECT_EQ(j.ResumeItem(), 4);
  for (int i = 4; i <= kItemCount; ++i) j.entries.push_back({i, 2});
  // With every item answered the resume stays on the last item rather than going past it.
  EXPECT_EQ(j.ResumeItem(), kItemCount);
  EXPECT_EQ(JournalDateTime(kStarted), "05/06/2024 2:32 PM");
  // The midnight hour shows as 12 AM on the 12-hour clock; minutes keep two digits.
  EXPECT_EQ(JournalDateTime(local_days{2024y / December / 31} + 0h + 5min), "12/31/2024 12:05 AM");
}

// ---- At the next start ------------------------------------------------------------------------------

TEST(InterruptedTest, NoJournalNothingToOffer) {
  Disk disk;
  // With no journal file on the disk the verdict is None.
  EXPECT_EQ(FindInterruptedTest(disk.location, disk.table, kNextDay).verdict, InterruptedTestVerdict::None);
}

struct RefusalCase {
  const char* name;
  // Writes the disk's changes and gives the journal's bytes.
  std::function<std::string(Disk&)> journal;
  const char* says;
};

// Names each case by its name in gtest's output.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class Refusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refusal, IsReportedAndTheJournalKeptAsideNeverApplied) {
  Disk disk;
  // The case's lambda may change the disk's files before its journal bytes are written.
  const std::string bytes = GetParam().journal(disk);
  WriteBytes(disk.Journal(), bytes);
  // The table is read again from the disk, dropping the client the lambda began in memory, so the
  // check sees only what a new start would.
  disk.Accept();
  // A copy, to show the refusal leaves the clients exactly as loaded.
  const ClientTable before = disk.table;

  const InterruptedTest found = FindInterruptedTest(disk.location, disk.table, kNextDay);
  EXPECT_EQ(found.verdict, InterruptedTestVerdict::Refused);
  EXPECT_EQ(found.title, "Interrupted Test");
  // A refused journal is renamed with a .bad- suffix built from kNextDay, not deleted.
  const std::string kept = disk.Journal() + ".bad-20240507-090000";
  std::string says = GetParam().says;
  // A case's text may start with {found} or {damaged}, standing for the two openings a refusal
  // text can have.
  for (const auto& [mark, text] : {std::pair<std::string, std::string>{
                                       "{found}", "An interrupted test of client 4 was found (started 05/06/2024 2:32 PM), but "},
                                   {"{damaged}", "An interrupted test was found on the data disk, but its journal " +
                                                     disk.Journal() + " is "}})
    if (says.starts_with(mark)) says.replace(0, mark.size(), text);
  // The text ends with two carriage returns and the name the journal was kept under.
  EXPECT_EQ(found.text, says + "\r\rIts journal was kept as " + kept + ".");
  EXPECT_EQ(found.keptAs, kept);
  EXPECT_EQ(ReadBytes(kept), bytes);
  EXPECT_FALSE(std::filesystem::exists(disk.Journal()));
  EXPECT_EQ(disk.table.ClientCount, before.ClientCount);
  EXPECT_EQ(disk.table.Clients, before.Clients);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Refusal,
    ::testing::Values(
        RefusalCase{"BegunOnAnotherDisk",
                    [](Disk& d) {
                      TestJournal j = JournalOf(d, 40);
                      // A second, fresh Disk gives a different identification, as another data
                      // disk would.
                      j.header.location = Disk().location.Identification;
                      return EncodeJournal(j);
                    },
                    "{found}it began on another data disk. It cannot be resumed on this one."},
        RefusalCase{"SlotTakenMeanwhile",
                    [](Disk& d) {
                      const std::string bytes = EncodeJournal(JournalOf(d, 40));
                      // One more saved record fills slot 4, the slot the journal's client was to
                      // take.
                      WriteBytes(d.dir / "DATA401.CX",
                                 ReadBytes(d.dir / "DATA401.CX") + RecordBytes(MakeClient({.ClientName = "Someone"})));
                      return bytes;
                    },
                    "{found}client 4 has been added since. It cannot be resumed."},
        RefusalCase{"DiskHoldsFewerClients",
                    [](Disk& d) {
                      const std::string bytes = EncodeJournal(JournalOf(d, 40));
                      // Only the first two records are kept, fewer than the three there when the
                      // journal began.
                      WriteBytes(d.dir / "DATA401.CX", ReadBytes(d.dir / "DATA401.CX").substr(0, 2 * kRecordSize));
                      return bytes;
                    },
                    "{found}the data disk now holds 2 clients, fewer than when the test began. It cannot be resumed."},
        RefusalCase{"HeaderDamaged",
                    [](Disk& d) {
                      std::string bytes = EncodeJournal(JournalOf(d, 40));
                      // One bit of the record in the header flipped, so the checksum no longer
                      // matches.
                      bytes[bytes.find("rec=") + 4] ^= 1;
                      return bytes;
                    },
                    "{damaged}damaged: its header does not match its checksum. It cannot be resumed."},
        RefusalCase{"UnknownVersion",
                    [](Disk& d) { return "CXJOURNAL 7 " + EncodeJournal(JournalOf(d, 40)).substr(12); }, "{damaged}written by another version of the program (journal version 7). It cannot be resumed."},
        RefusalCase{"NotAJournal", [](Disk&) { return std::string("PK\3\4 a zip file"); },
                    "{damaged}not a test journal of this program. It cannot be resumed."}),
    [](const auto& info) { return std::string(info.param.name); });


TEST(InterruptedTest, ASavedClientsLeftoverJournalIsRemovedWithoutAQuestion) {
  Disk disk;
  // Saved with all 140 answers; the journal's last entry never reached the disk.
  TestJournal j = JournalOf(disk, kItemCount);
  // The record as it would have been saved, with responses built from all 140 answers.
  ClientRecord saved = j.header.record;
  saved.Responses = BuildResponseString(j.Answers());
  // The journal loses its last entry, as if it never reached the disk, while the saved record
  // holds every answer.
  j.entries.pop_back();
  WriteBytes(disk.Journal(), EncodeJournal(j));
  WriteBytes(disk.dir / "DATA401.CX", ReadBytes(disk.dir / "DATA401.CX") + RecordBytes(saved));
  disk.Accept();
  // A journal whose client is already saved is removed without offering a resume.
  EXPECT_EQ(FindInterruptedTest(disk.location, disk.table, kNextDay).verdict, InterruptedTestVerdict::AlreadySaved);
  EXPECT_FALSE(std::filesystem::exists(disk.Journal()));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(disk.dir.path()), {}), 3);  // RUN, TID, DATA401.CX
}

TEST(InterruptedTest, KeptAsideJournalsNeverOverwriteEachOtherAndNameDeletionRemovesThemAll) {
  Disk disk;
  const std::string bytes = "not a journal\n";
  // Two refusals at the same moment: the second kept name gets -2, so the first copy is not
  // overwritten.
  for (int i = 0; i < 2; ++i) {
    WriteBytes(disk.Journal(), bytes + std::to_string(i));
    EXPECT_EQ(FindInterruptedTest(disk.location, disk.table, kNextDay).verdict, InterruptedTestVerdict::Refused);
  }
  EXPECT_EQ(ReadBytes(disk.Journal() + ".bad-20240507-090000"), bytes + "0");
  EXPECT_EQ(ReadBytes(disk.Journal() + ".bad-20240507-090000-2"), bytes + "1");

  WriteBytes(disk.Journal(), EncodeJournal(JournalOf(disk, 5)));
  // A .tmp- file left by a cut-short rewrite counts among the journal's files; JOURNAL.CXX does
  // not and stays.
  WriteBytes(disk.Journal() + ".tmp-4711", "a rewrite cut short");
  WriteBytes(disk.dir / "JOURNAL.CXX", "not ours");
  // The journal, its two kept copies and the temporary file: 4 removed.
  EXPECT_EQ(RemoveTestJournals(disk.dir.path()), 4);
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(disk.dir.path())) left.push_back(e.path().filename());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"DATA401.CX", "JOURNAL.CXX", "RUN", "TID"}));
  // A second call finds nothing and returns 0, while a missing directory throws FileError instead.
  EXPECT_EQ(RemoveTestJournals(disk.dir.path()), 0);
  EXPECT_THROW(RemoveTestJournals(disk.dir / "gone"), FileError);
}

// ---- The writer -------------------------------------------------------------------------------------

// The real disk, which can be made to fail writes or to look like another medium.
struct FlakyMedium : testing::ForwardingFileSystem {
  // Atomic because the writer's thread reads the flags while the test sets them.
  std::atomic<bool> full{false};
  std::atomic<bool> swapped{false};
  void WriteAt(const std::string& p, std::uint64_t o, std::string_view b) override {
    // Fails the write with ENOSPC, the error a full disk gives.
    if (full) throw FileErrorFromErrno(ENOSPC, p, "write");
    real.WriteAt(p, o, b);
  }
  void ReplaceFile(const std::string& p, std::string_view b) override {
    if (full) throw FileErrorFromErrno(ENOSPC, p, "write");
    real.ReplaceFile(p, b);
  }
  // With swapped set the volume id changes, so the writer sees a different disk in the drive.
  Volume VolumeOf(const std::string& p) override {
    Volume v = real.VolumeOf(p);
    if (swapped) v.id += "-other";
    return v;
  }
};

std::vector<JournalEntry> EntriesOnDisk(const Disk& disk) {
  // Checks the journal on disk parses with no problem and no torn bytes, then gives back its
  // entries.
  const ParsedJournal p = ParseJournal(ReadBytes(disk.Journal()));
  EXPECT_EQ(p.problem, "");
  EXPECT_EQ(p.tornBytes, 0u);
  return p.journal.entries;
}

TEST(JournalWriter, WritesEachAnswerOwnerOnlyKeepsTheJournalWhenDroppedAndRemovesItWhenAsked) {
  Disk disk;
  WriteBytes(disk.Journal(), "another test's journal");
  const JournalHeader header = NewClientHeader(disk);
  {
    // Begin finds another journal at the path and keeps it aside before writing the new header.
    auto writer = JournalWriter::Begin(disk.dir.path(), header);
    for (const JournalEntry& e : std::vector<JournalEntry>{{1, 1}, {2, 2}, {2, 1}}) writer->Append(e.item, e.code);
    // The writer's thread does the writing, so the test waits before reading the file.
    ASSERT_TRUE(writer->WaitUntilWritten(10s));
    EXPECT_EQ(EntriesOnDisk(disk), (std::vector<JournalEntry>{{1, 1}, {2, 2}, {2, 1}}));
    EXPECT_TRUE(writer->Status().ok);
    // Handed over but not waited for; dropping the writer must still get it onto the disk.
    writer->Append(3, 2);
  }  // dropped as by a crash: what was handed over is on the disk
  EXPECT_EQ(EntriesOnDisk(disk).size(), 4u);
  // The kept journal's .bad- name comes from the header's start time, kStarted, not from the time
  // of the check.
  struct stat st {};
  ASSERT_EQ(::stat(disk.Journal().c_str(), &st), 0);
  // The journal is readable and writable by its owner only.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // The journal found there when the test began was kept aside, not overwritten.
  EXPECT_EQ(ReadBytes(disk.Journal() + ".bad-20240506-143210"), "another test's journal");

  // Going on with it: a cut-short end is dropped by the first write.
  WriteBytes(disk.Journal(), ReadBytes(disk.Journal()) + "E0000");
  // The text appended above is a partial entry; parsing drops it and Resume carries on from the
  // four entries.
  TestJournal resumed = ParseJournal(ReadBytes(disk.Journal())).journal;
  auto writer = JournalWriter::Resume(disk.dir.path(), resumed);
  writer->Append(4, 1);
  ASSERT_TRUE(writer->WaitUntilWritten(10s));
  // After the first write the torn bytes are gone and the new entry follows the old ones.
  EXPECT_EQ(EntriesOnDisk(disk), (std::vector<JournalEntry>{{1, 1}, {2, 2}, {2, 1}, {3, 2}, {4, 1}}));
  // A journal gone from under the writer is written whole again.
  std::filesystem::remove(disk.Journal());
  writer->Append(5, 2);
  ASSERT_TRUE(writer->WaitUntilWritten(10s));
  // All six entries, written again with the header.
  EXPECT_EQ(EntriesOnDisk(disk).size(), 6u);

  // Remove deletes the journal, and later answers are not written.
  writer->Remove();
  EXPECT_FALSE(std::filesystem::exists(disk.Journal()));
  writer->Append(6, 1);  // nothing more after the test has ended
  EXPECT_FALSE(std::filesystem::exists(disk.Journal()));
}

TEST(JournalWriter, AFailingDiskIsReportedAndEveryAnswerWrittenOnceItIsBack) {
  struct Case {
    const char* name;
    // Pointer to the FlakyMedium flag that each case turns on.
    std::atomic<bool> FlakyMedium::*fault;
    const char* problem;
  };
  // Each fault has its own leading text in the status problem.
  for (const Case& c : {Case{"disk full", &FlakyMedium::full, "Error 61:Disk full"},
                        Case{"another disk in the drive", &FlakyMedium::swapped, "The data disk in the drive is not the one"}}) {
    Disk disk;
    FlakyMedium medium;
    (medium.*c.fault) = true;
    std::mutex m;
    std::vector<JournalStatus> reported;
    // The medium is passed in so its faults reach the writer; retries come every 5 ms and each
    // status change goes to the callback.
    auto writer = JournalWriter::Begin(disk.dir.path(), NewClientHeader(disk), medium,
                                       {.retryAfter = 5ms, .onStatusChange = [&](const JournalStatus& s) {
                                          // The callback runs on the writer's thread, so reported
                                          // is guarded by m.
                                          std::lock_guard lock(m);
                                          reported.push_back(s);
                                        }});
    writer->Append(1, 2);
    writer->Append(2, 1);
    // While the fault lasts, nothing can be written within the 50 ms.
    EXPECT_FALSE(writer->WaitUntilWritten(50ms)) << c.name;
    const JournalStatus failing = writer->Status();
    EXPECT_FALSE(failing.ok) << c.name;
    EXPECT_TRUE(failing.problem.starts_with(c.problem)) << failing.problem;
    EXPECT_NE(failing.problem.find(disk.Journal()), std::string::npos) << failing.problem;
    // Both answers wait unwritten, and the status counts them.
    EXPECT_EQ(failing.unwritten, 2u) << c.name;
    EXPECT_NE(JournalProblemText(failing).find(failing.problem), std::string::npos);
    // Not even the header reached the disk.
    EXPECT_FALSE(std::filesystem::exists(disk.Journal())) << c.name;

    // An answer given during the fault queues behind the others.
    writer->Append(3, 1);
    (medium.*c.fault) = false;
    // Once the fault clears, a retry writes all three answers in order.
    ASSERT_TRUE(writer->WaitUntilWritten(10s)) << c.name;
    EXPECT_TRUE(writer->Status().ok);
    EXPECT_EQ(EntriesOnDisk(disk), (std::vector<JournalEntry>{{1, 2}, {2, 1}, {3, 1}})) << c.name;
    // reported is read only after the writer is gone, under the same lock the callback took.
    writer.reset();
    std::lock_guard lock(m);
    ASSERT_GE(reported.size(), 2u) << c.name;
    EXPECT_FALSE(reported.front().ok);
    EXPECT_TRUE(reported.back().ok);
  }
}

// ---- Killed part-way, resumed, finished ---------------------------------------------------------------

// The client's answers: Final(i) for every item; the items of kPutRight are first answered
// otherwise and put right with F10 from the next item (89: across the start of section 2).
constexpr std::array kPutRight = {45, 89, 139};
// Item 1 with two choices: 1 + 7 % 2 = 2.
int Final(int item) { return 1 + (item * 7) % ChoicesOf(item); }
// Differs from Final on any item with at least two choices: Final 2 of 2 gives 2 % 2 + 1 = 1.
int Wrong(int item) { return Final(item) % ChoicesOf(item) + 1; }
bool PutRight(int item) { return std::find(kPutRight.begin(), kPutRight.end(), item) != kPutRight.end(); }

// What the client does with the screen as it is.
void Act(Presentation& p) {
  // An instruction screen is shown when Instructions() is not negative; it is dismissed first.
  if (p.Instructions() >= 0) {
    p.InstructionsRead();
    return;
  }
  const int item = p.Item().ID;
  // 0 means the item has no answer yet.
  const auto answer = [&p](int i) { return p.Answers()[static_cast<std::size_t>(i)]; };
  // The previous item is a put-right item still holding its wrong answer: go back, check the
  // screen shows it, and choose its final answer.
  if (PutRight(item - 1) && answer(item - 1) == Wrong(item - 1)) {
    const PresentationStep back = p.GoBack();
    EXPECT_EQ(Describe(p, back), "item:" + std::to_string(item - 1) + " answer:" + std::to_string(Wrong(item - 1)));
    p.Choose(Final(item - 1));
    return;
  }
  // A put-right item gets its wrong answer the first time; every other choice is Final.
  p.Choose(PutRight(item) && answer(item) == 0 ? Wrong(item) : Final(item));
}

struct KillCase {
  const char* name;
  int killedAt;          // the item on screen, not answered yet; 0: after the last answer
  std::string tail;      // bytes of an append cut short by the power cut
  const char* resumed;   // the resume's step
};

void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }

class KilledPartWay : public ::testing::TestWithParam<KillCase> {};

TEST_P(KilledPartWay, ResumedAndFinishedStoresTheAnswersOfOneUninterruptedRun) {
  const KillCase& c = GetParam();
  const auto rows = Rows();
  Presentation whole(rows);
  // Reference run, never interrupted, whose responses the resumed run must match.
  whole.Start();
  while (!whole.Finished()) Act(whole);

  Disk disk;
  const JournalHeader header = NewClientHeader(disk);
  {
    auto writer = JournalWriter::Begin(disk.dir.path(), header);
    Presentation p(rows);
    // Each answer the presentation records is handed to the writer.
    p.RecordAnswersTo([&](int item, int code) { writer->Append(item, code); });
    p.Start();
    auto killed = [&] {
      // Stop with item killedAt on screen and unanswered, or after the last answer when killedAt
      // is 0.
      return c.killedAt == 0 ? p.Finished() : p.Item().ID == c.killedAt && p.Answers()[static_cast<std::size_t>(c.killedAt)] == 0;
    };
    while (!killed()) Act(p);
    ASSERT_TRUE(writer->WaitUntilWritten(10s));
  }  // killed: neither saved nor removed
  // The tail stands for the append the power cut broke off.
  WriteBytes(disk.Journal(), ReadBytes(disk.Journal()) + c.tail);

  // The next start.
  disk.Accept();
  // The new client was never saved: still three clients.
  ASSERT_EQ(disk.table.ClientCount, 3);
  const InterruptedTest found = FindInterruptedTest(disk.location, disk.table, kNextDay);
  ASSERT_EQ(found.verdict, InterruptedTestVerdict::Offer) << found.text;
  // The offer names the item to resume, the last item when every item was answered.
  const int item = c.killedAt == 0 ? kItemCount : c.killedAt;
  EXPECT_EQ(found.text, "An interrupted test of client 4 was found (item " + std::to_string(item) +
                            " of 140, started 05/06/2024 2:32 PM). Resume it now?");
  EXPECT_EQ(found.client, 4);
  EXPECT_EQ(found.item, item);
  // The journal's client becomes the current client again, in slot 4.
  RestoreJournalClient(disk.table, found.journal);
  EXPECT_EQ(disk.table.CurrentClient, 4);
  auto writer = JournalWriter::Resume(disk.location.DataPath, found.journal);
  Presentation p(rows);
  p.RecordAnswersTo([&](int i, int code) { writer->Append(i, code); });
  // The first screen after the resume is checked against the case's step.
  EXPECT_EQ(Describe(p, p.Resume(found.journal.Answers())), c.resumed);
  while (!p.Finished()) Act(p);
  disk.table.Clients[4].Responses = p.Responses();
  // Saved as a new client, then the journal removed.
  SaveNewClient(disk.table, disk.location.DataFile);
  writer->Remove();

  ClientTable after;
  LoadClients(after, disk.location.DataFile);
  ASSERT_EQ(after.ClientCount, 4);
  ClientRecord expected = header.record;
  expected.Responses = whole.Responses();
  // The saved record is the header's record with the uninterrupted run's responses.
  EXPECT_EQ(after.Clients[4], expected);
  EXPECT_FALSE(std::filesystem::exists(disk.Journal()));
}

// The process really killed, the writer's thread with it, while the client answers an item every
// millisecond: the journal holds the answers up to some item (those not yet on the disk are lost,
// the client gives them again) and the resumed test ends as the uninterrupted one.
TEST(ProcessKilled, TheJournalLosesOnlyTheAnswersNotYetOnTheDisk) {
  const auto rows = Rows();
  Presentation whole(rows);
  whole.Start();
  while (!whole.Finished()) Act(whole);

  Disk disk;
  const JournalHeader header = NewClientHeader(disk);
  // Forks so the kill takes down a whole process, the writer's thread included.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto writer = JournalWriter::Begin(disk.dir.path(), header);
    // Exit 1 if the header never reached the disk, which the parent's SIGKILL check then reports.
    if (!writer->WaitUntilWritten(10s)) ::_exit(1);
    Presentation p(rows);
    p.RecordAnswersTo([&](int item, int code) { writer->Append(item, code); });
    p.Start();
    // About one answer every millisecond until item 120 is on screen.
    while (p.Item().ID < 120) {
      Act(p);
      std::this_thread::sleep_for(1ms);
    }
    ::raise(SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // The child must have ended by SIGKILL, not by exiting.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

  disk.Accept();
  const InterruptedTest found = FindInterruptedTest(disk.location, disk.table, kNextDay);
  ASSERT_EQ(found.verdict, InterruptedTestVerdict::Offer) << found.text;
  // The journal reaches at most item 120, less if answers were lost.
  EXPECT_LE(found.item, 120);
  const AnswerTable answers = found.journal.Answers();
  // Put-right items are skipped: their last entry may still be the wrong answer if the correction
  // was lost.
  for (int i = 1; i < found.item; ++i)
    if (!PutRight(i)) {
      EXPECT_EQ(answers[static_cast<std::size_t>(i)], Final(i)) << i;
    }
  RestoreJournalClient(disk.table, found.journal);
  Presentation p(rows);
  // Resumes from the journal's answers, with no writer this time.
  p.Resume(answers);
  while (!p.Finished()) Act(p);
  // Finished, the responses equal the uninterrupted run's.
  EXPECT_EQ(p.Responses(), whole.Responses());
}

// Kills at item 1, at item 89 with part of an entry appended, at item 90 before item 89 is put
// right, at item 140 with NUL bytes appended, and after the last answer.
INSTANTIATE_TEST_SUITE_P(
    Cases, KilledPartWay,
    ::testing::Values(KillCase{"AtItem1", 1, "", "instr:0 item:1"},
                      KillCase{"AtItem89", 89, "E0008", "instr:1 item:89"},
                      // Item 89 was answered wrongly; F10 puts it right from the resumed item 90.
                      KillCase{"AtItem90WithSection2sInstructionsShown", 90, "", "instr:2 item:90"},
                      KillCase{"AtItem140", 140, std::string(11, '\0'), "instr:4 item:140"},
                      KillCase{"AfterTheLastAnswerBeforeTheSave", 0, "", "note:end finished"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace calyxen
