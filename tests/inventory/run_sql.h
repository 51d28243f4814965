#pragma once
// Builds or changes a test database straight through the engine, apart from the layer under test.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

namespace calyxen::testing {

inline void RunSql(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
  sqlite3_free(err);
  sqlite3_close(db);
}

}  // namespace calyxen::testing
