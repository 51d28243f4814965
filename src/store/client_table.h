#pragma once
// The client table: every client of the data location in memory, written back one record at a
// time the moment it changes. DATA401.CX holds record n (1-based) at byte (n-1) x 194.
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "store/client_record.h"
#include "store/file_system.h"

namespace calyxen {

inline constexpr int kClientSlots = 52;  // slot 0 is never used
inline constexpr int kMaxClients = 51;

struct ClientTable {
  std::array<ClientRecord, kClientSlots> Clients{};
  std::int16_t ClientCount = 0;
  std::int16_t CurrentClient = 0;
  // DATA401.CX byte for byte as this table last read or wrote it; nothing before the first
  // read. A guarded write goes ahead only while the file still holds exactly these bytes.
  std::optional<std::string> OnDisk;
};

// Number of clients in a data file of this length: the quotient by 194, rounded to the
// nearest integer with halves to even.
std::int64_t RecordCountOfLength(std::uint64_t length);

// What staff are told about a data file of `length` bytes that is not a whole number of
// records (a last record cut off, or bytes added past the last one): the file, its size and how
// it is counted. Nothing for a file in order.
std::optional<std::string> DataFileSizeWarning(const std::string& DataFile, std::uint64_t length);

// Reads the whole data file into the table (creating an empty file when missing);
// CurrentClient becomes 1, or 0 with no clients. Returns DataFileSizeWarning's text for the
// caller to show. Throws FileError.
std::optional<std::string> LoadClients(ClientTable& table, const std::string& DataFile,
                                       FileSystem& fs = LocalFileSystem());

// Reads the data file without creating or changing it (for read-only tools); returns as
// LoadClients. Throws FileError, FileNotFound when the file is missing.
std::optional<std::string> ReadClients(ClientTable& table, const std::string& DataFile,
                                       FileSystem& fs = LocalFileSystem());

// Writes the record of `slot` at its offset and flushes it to the device before returning,
// without checking first which medium is in place; GuardedSaveClient (store/guarded_write.h)
// checks and then calls this. A slot outside 0..51 throws std::out_of_range and writes nothing.
// Throws FileError.
void SaveClient(ClientTable& table, int slot, const std::string& DataFile, FileSystem& fs = LocalFileSystem());

// Notes in the table's OnDisk that the data file now holds `bytes` at `offset` (a write just
// made), so the next guarded write compares the file with what it really holds.
void NoteDataFileWrite(ClientTable& table, std::uint64_t offset, std::string_view bytes);

// Blanks the CurrentClient slot in memory (DateOfBirth keeps its text); the file is untouched.
void ClearClient(ClientTable& table);

// Counts the client just completed (its record is already saved).
void CommitNewClient(ClientTable& table);

// Starts a new client in slot ClientCount + 1 and makes it CurrentClient: no answers yet (140 x
// "0"), name not deleted, tested today. The other fields are left for the client form to fill.
// Throws std::out_of_range when the data disk already holds 51 clients.
void BeginNewClient(ClientTable& table, std::chrono::year_month_day today);

// Saves the new client (CurrentClient, which must be ClientCount + 1, else std::logic_error) and
// counts it. A failed save throws FileError and counts nothing.
void SaveNewClient(ClientTable& table, const std::string& DataFile, FileSystem& fs = LocalFileSystem());

// Cuts the data file back to ClientCount records, flushed: drops the record an abandoned new
// client left past the last counted one. Does nothing when the file is not longer. A file more
// than one record longer than the table is refused with FileError and left as it is.
void DiscardUncommitted(ClientTable& table, const std::string& DataFile, FileSystem& fs = LocalFileSystem());

// The client-list line of a slot (main menu, Print Selected): "3-" and all 25 characters of the
// name as UTF-8; the NULs of a never-written name show as blanks.
std::string ClientListLine(const ClientTable& table, int slot);

// Demographic code tables: index = code digit, entries blank-padded to the table's width.
struct CodeTables {
  std::array<std::string, 3> GenderNames;      // width 6
  std::array<std::string, 7> RaceNames;        // width 15
  std::array<std::string, 6> MaritalNames;     // width 9
  std::array<std::string, 10> EducationNames;  // width 28; entry 9 only in report wording
};
void FillCodeTables(CodeTables& tables);
// The name of a code digit character; a blank, non-digit or out-of-range code reads as "N/A".
std::string CodeName(const auto& names, char code) {
  const int i = (code >= '0' && code <= '9') ? code - '0' : 0;
  return (i < static_cast<int>(names.size()) && !names[i].empty()) ? names[i] : names[0];
}

// Item-section table: section k covers items SectionBounds[k-1]+1 .. SectionBounds[k].
using SectionBoundsTable = std::array<std::int16_t, 5>;
inline constexpr SectionBoundsTable kStandardSectionBounds = {0, 89, 112, 127, 140};
void SetSectionBounds(SectionBoundsTable& bounds);

// Text padded with blanks (or cut) to width, as a fixed-width table entry.
std::string PadTo(std::string_view text, std::size_t width);

}  // namespace calyxen
