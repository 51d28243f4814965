#pragma once
// Small text helpers shared by the readers of site and settings files.
#include <string>
#include <string_view>

namespace calyxen {

// The text without the given characters at either end (blanks and tabs unless told otherwise).
constexpr std::string_view TrimText(std::string_view s, std::string_view chars = " \t") {
  const auto first = s.find_first_not_of(chars);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(chars) - first + 1);
}

// Bytes as lower-case hexadecimal digits, two per byte.
inline std::string HexOf(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

}  // namespace calyxen
