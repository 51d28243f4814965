/*
 * Tests DeleteNames, which replaces each client name not yet marked deleted with random letters of
 * the same shape, sets the deleted mark in the table and in the file, and rewrites the data file.
 * The Disk fixture writes a three-record file and loads it into a ClientTable. Each test then runs
 * DeleteNames on that pair and compares the file before and after, record by record at multiples
 * of kRecordSize. Failure cases use a file system that fails at one chosen step of the replace,
 * and check that the file, the table and the folder all stay as they were.
 */
#include "store/name_deletion.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "client_fixture.h"
#include "stand_in_media.h"
#include "store/file_error.h"
#include "test_support.h"

namespace calyxen {
namespace {

using testing::MakeClient;
using testing::ReadBytes;
using testing::RecordBytes;
using testing::TempDir;
using testing::WriteBytes;

// Ann Lee and Bo (already deleted: "Xq"), a name with inner and trailing blanks, one with an
// apostrophe and a hyphen.
std::string SampleFile() {
  // The second record is already marked, so only the first and third should change. The third
  // name's leading and doubled inner blanks check that blanks keep their places.
  return RecordBytes(MakeClient({.ClientName = "Ann Lee"})) +
         RecordBytes(MakeClient({.ClientName = "Xq", .NameDeleted = "1"})) +
         RecordBytes(MakeClient({.ClientName = "  Mary  O'Hara-Smith", .Responses = std::string(140, '2')}));
}

struct Disk {
  TempDir dir;
  // Built from dir, which is declared just above it, so these two members must stay in this order.
  std::string file = dir / "DATA401.CX";
  ClientTable table;
  explicit Disk(const std::string& bytes = SampleFile()) {
    WriteBytes(file, bytes);
    // Loading the file just written makes the table and the file agree before any test changes
    // either.
    LoadClients(table, file);
  }
  // Every file of the folder but DATA401.CX (a temporary file left behind).
  std::vector<std::string> Others() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
      if (e.path().filename() != "DATA401.CX") out.push_back(e.path().filename().string());
    return out;
  }
};

// True when the scrambled name has letters where the original has characters (upper case for upper
// case) and blanks (or NULs) where it has them.
bool SameShape(std::string_view original, std::string_view scrambled) {
  // Unequal lengths fail at once, so the loop can index both views with one position.
  if (original.size() != scrambled.size()) return false;
  for (std::size_t i = 0; i < original.size(); ++i) {
    const char o = original[i], s = scrambled[i];
    // Example: "A b'" fits "Q xz". 'A' becomes an upper-case letter, the blank stays, and 'b' and
    // the apostrophe each become lower-case letters.
    if (o == ' ' || o == '\0') {
      if (s != o) return false;
    } else if (o >= 'A' && o <= 'Z') {
      if (s < 'A' || s > 'Z') return false;
    } else if (s < 'a' || s > 'z') {
      return false;
    }
  }
  return true;
}

TEST(NameDeletion, ScramblesEachUnmarkedNameAndChangesNothingElse) {
  Disk disk;
  const std::string before = ReadBytes(disk.file);
  // Two names change, because the second record was already marked.
  EXPECT_EQ(DeleteNames(disk.table, disk.file), 2);
  const std::string after = ReadBytes(disk.file);
  ASSERT_EQ(after.size(), before.size());
  for (int slot = 1; slot <= 3; ++slot) {
    // Slot 1 starts at offset 0. The name is the first 25 bytes of a record, and byte 193 holds
    // the deleted mark.
    const std::size_t at = static_cast<std::size_t>(slot - 1) * kRecordSize;
    const std::string_view oldName = std::string_view(before).substr(at, 25);
    const std::string_view newName = std::string_view(after).substr(at, 25);
    SCOPED_TRACE(slot);
    if (slot == 2) {
      EXPECT_EQ(newName, oldName);  // already deleted: left alone
    } else {
      EXPECT_TRUE(SameShape(oldName, newName)) << newName;
      EXPECT_NE(newName, oldName);
    }
    EXPECT_EQ(after[at + 193], '1');
    // Bytes 25 to 192 lie between the name and the mark, so a stray write anywhere in them fails
    // here.
    EXPECT_EQ(after.substr(at + 25, 168), before.substr(at + 25, 168));  // every other field byte for byte
    // The table in memory must hold exactly the bytes now on disk.
    EXPECT_EQ(disk.table.Clients[static_cast<std::size_t>(slot)].ClientName.view(), newName);
    EXPECT_EQ(disk.table.Clients[static_cast<std::size_t>(slot)].NameDeleted.view(), "1");
  }
  EXPECT_TRUE(disk.Others().empty());
}

TEST(NameDeletion, SecondRunChangesNothing) {
  Disk disk;
  DeleteNames(disk.table, disk.file);
  const std::string once = ReadBytes(disk.file);
  const auto modified = std::filesystem::last_write_time(disk.file);
  EXPECT_EQ(DeleteNames(disk.table, disk.file), 0);
  EXPECT_EQ(ReadBytes(disk.file), once);
  // With every name already marked there is nothing to change, and the file is not written at all.
  EXPECT_EQ(std::filesystem::last_write_time(disk.file), modified);  // not even rewritten
}

TEST(NameDeletion, NoClientsMeansNoFileAccess) {
  TempDir dir;
  ClientTable table;
  // An empty table returns 0 without creating the file.
  EXPECT_EQ(DeleteNames(table, dir / "DATA401.CX"), 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "DATA401.CX"));
}

