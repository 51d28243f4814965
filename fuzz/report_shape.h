#pragma once
// The shape every report must have, whatever its site texts and client hold: whole CR LF lines,
// and no control character but those line ends and the form feed that is a page's first line.
#include <string>

#include "store/text.h"

namespace calyxen::fuzzing {

inline bool WholeReportLines(const std::string& report) {
  if (report.size() < 2 || !report.ends_with("\r\n")) return false;
  for (std::size_t i = 0; i < report.size(); ++i) {
    const auto c = static_cast<unsigned char>(report[i]);
    if (c == '\n' && (i == 0 || report[i - 1] != '\r')) return false;
    if (c == '\r' && (i + 1 == report.size() || report[i + 1] != '\n')) return false;
    if (c == '\f' && (i == 0 || report[i - 1] != '\n' || report.compare(i + 1, 2, "\r\n") != 0)) return false;
    if (IsControlChar(c) && c != '\r' && c != '\n' && c != '\f') return false;
  }
  return true;
}

}  // namespace calyxen::fuzzing
