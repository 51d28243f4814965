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

// The text after a UTF-8 byte-order mark, as some editors save one at the start of a file.
constexpr std::string_view WithoutByteOrderMark(std::string_view s) {
  return s.starts_with("\xEF\xBB\xBF") ? s.substr(3) : s;
}

// A C0 control character or DEL: never part of a name, a setting or a line of text.
constexpr bool IsControlChar(unsigned char c) { return c < 0x20 || c == 0x7f; }

// Position of the first control character of `s`, or npos.
constexpr std::size_t FindControlChar(std::string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i)
    if (IsControlChar(static_cast<unsigned char>(s[i]))) return i;
  return std::string_view::npos;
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
