// The SQLite engine, loaded the first time the tool touches the question database.
//
// Most commands (list, score, report, export without words, settings) never open CX_32.mdb, yet
// a library the program is linked against is mapped and relocated at every start. The tool is
// therefore linked against these forwarders instead: each one loads libsqlite3 on its first call
// and hands over to the real function. The program and the tests link SQLite itself.
//
// Every SQLite function the core calls needs its forwarder here; one that is missing links
// against the library again (which then loads at every start), and a test of the tool's linkage
// says so.
#include <dlfcn.h>
#include <sqlite3.h>

#include <stdexcept>
#include <string>

namespace {

constexpr const char* kLibrary = "libsqlite3.so.0";

void* Library() {
  static void* const handle = [] {
    // Lazily bound: of the library's own calls only those it makes are looked up.
    void* h = ::dlopen(kLibrary, RTLD_LAZY | RTLD_LOCAL);
    if (!h)
      throw std::runtime_error(std::string("the database engine SQLite (") + kLibrary +
                               ") cannot be loaded: " + ::dlerror());
    return h;
  }();
  return handle;
}

template <typename Function>
Function Real(const char* name) {
  void* f = ::dlsym(Library(), name);
  if (!f) throw std::runtime_error(std::string("the database engine SQLite (") + kLibrary + ") has no " + name);
  return reinterpret_cast<Function>(f);
}

}  // namespace

#define CALYXEN_FORWARD(Result, name, params, args)             \
  extern "C" Result name params {                               \
    static const auto real = Real<Result(*) params>(#name);     \
    return real args;                                           \
  }

CALYXEN_FORWARD(int, sqlite3_open_v2, (const char* file, sqlite3** db, int flags, const char* vfs),
                (file, db, flags, vfs))
CALYXEN_FORWARD(int, sqlite3_close_v2, (sqlite3* db), (db))
CALYXEN_FORWARD(int, sqlite3_extended_result_codes, (sqlite3* db, int on), (db, on))
CALYXEN_FORWARD(int, sqlite3_db_readonly, (sqlite3* db, const char* name), (db, name))
CALYXEN_FORWARD(const char*, sqlite3_errmsg, (sqlite3* db), (db))
CALYXEN_FORWARD(const char*, sqlite3_errstr, (int rc), (rc))
CALYXEN_FORWARD(int, sqlite3_prepare_v2,
                (sqlite3* db, const char* sql, int bytes, sqlite3_stmt** stmt, const char** tail),
                (db, sql, bytes, stmt, tail))
CALYXEN_FORWARD(int, sqlite3_step, (sqlite3_stmt* stmt), (stmt))
CALYXEN_FORWARD(int, sqlite3_finalize, (sqlite3_stmt* stmt), (stmt))
CALYXEN_FORWARD(int, sqlite3_column_count, (sqlite3_stmt* stmt), (stmt))
CALYXEN_FORWARD(const char*, sqlite3_column_name, (sqlite3_stmt* stmt, int column), (stmt, column))
CALYXEN_FORWARD(int, sqlite3_column_type, (sqlite3_stmt* stmt, int column), (stmt, column))
CALYXEN_FORWARD(sqlite3_int64, sqlite3_column_int64, (sqlite3_stmt* stmt, int column), (stmt, column))
CALYXEN_FORWARD(const unsigned char*, sqlite3_column_text, (sqlite3_stmt* stmt, int column), (stmt, column))
CALYXEN_FORWARD(int, sqlite3_column_bytes, (sqlite3_stmt* stmt, int column), (stmt, column))
CALYXEN_FORWARD(int, sqlite3_bind_int64, (sqlite3_stmt* stmt, int slot, sqlite3_int64 value), (stmt, slot, value))
CALYXEN_FORWARD(int, sqlite3_bind_null, (sqlite3_stmt* stmt, int slot), (stmt, slot))
CALYXEN_FORWARD(int, sqlite3_bind_text,
                (sqlite3_stmt* stmt, int slot, const char* text, int bytes, void (*destructor)(void*)),
                (stmt, slot, text, bytes, destructor))
CALYXEN_FORWARD(int, sqlite3_stricmp, (const char* a, const char* b), (a, b))
