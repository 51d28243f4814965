#pragma once
// Client records for tests: every field given by name, with ordinary values by default.
#include <string>

#include "store/client_record.h"

namespace calyxen::testing {

struct ClientFields {
  std::string ClientName;
  std::string Age = "30";
  std::string Gender = "1";
  std::string DateOfBirth = "01/02/1994";
  std::string Race = "1";
  std::string MaritalStatus = "1";
  std::string Education = "1";
  std::string TestDate = "03/04/2024";
  std::string Responses = std::string(140, '1');
  std::string EditCount = "0";
  std::string NameDeleted = "0";
};

inline ClientRecord MakeClient(const ClientFields& f) {
  ClientRecord r;
  r.ClientName = f.ClientName;
  r.Age = f.Age;
  r.Gender = f.Gender;
  r.DateOfBirth = f.DateOfBirth;
  r.Race = f.Race;
  r.MaritalStatus = f.MaritalStatus;
  r.Education = f.Education;
  r.TestDate = f.TestDate;
  r.Responses = f.Responses;
  r.EditCount = f.EditCount;
  r.NameDeleted = f.NameDeleted;
  return r;
}

// The 194 bytes of a record as DATA401.CX holds them.
inline std::string RecordBytes(const ClientRecord& r) {
  const auto b = EncodeRecord(r);
  return {b.data(), b.size()};
}

}  // namespace calyxen::testing
