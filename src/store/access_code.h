#pragma once
// The access code ("Secret Code") that guards the staff functions. CX.ini keeps only a salted
// SHA-256 hash of it: [Security] AccessCode=<salt hex>:<hash hex>, the hash taken over the salt
// bytes followed by the upper-case code. Without that key the site's default code applies.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "store/file_system.h"

namespace calyxen {

inline constexpr std::string_view kDefaultAccessCode = "K";
inline constexpr std::size_t kMaxAccessCodeLength = 8;

using Sha256Digest = std::array<std::uint8_t, 32>;
Sha256Digest Sha256(std::string_view bytes);

// ASCII letters upper-cased; other characters kept.
std::string UpperCaseCode(std::string_view code);

// Empty when `code` can be an access code, else why not: 1..8 characters, each a letter A to Z
// in either case, a digit, punctuation or a blank (ASCII, where upper-casing is well defined).
std::string AccessCodeProblem(std::string_view code);

// True when `typed`, upper-cased, is the site's access code. Throws std::runtime_error naming the
// file when the stored entry is malformed, so a damaged setting never silently opens the door.
bool CheckAccessCode(const std::string& iniPath, std::string_view typed, FileSystem& fs = LocalFileSystem());

// Stores a new access code (upper-cased, fresh random salt). Throws std::invalid_argument when
// AccessCodeProblem finds one, FileError when CX.ini cannot be written.
void SetAccessCode(const std::string& iniPath, std::string_view code, FileSystem& fs = LocalFileSystem());

}  // namespace calyxen
