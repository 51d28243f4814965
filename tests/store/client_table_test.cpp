/*
 * Tests the fixed-width 194-byte client record and the table of up to 51 clients kept in slots 1
 * to count, with slot 0 unused. Loading derives the count by rounding the file length and reports
 * a file that is not whole records. Saving writes one record at its slot's offset. The new-client
 * steps begin a slot, save it, then count it, or cut an abandoned record away. Failures are caused
 * either by a forwarding file system whose chosen calls throw or by a lowered process file-size
 * limit. Each test works in its own temporary folder.
 */
#include "store/client_table.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "store/file_error.h"
#include "client_fixture.h"
#include "forwarding_file_system.h"
#include "test_support.h"

namespace calyxen {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// Codes are kept as one-character digit strings, and "N" marks a date of birth that was not given.
ClientRecord SampleClient(const std::string& name) {
  return testing::MakeClient({.ClientName = name, .Age = "34", .Gender = "2", .DateOfBirth = "N", .Race = "3",
                              .Education = "4", .TestDate = "03/15/2026"});
}

// The bytes are checked at fixed offsets: name 0–24, age 25–27, test date 42–51, and the last two
// bytes at 192. Names are stored as single bytes with no UTF-8 conversion, and decoding the bytes
// gives back an equal record.
TEST(ClientRecord, FieldsAreCutPaddedAndEncodedByteForByte) {
  ClientRecord r = SampleClient("Abcdefghijklmnopqrstuvwxyz1234");  // 30 characters
  EXPECT_EQ(r.ClientName.view(), "Abcdefghijklmnopqrstuvwxy");
  r.ClientName = "Ann";
  EXPECT_EQ(r.ClientName.view(), "Ann" + std::string(22, ' '));
  EXPECT_EQ(r.DateOfBirth.view(), "N         ");

  r.ClientName = "Jos\xE9 Pe\xF1" "a";  // Windows-1252 e-acute and n-tilde, one byte each
  const auto bytes = EncodeRecord(r);
  const std::string disk(bytes.data(), bytes.size());
  EXPECT_EQ(disk.substr(0, 25), "Jos\xE9 Pe\xF1" "a" + std::string(16, ' '));
  EXPECT_EQ(disk.substr(25, 3), "34 ");
  EXPECT_EQ(disk.substr(42, 10), "03/15/2026");
  EXPECT_EQ(disk.substr(192, 2), "00");
  EXPECT_EQ(DecodeRecord(disk), r);
}

// Loading resets the count and the current slot even when they held earlier values, and creates a
// missing file with zero bytes.
TEST(ClientTable, MissingFileIsCreatedEmpty) {
  TempDir dir;
  ClientTable t;
  t.ClientCount = 7;
  t.CurrentClient = 3;
  LoadClients(t, dir / "DATA401.CX");
  EXPECT_EQ(t.ClientCount, 0);
  EXPECT_EQ(t.CurrentClient, 0);
  EXPECT_TRUE(std::filesystem::exists(dir / "DATA401.CX"));
  EXPECT_EQ(std::filesystem::file_size(dir / "DATA401.CX"), 0u);
}

// The count is length divided by 194, rounded to nearest, and halves go to the even neighbour. So
// 97 (0.5) gives 0, 291 (1.5) gives 2, and 485 (2.5) gives 2, but 98 and 486 round up to 1 and 3.
TEST(ClientTable, CountIsRoundedQuotientHalvesToEven) {
  const struct { std::uint64_t length; std::int64_t count; } cases[] = {
      {0, 0}, {96, 0}, {97, 0}, {98, 1}, {194, 1}, {194 + 97, 2}, {2 * 194 + 97, 2}, {2 * 194 + 98, 3},
      {3 * 194, 3}, {3 * 194 + 96, 3},
  };
  for (const auto& c : cases) EXPECT_EQ(RecordCountOfLength(c.length), c.count) << "length " << c.length;
}

// 488 bytes is 2.515 records, so the count is 3. Slot 3 holds only its first 100 bytes, which
// leaves the end of its responses (index 139, byte 191) as NUL. A non-empty load makes slot 1
// current.
TEST(ClientTable, LoadsSlotsOneToCountAndAShortLastRecord) {
  TempDir dir;
  std::string bytes;
  for (const char* name : {"Ann", "Bob", "Cy"}) {
    const auto rec = EncodeRecord(SampleClient(name));
    bytes.append(rec.data(), rec.size());
  }
  WriteBytes(dir / "DATA401.CX", bytes.substr(0, 2 * 194 + 100));  // rounds up to 3
  ClientTable t;
  LoadClients(t, dir / "DATA401.CX");
  ASSERT_EQ(t.ClientCount, 3);
  EXPECT_EQ(t.CurrentClient, 1);
  EXPECT_EQ(t.Clients[0], ClientRecord{});  // slot 0 stays empty
  EXPECT_EQ(t.Clients[2].ClientName.Trimmed(), "Bob");
  EXPECT_EQ(t.Clients[3].ClientName.Trimmed(), "Cy");
  EXPECT_EQ(t.Clients[3].Responses[139], '\0');  // past the end of the file
}

// A cut-off last record would otherwise become a client of NULs without a word.
TEST(ClientTable, ADataFileNotAWholeNumberOfRecordsIsReportedWithItsSize) {
  // A remainder that rounds up is loaded as a damaged client, with the missing byte count (194 −
  // 100 = 94) in the warning. A remainder that rounds down is left uncounted. A whole file gives
  // no warning, which value_or turns into "".
  TempDir dir;
  const std::string file = dir / "DATA401.CX";
  std::string bytes;
  for (const char* name : {"Ann", "Bob", "Cy"}) {
    const auto rec = EncodeRecord(SampleClient(name));
    bytes.append(rec.data(), rec.size());
  }
  const struct {
    std::size_t length;
    std::string warning;
  } cases[] = {
      {3 * 194, ""},
      {2 * 194 + 100, file + " is 488 bytes long, which is not a whole number of 194-byte client records: after 2 "
                             "records come 100 more bytes, read as client 3 with its last 94 characters missing. "
                             "Check that client's details and answers."},
      {2 * 194 + 38, file + " is 426 bytes long, which is not a whole number of 194-byte client records: after 2 "
                            "records come 38 more bytes, which are not counted as a client. They may be the start "
                            "of a record that was never completed."},
  };
  for (const auto& c : cases) {
    WriteBytes(file, bytes.substr(0, c.length));
    ClientTable t;
    EXPECT_EQ(LoadClients(t, file).value_or(""), c.warning);
    EXPECT_EQ(ReadClients(t, file).value_or(""), c.warning);
    // OnDisk keeps the exact bytes read, including any partial tail, and not bytes re-encoded from
    // the records.
    EXPECT_EQ(t.OnDisk, bytes.substr(0, c.length));  // what a guarded write compares the file with
  }
}

// 52 records would need slot 52, past the 51 client slots, so loading throws FileError naming the
// file and the count.
TEST(ClientTable, MoreThanFiftyOneRecordsIsRefusedWithTheFileNamed) {
  TempDir dir;
  WriteBytes(dir / "DATA401.CX", std::string(52 * 194, ' '));
  ClientTable t;
  try {
    LoadClients(t, dir / "DATA401.CX");
    FAIL() << "expected an error";
  } catch (const FileError& e) {
    EXPECT_NE(std::string(e.what()).find("DATA401.CX"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("52 client records"), std::string::npos);
  }
}

// Slot n is written at offset (n − 1) × 194, so slot 2 replaces bytes 194–387 and nothing else.
// Slot 4 lands at 582, just past a three-record file, which grows the file to 776 bytes.
TEST(ClientTable, SaveClientWritesExactlyItsOwnRecord) {
  TempDir dir;
  const std::string before = std::string(194, 'a') + std::string(194, 'b') + std::string(194, 'c');
  WriteBytes(dir / "DATA401.CX", before);
  ClientTable t;
  LoadClients(t, dir / "DATA401.CX");
  t.Clients[2] = SampleClient("Changed");
  SaveClient(t, 2, dir / "DATA401.CX");

  const std::string after = ReadBytes(dir / "DATA401.CX");
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after.substr(0, 194), before.substr(0, 194));
  const auto rec = EncodeRecord(t.Clients[2]);
  EXPECT_EQ(after.substr(194, 194), std::string(rec.data(), rec.size()));
  EXPECT_EQ(after.substr(388), before.substr(388));

  // A new client past the end extends the file by one record at its offset.
  t.Clients[4] = SampleClient("New");
  SaveClient(t, 4, dir / "DATA401.CX");
  EXPECT_EQ(ReadBytes(dir / "DATA401.CX").size(), 4u * 194);
}

// Lets the process write files only up to `bytes`, as a nearly full medium does, while alive.
class FileSizeLimit {
 public:
  // Only the soft limit is lowered, and the hard limit is kept so the destructor can raise it
  // again. SIGXFSZ is ignored so that a write past the limit fails with an error instead of
  // killing the test process.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit lower{bytes, old_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &lower);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldSignal_);
  }

