#pragma once
// JSON text for the program's machine-readable outputs.
#include <string>
#include <string_view>

namespace calyxen {

// A JSON string literal of UTF-8 text: quotes, backslashes and control characters escaped.
std::string JsonQuoted(std::string_view utf8);
// The same appended to `out`.
void AppendJsonQuoted(std::string& out, std::string_view utf8);

}  // namespace calyxen
