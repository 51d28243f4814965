/*
 * Wraps SQLite in Database, Recordset and Transaction. Database checks the path itself before
 * opening. It then runs statements either through OpenRecordset, which reads every result row into
 * memory at once, or through Execute, which binds parameters and drops any rows. Recordset keeps
 * those rows behind a cursor and looks up fields by case-insensitive name. Fail turns every engine
 * error into a FileError, and a Transaction rolls back whatever it did not commit.
 */
#include "inventory/database.h"
#include "store/text.h"

#include <sqlite3.h>

#include <charconv>
#include <filesystem>
#include <system_error>
#include <utility>

#include "store/file_error.h"

namespace calyxen {
namespace {

// Frees a prepared statement however the function using it ends.
struct Statement {
  sqlite3_stmt* stmt = nullptr;
  ~Statement() { sqlite3_finalize(stmt); }
};

}  // namespace

std::string QuoteIdentifier(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    // A double quote inside the name is doubled: a"b becomes "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// ---- Recordset --------------------------------------------------------------------------------

void Recordset::MoveFirst() {
  if (rows_.empty()) throw FileError(kErrNoCurrentRecord, "No current record.", source_);
  pos_ = 0;
}

void Recordset::MoveNext() {
  if (IsEOF()) throw FileError(kErrNoCurrentRecord, "No current record.", source_);
  ++pos_;
}

void Recordset::MovePrevious() {
  if (IsBOF()) throw FileError(kErrNoCurrentRecord, "No current record.", source_);
  --pos_;
}

bool Recordset::HasField(std::string_view name) const {
  const std::string want(name);
  for (const auto& n : names_)
    if (sqlite3_stricmp(n.c_str(), want.c_str()) == 0) return true;
  return false;
}

const FieldValue& Recordset::Value(std::string_view name) const {
  const std::string want(name);
  for (std::size_t i = 0; i < names_.size(); ++i) {
    if (sqlite3_stricmp(names_[i].c_str(), want.c_str()) != 0) continue;
    // The name is matched before the cursor is checked, so an unknown field reports item-not-found
    // even with no current record.
    if (IsBOF() || IsEOF()) throw FileError(kErrNoCurrentRecord, "No current record.", source_);
    return rows_[static_cast<std::size_t>(pos_)][i];
  }
  throw FileError(kErrItemNotFound, "Item not found in this collection.", source_, "field " + want);
}

std::optional<std::string> Recordset::Field(std::string_view name) const { return Value(name).text; }

std::optional<std::int64_t> Recordset::IntField(std::string_view name) const {
  const FieldValue& v = Value(name);
  // An integer column is returned as stored. Text is trimmed of spaces and must parse in full: "
  // 42 " gives 42, "4x" is a data type mismatch, and a NULL gives nullopt.
  if (v.integer) return v.integer;
  if (!v.text) return std::nullopt;
  const std::string_view t = TrimText(*v.text, " ");
  std::int64_t n = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
  if (t.empty() || ec != std::errc() || end != t.data() + t.size())
    throw FileError(kErrDataTypeMismatch, "Data type mismatch in criteria expression.", source_,
                    "field " + std::string(name) + " holds '" + *v.text + "', not a whole number");
  return n;
}

void Recordset::Close() {
  names_.clear();
  rows_.clear();
  pos_ = 0;
}

// ---- Database ---------------------------------------------------------------------------------

Database::Database(Database&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), path_(std::move(other.path_)) {}

Database& Database::operator=(Database&& other) noexcept {
  if (this != &other) {
    // The target's own connection is closed before it takes over the other's.
    Close();
    db_ = std::exchange(other.db_, nullptr);
    path_ = std::move(other.path_);
  }
  return *this;
}

Database::~Database() { Close(); }

void Database::Close() {
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

void Database::Fail(int rc, std::string_view what) const {
  const std::string msg = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
  const std::string detail = what.empty() ? msg : std::string(what) + ": " + msg;
  // The low byte of an extended result code is its primary code, so SQLITE_BUSY_SNAPSHOT still
  // counts as SQLITE_BUSY.
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT: throw FileError(ErrorFamily::DatabaseCannotOpen, path_, detail);
    case SQLITE_CANTOPEN: throw FileError(ErrorFamily::DatabaseCannotOpen, path_, detail);
    case SQLITE_BUSY:
    case SQLITE_LOCKED: throw FileError(kErrFileInUse, "File already in use.", path_, detail);
    default: break;
  }
  // A missing table is recognised by the start of the engine's message text.
  if (msg.rfind("no such table", 0) == 0)
    throw FileError(kErrInputTableNotFound, "Cannot find the input table or query.", path_, detail);
  throw FileError(kErrQuery, "Database engine error.", path_, detail);
}

Database Database::Open(const std::string& path, bool exclusive) { return OpenWith(path, exclusive, false); }

Database Database::OpenOrCreate(const std::string& path) { return OpenWith(path, true, true); }

Database Database::OpenWith(const std::string& path, bool exclusive, bool create) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path p(path);
  // These checks come before SQLite sees the path. A missing folder, a missing file, a folder and
  // a device or pipe each get their own error.
  if (p.has_parent_path() && !fs::is_directory(p.parent_path(), ec))
    throw FileError(ErrorFamily::DatabaseBadPath, path);
  if (!create && !fs::exists(p, ec)) throw FileError(ErrorFamily::DatabaseNotFound, path);
  if (fs::is_directory(p, ec)) throw FileError(ErrorFamily::DatabaseCannotOpen, path, "a folder, not a file");
  // A pipe would hang the open and a device would be read without end.
  if (fs::exists(p, ec) && !fs::is_regular_file(p, ec))
    throw FileError(ErrorFamily::DatabaseCannotOpen, path, "not a regular file: a device or pipe is never used as one");

  Database d;
  d.path_ = path;
  // SQLITE_OPEN_READWRITE falls back to read-only on a write-protected file, which
  // sqlite3_db_readonly reports below.
  const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
  const int rc = sqlite3_open_v2(path.c_str(), &d.db_, flags, nullptr);
  // Fail throws, and d's destructor then closes whatever handle the failed open left.
  if (rc != SQLITE_OK) d.Fail(rc, "open");
  sqlite3_extended_result_codes(d.db_, 1);
  if (exclusive) {
    d.Execute("PRAGMA locking_mode=EXCLUSIVE");
    // Take the lock now rather than at the first read, so a second user is refused at open.
    // A write-protected file can only be held shared; exclusive mode keeps that lock too.
    if (sqlite3_db_readonly(d.db_, "main") == 1) {
      d.Execute("SELECT count(*) FROM sqlite_master");
    } else {
      // Ended by a rollback: exclusive mode keeps the lock either way, and a commit would
      // rewrite the header of a file another program wrote (or of an empty file) on opening.
      d.Execute("BEGIN EXCLUSIVE");
      d.Execute("ROLLBACK");
    }
  } else {
    // Reading the schema is what tells a database from any other file.
    d.Execute("SELECT count(*) FROM sqlite_master");
  }
  return d;
}

std::vector<std::string> Database::TableNames() {
  const Recordset rs = OpenRecordset(
      "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
      "ORDER BY rowid");
  std::vector<std::string> names;
  for (const auto& row : rs.rows_) names.push_back(row[0].text.value_or(""));
  return names;
}

bool Database::HasTable(std::string_view name) {
  for (const auto& t : TableNames())
    if (t == name) return true;
  return false;
}

Recordset Database::OpenRecordset(std::string_view queryText) {
  if (!db_) throw FileError(kErrQuery, "Database engine error.", path_, "database is closed");
  Statement s;
  // The exact length is passed, so the view need not end in a null character.
  int rc = sqlite3_prepare_v2(db_, queryText.data(), static_cast<int>(queryText.size()), &s.stmt, nullptr);
  if (rc != SQLITE_OK) Fail(rc, queryText);
  Recordset rs;
  rs.source_ = path_;
  const int columns = sqlite3_column_count(s.stmt);
  for (int c = 0; c < columns; ++c) {
    const char* n = sqlite3_column_name(s.stmt, c);
    rs.names_.emplace_back(n ? n : "");
  }
  while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
    std::vector<FieldValue> row(static_cast<std::size_t>(columns));
    for (int c = 0; c < columns; ++c) {
      FieldValue& v = row[static_cast<std::size_t>(c)];
      const int type = sqlite3_column_type(s.stmt, c);
      // A NULL column leaves both text and integer empty; every other value keeps a text form,
      // integers included.
      if (type == SQLITE_NULL) continue;
      if (type == SQLITE_INTEGER) v.integer = sqlite3_column_int64(s.stmt, c);
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, c));
      // The length is read after sqlite3_column_text, so it counts the bytes of that text.
      v.text = std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(s.stmt, c)));
    }
    rs.rows_.push_back(std::move(row));
  }
  // An error partway through stepping throws, and the rows read so far are discarded.
  if (rc != SQLITE_DONE) Fail(rc, queryText);
  return rs;
}