 private:
  rlimit old_{};
  void (*oldSignal_)(int) = nullptr;
};

// The limit of 488 bytes leaves room for 100 of the new record's bytes at offset 388. The save
// must throw and still leave the file at its old 388 bytes, so a reload counts 2.
TEST(ClientTable, ANewRecordCutShortByAFullMediumIsNotLeftBehind) {
  TempDir dir;
  const std::string before = std::string(194, 'a') + std::string(194, 'b');
  WriteBytes(dir / "DATA401.CX", before);
  ClientTable t;
  LoadClients(t, dir / "DATA401.CX");
  t.Clients[3] = SampleClient("New");
  try {
    // The limiter lives inside the try block, so it restores the old limit before the catch runs
    // and before the file is read back.
    FileSizeLimit full(2 * 194 + 100);  // room for half of the new record
    SaveClient(t, 3, dir / "DATA401.CX");
    ADD_FAILURE() << "expected an error";
  } catch (const FileError& e) {
    EXPECT_EQ(e.number(), 61);
  }
  EXPECT_EQ(ReadBytes(dir / "DATA401.CX"), before);
  LoadClients(t, dir / "DATA401.CX");
  EXPECT_EQ(t.ClientCount, 2);
}

// Only slots 1 to 51 are valid. Each refused slot throws before anything is written, so the
// one-record file stays unchanged.
TEST(ClientTable, SlotOutsideTheTableIsRefusedAndNothingIsWritten) {
  TempDir dir;
  WriteBytes(dir / "DATA401.CX", std::string(194, 'a'));
  ClientTable t;
  for (int slot : {-1, 0, 52, 200}) EXPECT_THROW(SaveClient(t, slot, dir / "DATA401.CX"), std::out_of_range) << slot;
  EXPECT_EQ(ReadBytes(dir / "DATA401.CX"), std::string(194, 'a'));
}

