/*
 * Checks the Database and Recordset wrapper over SQLite files. Each test builds a file in a
 * temporary folder with RunSql, opens it through Database::Open and reads rows back through a
 * Recordset. Failures surface as FileError exceptions, and the tests compare the number() each one
 * carries; ErrorNumberOf turns a throwing call into that number. The tests cover failed opens,
 * exclusive locks, table listing, row order, cursor moves past both ends, field lookup by name,
 * and quoting of table names that come from outside.
 */
#include "inventory/database.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>

#include "inventory/questions.h"
#include "store/file_error.h"
#include "run_sql.h"
#include "test_support.h"

namespace calyxen {
namespace {

using testing::RunSql;
using testing::TempDir;
using testing::ReadBytes;
using testing::WriteBytes;

// Three items stored out of order; item 2 has an empty third choice, item 3 a Null one.
const char* const kSmall =
    "CREATE TABLE English (ID INTEGER, TestQuestion TEXT, ANSWER2 TEXT, ANSWER3 TEXT);"
    "INSERT INTO English VALUES (3, 'Third', 'No', NULL);"
    "INSERT INTO English VALUES (1, 'First', 'False', 'x');"
    "INSERT INTO English VALUES (2, 'Second', 'Sometimes', '');";

// Runs f and returns the number of the FileError it throws, or 0 when f returns normally; any
// other exception escapes and fails the test.
int ErrorNumberOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const FileError& e) {
    return e.number();
  }
  return 0;
}

TEST(Database, OpenFailuresCarryTheEngineNumbers) {
  TempDir dir;
  const std::string missing = dir / "CX_32.mdb";
  // Each way of failing to open gets its own number: a missing file, a missing folder and a file
  // of plain text. The text file gets the same number in either open mode.
  EXPECT_EQ(ErrorNumberOf([&] { Database::Open(missing, true); }), 3024);
  EXPECT_FALSE(std::filesystem::exists(missing));  // opening never creates the file
  EXPECT_EQ(ErrorNumberOf([&] { Database::Open(dir / "no-folder/CX_32.mdb", true); }), 3044);
  WriteBytes(dir / "text.mdb", "These are not the bytes of a database, just some text of reasonable length.\n");
  EXPECT_EQ(ErrorNumberOf([&] { Database::Open(dir / "text.mdb", true); }), 3051);
  EXPECT_EQ(ErrorNumberOf([&] { Database::Open(dir / "text.mdb", false); }), 3051);
}

TEST(Database, ExclusiveOpenKeepsOthersOut) {
  TempDir dir;
  const std::string path = dir / "CX_32.mdb";
  RunSql(path, kSmall);
  {
    Database first = Database::Open(path, true);
    // While first holds the file exclusively, a second open or its first query must fail. Either
    // call may throw, so both sit inside the lambda.
    EXPECT_EQ(ErrorNumberOf([&] { Database::Open(path, false).OpenRecordset("SELECT * FROM English"); }), 3045);
  }
  Database again = Database::Open(path, true);  // the destructor closed the first
  EXPECT_EQ(again.OpenRecordset("SELECT * FROM English").RecordCount(), 3);
}

// Opening only reads: holding the file exclusively must not write into it (the engine writes a
// first page into an empty file, or a new header into a damaged one, when a write lock is committed).
TEST(Database, ExclusiveOpenChangesNoByte) {
  TempDir dir;
  const std::string written = dir / "written.mdb";
  RunSql(written, kSmall);
  WriteBytes(dir / "empty.mdb", "");
  // A file with tables and a zero-length file are each read before and after an exclusive open and
  // close, and compared byte for byte.
  for (const std::string& path : {written, std::string(dir / "empty.mdb")}) {
    const std::string before = ReadBytes(path);
    Database::Open(path, true).Close();
    EXPECT_EQ(ReadBytes(path), before) << path;
  }
}

TEST(Database, TablesInTheDatabaseOrderWithoutEngineTables) {
  TempDir dir;
  const std::string path = dir / "CX_32.mdb";
  RunSql(path,
               "CREATE TABLE Spanish (ID INTEGER);"
               "CREATE TABLE Notes (n INTEGER PRIMARY KEY AUTOINCREMENT);"  // makes sqlite_sequence
               "INSERT INTO Notes DEFAULT VALUES;"
               "CREATE INDEX NotesIndex ON Notes(n);"
               "CREATE TABLE English (ID INTEGER);");
  Database db = Database::Open(path, true);
  // Only user tables are listed, in creation order. The index NotesIndex and the sqlite_sequence
  // table made by AUTOINCREMENT are left out.
  EXPECT_EQ(db.TableNames(), (std::vector<std::string>{"Spanish", "Notes", "English"}));
}