TEST(NameDeletion, TwoCopiesOfOneFileGetDifferentNames) {
  Disk a, b;
  DeleteNames(a.table, a.file);
  DeleteNames(b.table, b.file);
  // The two files are identical, yet their new names differ, while both keep the original's shape.
  EXPECT_NE(a.table.Clients[1].ClientName, b.table.Clients[1].ClientName);
  EXPECT_NE(a.table.Clients[3].ClientName, b.table.Clients[3].ClientName);
  EXPECT_TRUE(SameShape(b.table.Clients[3].ClientName.view(), a.table.Clients[3].ClientName.view()));
}

TEST(NameDeletion, LettersAreDrawnFromTheRandomSourceWithoutBias) {
  // 0 and 25 give the first and last letter; a number from the incomplete top round is drawn again.
  std::vector<std::uint32_t> numbers = {0, 25, UINT32_MAX, 27};
  std::size_t next = 0;
  const RandomSource scripted = [&] { return numbers[next++]; };
  // 'A' takes 0 and stays 'A'. 'b' takes 25 and becomes 'z'. The blank takes no number. 'c' draws
  // UINT32_MAX, which is drawn again, then 27, which is 1 past 26 and gives 'b'. That makes four
  // numbers in all.
  EXPECT_EQ(ScrambledName("Ab c", scripted), "Az b");
  EXPECT_EQ(next, 4u);
}

TEST(NameDeletion, AFailureAtAnyStepOfTheReplaceLeavesEveryNameAsItWas) {
  using testing::ReplaceStep;
  for (ReplaceStep step : {ReplaceStep::CreateTemporary, ReplaceStep::Write, ReplaceStep::Flush, ReplaceStep::Close,
                           ReplaceStep::Rename}) {
    SCOPED_TRACE(static_cast<int>(step));
    Disk disk;
    const std::string before = ReadBytes(disk.file);
    const ClientTable tableBefore = disk.table;
    // A failed write reports ENOSPC and every other step reports EIO. Each must throw FileError
    // and leave no temporary file behind.
    testing::FailingFileSystem failing(step, step == ReplaceStep::Write ? ENOSPC : EIO);
    EXPECT_THROW(DeleteNames(disk.table, disk.file, failing), FileError);
    EXPECT_EQ(ReadBytes(disk.file), before);
    // The whole table is compared, so names scrambled in memory before the failure must be undone
    // too.
    EXPECT_TRUE(disk.table.Clients == tableBefore.Clients);
    EXPECT_TRUE(disk.Others().empty()) << disk.Others().front();
    // The same disk then succeeds as a whole.
    EXPECT_EQ(DeleteNames(disk.table, disk.file), 2);
  }
}

TEST(NameDeletion, TheFileKeepsItsPermissions) {
  Disk disk;
  namespace fs = std::filesystem;
  // After the replace, the file must still carry exactly owner read and write.
  fs::permissions(disk.file, fs::perms::owner_read | fs::perms::owner_write);
  DeleteNames(disk.table, disk.file);
  EXPECT_EQ(fs::status(disk.file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST(NameDeletion, AFileShorterThanTheListIsRefusedUntouched) {
  Disk disk;
  // The file holds two records while the table lists three. DeleteNames throws before writing, and
  // the first name keeps its blank padding to 25.
  const std::string shortFile = SampleFile().substr(0, 2 * kRecordSize);
  WriteBytes(disk.file, shortFile);
  EXPECT_THROW(DeleteNames(disk.table, disk.file), FileError);
  EXPECT_EQ(ReadBytes(disk.file), shortFile);
  EXPECT_EQ(disk.table.Clients[1].ClientName.view(), "Ann Lee" + std::string(18, ' '));
}

}  // namespace
}  // namespace calyxen