void Database::Execute(std::string_view sql, const std::vector<SqlValue>& params) {
  if (!db_) throw FileError(kErrQuery, "Database engine error.", path_, "database is closed");
  Statement s;
  int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &s.stmt, nullptr);
  if (rc != SQLITE_OK) Fail(rc, sql);
  for (std::size_t i = 0; i < params.size(); ++i) {
    const int slot = static_cast<int>(i) + 1;
    const SqlValue& p = params[i];
    if (const auto* n = std::get_if<std::int64_t>(&p)) {
      rc = sqlite3_bind_int64(s.stmt, slot, *n);
    } else if (const auto* t = std::get_if<std::string>(&p)) {
      // SQLITE_TRANSIENT makes SQLite copy the text, so the parameter need not outlive the bind.
      rc = sqlite3_bind_text(s.stmt, slot, t->data(), static_cast<int>(t->size()), SQLITE_TRANSIENT);
    } else {
      rc = sqlite3_bind_null(s.stmt, slot);
    }
    if (rc != SQLITE_OK) Fail(rc, sql);
  }
  while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
  }
  if (rc != SQLITE_DONE) Fail(rc, sql);
}

// ---- Transaction ------------------------------------------------------------------------------

Transaction::Transaction(Database& db) : db_(db) { db_.Execute("BEGIN IMMEDIATE"); }

Transaction::~Transaction() {
  // After a successful Commit nothing is left to do. Otherwise the destructor rolls back, and any
  // error from that is swallowed.
  if (done_) return;
  try {
    db_.Execute("ROLLBACK");
  } catch (...) {
    // The engine rolls back by itself when the statement that failed ended the transaction.
  }
}

void Transaction::Commit() {
  // done_ is set only once COMMIT succeeds, so a failed commit is still rolled back by the
  // destructor.
  db_.Execute("COMMIT");
  done_ = true;
}

}  // namespace calyxen