TEST(Database, BothQueryTextsAsWritten) {
  TempDir dir;
  RunSql(dir / "CX_32.mdb", kSmall);
  Database db = Database::Open(dir / "CX_32.mdb", true);
  // Collects the ID of each row from the current position up to EOF, so the list shows the order
  // the query returned.
  auto ids = [](Recordset rs) {
    std::vector<std::int64_t> out;
    for (; !rs.IsEOF(); rs.MoveNext()) out.push_back(*rs.IntField("ID"));
    return out;
  };
  // Without ORDER BY, the rows are expected in the order kSmall inserted them, 3, 1, 2. A
  // bracketed table name is accepted as written, and PresentationQuery keeps that same order.
  EXPECT_EQ(ids(db.OpenRecordset("Select * from [" + std::string("English") + "]")), (std::vector<std::int64_t>{3, 1, 2}));
  EXPECT_EQ(ids(db.OpenRecordset("SELECT * FROM English Order by id Asc")), (std::vector<std::int64_t>{1, 2, 3}));
  EXPECT_EQ(ids(db.OpenRecordset(PresentationQuery("English"))), (std::vector<std::int64_t>{3, 1, 2}));
}

TEST(Database, MovingPastEitherEndAndBack) {
  TempDir dir;
  RunSql(dir / "CX_32.mdb", kSmall);
  Database db = Database::Open(dir / "CX_32.mdb", true);
  Recordset rs = db.OpenRecordset("SELECT * FROM English Order by id Asc");
  // Starting on row 1, MovePrevious sets BOF but not EOF. Reading a field or moving back again
  // from there then throws 3021.
  EXPECT_FALSE(rs.IsBOF());
  EXPECT_EQ(rs.IntField("ID"), 1);
  rs.MovePrevious();  // before the first row
  EXPECT_TRUE(rs.IsBOF());
  EXPECT_FALSE(rs.IsEOF());
  EXPECT_EQ(ErrorNumberOf([&] { rs.Field("ID"); }), 3021);
  EXPECT_EQ(ErrorNumberOf([&] { rs.MovePrevious(); }), 3021);
  rs.MoveFirst();  // undone
  EXPECT_FALSE(rs.IsBOF());
  EXPECT_EQ(rs.IntField("ID"), 1);
  rs.MoveNext();
  rs.MoveNext();
  EXPECT_EQ(rs.IntField("ID"), 3);
  EXPECT_FALSE(rs.IsEOF());
  // Past the last row, MoveNext sets EOF, a further MoveNext throws, and MovePrevious comes back
  // to row 3.
  rs.MoveNext();
  EXPECT_TRUE(rs.IsEOF());
  EXPECT_EQ(ErrorNumberOf([&] { rs.MoveNext(); }), 3021);
  rs.MovePrevious();
  EXPECT_EQ(rs.IntField("ID"), 3);

  // A query with no rows is BOF and EOF at once.
  Recordset none = db.OpenRecordset("SELECT * FROM English WHERE ID > 10");
  EXPECT_TRUE(none.IsBOF());
  EXPECT_TRUE(none.IsEOF());
}

TEST(Database, FieldsByNameInAnyCaseWithNullApartFromEmpty) {
  TempDir dir;
  RunSql(dir / "CX_32.mdb", kSmall);
  Database db = Database::Open(dir / "CX_32.mdb", true);
  Recordset rs = db.OpenRecordset("SELECT * FROM English Order by id Asc");
  // Field names match in any letter case.
  EXPECT_EQ(rs.Field("answer2"), "False");
  EXPECT_EQ(rs.Field("Answer2"), "False");
  EXPECT_EQ(rs.IntField("id"), 1);
  EXPECT_EQ(rs.Field("ID"), "1");  // an integer field also reads as its text
  rs.MoveNext();
  // An empty string and SQL NULL stay apart: the empty string reads as an empty std::string, NULL
  // as nullopt.
  EXPECT_EQ(rs.Field("ANSWER3"), std::string());
  rs.MoveNext();
  EXPECT_EQ(rs.Field("ANSWER3"), std::nullopt);
  // An unknown column and an integer read of a text column throw different numbers.
  EXPECT_EQ(ErrorNumberOf([&] { rs.Field("ANSWER4"); }), 3265);
  EXPECT_EQ(ErrorNumberOf([&] { rs.IntField("TestQuestion"); }), 3464);
}

TEST(Database, OutsideNamesAreQuotedNotPasted) {
  // QuoteIdentifier wraps a name in double quotes and doubles any quote inside it.
  EXPECT_EQ(QuoteIdentifier("English"), "\"English\"");
  EXPECT_EQ(QuoteIdentifier("a\"b"), "\"a\"\"b\"");
  TempDir dir;
  RunSql(dir / "CX_32.mdb", kSmall);
  Database db = Database::Open(dir / "CX_32.mdb", true);
  const std::string hostile = "English\"; DROP TABLE English; --";
  // This name closes its quote and adds a DROP statement, yet it is read as one odd table name.
  // The query fails, and the table still holds its three rows afterwards.
  EXPECT_EQ(ErrorNumberOf([&] { db.OpenRecordset(PresentationQuery(hostile)); }), 3078);
  EXPECT_EQ(db.OpenRecordset(PresentationQuery("English")).RecordCount(), 3);
}

}  // namespace
}  // namespace calyxen
