#pragma once
// The report fixture site (tests/fixtures/report/site) and its clients.
//
// The site's CXB.TXT keeps the arithmetic visible: every scale has ten items (Truthfulness
// 11-20, Alcohol 21-30, Drugs 31-40, Depression 43-52, Suicide 53-62), a True answer earns one
// point, raw scores 1..10 give the percentiles 9, 10, 25, 40, 55, 70, 85, 90, 95, 99 in every
// norm group, and no truth correction, marker or pattern item touches these scales. Stress
// Coping: raw 60 (every rating 2) gives 20, raw 240 gives 92.
#include <filesystem>
#include <map>
#include <string>

#include "store/client_table.h"
#include "client_fixture.h"
#include "test_support.h"

namespace calyxen::testing {

inline const std::string kReportSite = std::string(CALYXEN_FIXTURES) + "/report/site";
inline const std::string kExpectedReports = std::string(CALYXEN_FIXTURES) + "/report/expected";

// A client with every item answered harmlessly (False, rating 2, "no problem"), then `answers`.
inline ClientRecord FixtureClient(const std::string& name, const std::map<int, char>& answers) {
  std::string responses(140, '2');
  for (int item = 113; item <= 127; ++item) responses[static_cast<std::size_t>(item - 1)] = '4';
  responses[118 - 1] = '1';  // depression rated 1 or 2
  responses[119 - 1] = '1';  // not suicidal
  for (const auto& [item, answer] : answers) responses[static_cast<std::size_t>(item - 1)] = answer;
  return MakeClient({.ClientName = name, .Age = "34", .DateOfBirth = "01/02/1990", .MaritalStatus = "2",
                     .Education = "4", .Responses = responses});
}

inline std::map<int, char> TrueItems(int first, int last, std::map<int, char> more = {}) {
  for (int i = first; i <= last; ++i) more[i] = '1';
  return more;
}

enum FixtureSlot { kNoElevation = 1, kInvalid = 2, kOneElevated = 3, kSeveral = 4 };

inline ClientTable FixtureClients() {
  ClientTable t;
  // Truthfulness 25, Alcohol 0, Drugs 9, Depression 10, Suicide 40, Stress Coping 20.
  auto noElevation = TrueItems(11, 13, TrueItems(31, 31, TrueItems(43, 44, TrueItems(53, 56))));
  // Truthfulness 95: an invalid profile.
  auto invalid = TrueItems(11, 19);
  // Alcohol 70; five Depression items left blank; item 123 answered 3 (drinking and drugs).
  auto one = TrueItems(11, 13, TrueItems(21, 26, {{43, ' '}, {44, ' '}, {45, '0'}, {46, '0'}, {47, '0'}, {123, '3'}}));
  // Truthfulness 90, Alcohol 99, Drugs 85, Depression 0, Suicide 95, Stress Coping 92.
  auto several = TrueItems(11, 18, TrueItems(21, 30, TrueItems(31, 37, TrueItems(53, 61))));
  for (int i : {90, 92, 95, 97, 101, 102, 104, 108, 109}) several[i] = '4';  // stress group A
  for (int i : {91, 93, 94, 96, 98, 103, 105, 107, 110}) several[i] = '1';  // stress group B
  several[99] = '3';
  several[112] = '4';
  several[113] = '1';
  several[126] = '0';
  several[127] = '2';
  t.Clients[kNoElevation] = FixtureClient("NOLAN ELLERY", noElevation);
  t.Clients[kInvalid] = FixtureClient("IVY VANCE", invalid);
  t.Clients[kOneElevated] = FixtureClient("OTIS LEE", one);
  t.Clients[kSeveral] = FixtureClient("SELMA VERITY", several);
  t.ClientCount = 4;
  t.CurrentClient = 1;
  return t;
}

// A copy of the fixture site in a scratch folder, to write reports into or to break.
inline void CopySite(const std::string& to) {
  std::filesystem::copy(kReportSite, to, std::filesystem::copy_options::recursive);
}

}  // namespace calyxen::testing
