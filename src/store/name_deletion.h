#pragma once
// Name deletion: when a site hands a data disk back, every client name on it is replaced by
// random letters so the stored answers can no longer be tied to a person. A name of the same
// shape stays (letters where there were characters, blanks where there were blanks), the record
// is marked deleted, and nothing else changes. The data file is replaced whole, so a failure
// leaves every name as it was.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "store/client_table.h"
#include "store/file_system.h"

namespace calyxen {

// A uniformly drawn number from the system's cryptographically secure random source. Throws
// std::runtime_error when the source cannot be read.
std::uint32_t SystemRandom();

using RandomSource = std::function<std::uint32_t()>;

// Every character of `name` that is not a blank (or NUL) replaced by a random letter: an
// upper-case letter for an upper-case one, a lower-case letter for anything else.
std::string ScrambledName(std::string_view name, const RandomSource& random = SystemRandom);

// Scrambles the name of every client 1..ClientCount whose NameDeleted is not "1" and marks it
// "1", writing the data file whole (temporary file, flushed, renamed over it). Names already
// marked are left as they are, and with none to scramble the file is not touched. The table
// takes the new names only once the file holds them; on failure (FileError) the file and the
// table are as they were. Returns the number of names scrambled.
int DeleteNames(ClientTable& table, const std::string& DataFile, FileSystem& fs = LocalFileSystem(),
                const RandomSource& random = SystemRandom);

}  // namespace calyxen