// ClearClient blanks the current slot to spaces but keeps its date of birth. CommitNewClient adds
// one to the count and throws once 51 clients are already counted.
TEST(ClientTable, ClearClientBlanksAllButDateOfBirthAndCommitCounts) {
  ClientTable t;
  t.Clients[5] = SampleClient("Dee");
  t.Clients[5].DateOfBirth = "01/02/1990";
  t.CurrentClient = 5;
  ClearClient(t);
  EXPECT_EQ(t.Clients[5].ClientName.view(), std::string(25, ' '));
  EXPECT_EQ(t.Clients[5].Responses.view(), std::string(140, ' '));
  EXPECT_EQ(t.Clients[5].DateOfBirth.view(), "01/02/1990");

  t.ClientCount = 50;
  CommitNewClient(t);
  EXPECT_EQ(t.ClientCount, 51);
  EXPECT_THROW(CommitNewClient(t), std::out_of_range);  // no 52nd client
}

// BeginNewClient makes slot count + 1 current. It resets the responses to 140 '0' characters,
// NameDeleted to "0" and the test date to MM/DD/YYYY from the given date. It leaves the name and
// age as they were in the slot and does not change the count. When the table is full it throws and
// leaves CurrentClient alone.
TEST(ClientTable, BeginNewClientFillsTheNextSlotForTheForms) {
  ClientTable t;
  t.ClientCount = 2;
  t.CurrentClient = 1;
  t.Clients[3] = SampleClient("Left by an abandoned addition");
  t.Clients[3].NameDeleted = "1";
  BeginNewClient(t, std::chrono::year{2024} / 5 / 6);
  EXPECT_EQ(t.CurrentClient, 3);
  EXPECT_EQ(t.ClientCount, 2);
  const ClientRecord& r = t.Clients[3];
  EXPECT_EQ(r.Responses.view(), std::string(140, '0'));
  EXPECT_EQ(r.NameDeleted.view(), "0");
  EXPECT_EQ(r.TestDate.view(), "05/06/2024");
  EXPECT_EQ(r.ClientName.Trimmed(), "Left by an abandoned addi");  // the client form fills the rest
  EXPECT_EQ(r.Age.view(), "34 ");

  BeginNewClient(t, std::chrono::year{1999} / 12 / 31);
  EXPECT_EQ(t.Clients[3].TestDate.view(), "12/31/1999");

  t.ClientCount = 51;
  t.CurrentClient = 7;
  EXPECT_THROW(BeginNewClient(t, std::chrono::year{2024} / 5 / 6), std::out_of_range);
  EXPECT_EQ(t.CurrentClient, 7);
}

