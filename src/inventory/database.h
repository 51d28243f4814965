#pragma once
// The question database CX_32.mdb: an SQLite file read through a thin RAII layer that offers
// what the question screens use: the table list in the database's own order, a row set from a
// query text, first/next/previous, begin/end tests and fields by name. Engine failures are
// thrown as FileError carrying the engine's error number.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;

namespace calyxen {

// Engine error numbers beyond the file families of store/file_error.h.
inline constexpr int kErrNoCurrentRecord = 3021;     // row set before its first or past its last row
inline constexpr int kErrFileInUse = 3045;           // another program holds the database
inline constexpr int kErrInputTableNotFound = 3078;  // query names a table that does not exist
inline constexpr int kErrItemNotFound = 3265;        // no field of that name
inline constexpr int kErrDataTypeMismatch = 3464;    // field read as integer holds other text
inline constexpr int kErrQuery = 3000;               // any other engine failure

// "name" as an SQL identifier: in double quotes with inner quotes doubled, so a name taken from
// outside the program is always one identifier and never changes the statement around it.
std::string QuoteIdentifier(std::string_view name);

// One value of a field: Null (no text), or text; an integer column also keeps its number.
struct FieldValue {
  std::optional<std::string> text;
  std::optional<std::int64_t> integer;
};

// All rows of one query, read at once (a question table has 140 rows), with a current row.
// Before the first row is BOF, past the last is EOF; an empty row set is both. (The tests are
// IsBOF/IsEOF because EOF is a macro of the C library.)
class Recordset {
 public:
  Recordset() = default;

  bool IsBOF() const { return rows_.empty() || pos_ < 0; }
  bool IsEOF() const { return rows_.empty() || pos_ >= static_cast<long>(rows_.size()); }
  void MoveFirst();
  void MoveNext();      // from the last row onto EOF; at EOF throws 3021
  void MovePrevious();  // from the first row onto BOF; at BOF throws 3021
  long RecordCount() const { return static_cast<long>(rows_.size()); }

  // Whether a field of that name exists, letters compared without regard to case.
  bool HasField(std::string_view name) const;
  // The current row's field as text; std::nullopt for Null (an empty text stays ""). Throws
  // FileError 3265 for an unknown field and 3021 at BOF or EOF.
  std::optional<std::string> Field(std::string_view name) const;
  // The field as an integer; std::nullopt for Null. Text that is not a whole number throws 3464.
  std::optional<std::int64_t> IntField(std::string_view name) const;

  void Close();

 private:
  friend class Database;
  const FieldValue& Value(std::string_view name) const;

  std::string source_;  // database path, for error messages
  std::vector<std::string> names_;
  std::vector<std::vector<FieldValue>> rows_;
  long pos_ = 0;
};

// A statement parameter: Null, an integer or a text.
using SqlValue = std::variant<std::monostate, std::int64_t, std::string>;

class Database {
 public:
  // Opens an existing database file. A missing file throws FileError 3024 (it is never created),
  // a missing folder 3044, a file that is not a database 3051, a database another program holds
  // exclusively 3045. With `exclusive`, no other connection may use the file until Close.
  static Database Open(const std::string& path, bool exclusive);
  // Opens the file exclusively, creating an empty database when it does not exist.
  static Database OpenOrCreate(const std::string& path);

  Database() = default;
  Database(Database&& other) noexcept;
  Database& operator=(Database&& other) noexcept;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database();

  const std::string& path() const { return path_; }

  // Names of the tables in the order the database lists them (creation order), without the
  // engine's own sqlite_ tables.
  std::vector<std::string> TableNames();
  bool HasTable(std::string_view name);  // exact, case-sensitive name

  // Runs a query and returns all its rows, positioned on the first row.
  Recordset OpenRecordset(std::string_view queryText);

  // Runs one statement, binding ?1, ?2, ... to `params`.
  void Execute(std::string_view sql, const std::vector<SqlValue>& params = {});

  void Close();

 private:
  static Database OpenWith(const std::string& path, bool exclusive, bool create);
  [[noreturn]] void Fail(int rc, std::string_view what) const;

  sqlite3* db_ = nullptr;
  std::string path_;
};

// Undoes every change since construction unless Commit() was called.
class Transaction {
 public:
  explicit Transaction(Database& db);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void Commit();

 private:
  Database& db_;
  bool done_ = false;
};

}  // namespace calyxen
