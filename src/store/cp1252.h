#pragma once
// Windows-1252: the one-byte character set of the client data file and the report.
#include <string>
#include <string_view>

namespace calyxen {

// Decodes Windows-1252 bytes to UTF-8. The five unassigned bytes map to the C1 controls.
std::string Cp1252ToUtf8(std::string_view bytes);

// Encodes UTF-8 text to Windows-1252. A character with no Windows-1252 byte becomes '?'.
// Invalid UTF-8 bytes are taken as Windows-1252 already.
std::string Utf8ToCp1252(std::string_view utf8);

bool IsValidUtf8(std::string_view text);

// Windows-1252 bytes as UTF-8 for a terminal: a control character (C0, DEL, or one of the five
// unassigned bytes, which decode to C1 controls) shows as "?", so stored bytes cannot move the
// cursor or rewrite the screen; the NULs of a never-written field show as blanks, as in the
// program's client list.
std::string Cp1252ToTerminalText(std::string_view bytes);

// Site text files are UTF-8 when they are valid UTF-8, otherwise Windows-1252; returns UTF-8.
std::string SiteTextToUtf8(std::string_view bytes);

}  // namespace calyxen