// Writing and counting go together. Once slot 3 is counted, making the already-counted slot 2
// current is refused with logic_error, and the count does not move.
TEST(ClientTable, SaveNewClientWritesAndCountsInOneStep) {
  TempDir dir;
  const std::string file = dir / "DATA401.CX";
  WriteBytes(file, std::string(2 * 194, 'a'));
  ClientTable t;
  LoadClients(t, file);
  BeginNewClient(t, std::chrono::year{2024} / 5 / 6);
  t.Clients[3].ClientName = "New";
  SaveNewClient(t, file);
  EXPECT_EQ(t.ClientCount, 3);
  EXPECT_EQ(ReadBytes(file).substr(2 * 194), testing::RecordBytes(t.Clients[3]));

  // Only the new client may be saved this way.
  t.CurrentClient = 2;
  EXPECT_THROW(SaveNewClient(t, file), std::logic_error);
  EXPECT_EQ(t.ClientCount, 3);
}

TEST(ClientTable, AFailedSaveOfTheNewClientCountsNothing) {
  struct Protected : testing::ForwardingFileSystem {
    // Only WriteAt is overridden; every other call goes on to the real file system.
    void WriteAt(const std::string& p, std::uint64_t, std::string_view) override { throw FileErrorFromErrno(EROFS, p); }
  } fs;
  TempDir dir;
  const std::string file = dir / "DATA401.CX";
  WriteBytes(file, std::string(194, 'a'));
  ClientTable t;
  LoadClients(t, file);
  BeginNewClient(t, std::chrono::year{2024} / 5 / 6);
  // The write throws before the count would be raised, so the count stays 1, the new slot stays
  // current and the file keeps its one record.
  EXPECT_THROW(SaveNewClient(t, file, fs), FileError);
  EXPECT_EQ(t.ClientCount, 1);
  EXPECT_EQ(t.CurrentClient, 2);
  EXPECT_EQ(ReadBytes(file), std::string(194, 'a'));
}

// The file is cut back to count × 194 bytes when it holds at most one record more, whole or
// partial. A shorter file is left as it is.
TEST(ClientTable, DiscardUncommittedCutsOnlyTheAbandonedRecord) {
  TempDir dir;
  const std::string file = dir / "DATA401.CX";
  const std::string committed = std::string(194, 'a') + std::string(194, 'b');
  ClientTable t;
  t.ClientCount = 2;
  struct Case {
    std::string bytes;
    std::string after;
  };
  const Case cases[] = {
      {committed + std::string(194, 'c'), committed},          // the record "Check" wrote
      {committed + std::string(90, 'c'), committed},           // a piece of one
      {committed, committed},                                  // nothing to cut
      {committed.substr(0, 300), committed.substr(0, 300)},    // shorter: left as it is
  };
  for (const auto& c : cases) {
    WriteBytes(file, c.bytes);
    DiscardUncommitted(t, file);
    EXPECT_EQ(ReadBytes(file), c.after) << c.bytes.size();
  }

  // Two records more than counted: the table is not this file's, and nothing is cut.
  WriteBytes(file, committed + std::string(2 * 194, 'c'));
  // Two extra records mean the file does not match the table, so DiscardUncommitted throws without
  // cutting, and the file stays at four records.
  EXPECT_THROW(DiscardUncommitted(t, file), FileError);
  EXPECT_EQ(ReadBytes(file).size(), 4u * 194);

  // A missing file has nothing to cut.
  EXPECT_NO_THROW(DiscardUncommitted(t, dir / "none.CX"));
  EXPECT_FALSE(std::filesystem::exists(dir / "none.CX"));
}

// Truncate on a missing file throws FileError number 53, carrying the exact path given.
TEST(ClientTable, TruncateOfAMissingFileIsFileNotFound) {
  TempDir dir;
  try {
    LocalFileSystem().Truncate(dir / "DATA401.CX", 0);
    FAIL() << "expected an error";
  } catch (const FileError& e) {
    EXPECT_EQ(e.number(), 53);
    EXPECT_EQ(e.path(), dir / "DATA401.CX");
  }
}

// A list line is the slot number, a dash and all 25 name bytes, converted from Windows-1252 to
// UTF-8, so é and ñ become two bytes each. Slot 4 was never written, and its NUL bytes show as 25
// spaces.
TEST(ClientTable, ClientListLineShowsSlotAndWholeName) {
  ClientTable t;
  t.Clients[3].ClientName = "Jos\xE9 Pe\xF1" "a";  // Windows-1252, one byte each
  t.Clients[12].ClientName = "Ann";
  EXPECT_EQ(ClientListLine(t, 3), "3-Jos\xC3\xA9 Pe\xC3\xB1" "a" + std::string(16, ' '));
  EXPECT_EQ(ClientListLine(t, 12), "12-Ann" + std::string(22, ' '));
  EXPECT_EQ(ClientListLine(t, 4), "4-" + std::string(25, ' '));  // never written: NULs
  EXPECT_THROW(ClientListLine(t, 52), std::out_of_range);
}

// Names come back padded to each table's width: gender 6, race 15, marital 9 and education 28. The
// code ' ' also reads as N/A, the same as '0'.
TEST(CodeTables, CodeZeroIsNotAvailableEverywhere) {
  CodeTables c;
  FillCodeTables(c);
  EXPECT_EQ(CodeName(c.GenderNames, '0'), "N/A   ");
  EXPECT_EQ(CodeName(c.RaceNames, '0'), "N/A" + std::string(12, ' '));
  EXPECT_EQ(CodeName(c.MaritalNames, '0'), "N/A      ");
  EXPECT_EQ(CodeName(c.EducationNames, '0'), "N/A" + std::string(25, ' '));
  EXPECT_EQ(CodeName(c.RaceNames, '5'), "Native American");
  EXPECT_EQ(CodeName(c.EducationNames, '5'), "Partially Completed College ");
  EXPECT_EQ(CodeName(c.GenderNames, ' '), "N/A   ");
}

}  // namespace
}  // namespace calyxen
