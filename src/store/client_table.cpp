/*
 * Keeps the in-memory client table and the data file in step. Records are read whole into slots
 * 1..ClientCount and written back one at a time at (slot - 1) x 194, and each write is mirrored
 * into OnDisk for later guarded writes. A new client goes through BeginNewClient and then
 * SaveNewClient, which saves before counting; DiscardUncommitted removes the record of an addition
 * that was never counted.
 */
#include "store/client_table.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "store/cp1252.h"
#include "store/file_error.h"

namespace calyxen {

std::int64_t RecordCountOfLength(std::uint64_t length) {
  const std::uint64_t q = length / kRecordSize;
  const std::uint64_t r = length % kRecordSize;
  std::uint64_t count = q;
  // 291 bytes is q 1, r 97, exactly half with q odd, so 2 records; 485 bytes is q 2, r 97 with q
  // even, so 2; 486 bytes has r 98, over half, so 3.
  if (2 * r > kRecordSize || (2 * r == kRecordSize && (q % 2) == 1)) ++count;
  return static_cast<std::int64_t>(count);
}

namespace {

FileError TooManyRecords(const std::string& DataFile, std::int64_t count) {
  return FileError(75, "Path/File access error", DataFile,
                   "holds " + std::to_string(count) + " client records; a data disk holds at most " +
                       std::to_string(kMaxClients));
}

void FillTable(ClientTable& table, std::string bytes, const std::string& DataFile) {
  const std::int64_t count = RecordCountOfLength(bytes.size());
  // The limit is checked before the table is touched, so a refused file leaves the previous table
  // as it was.
  if (count > kMaxClients) throw TooManyRecords(DataFile, count);
  table.Clients = {};
  for (std::int64_t n = 1; n <= count; ++n) {
    // A rounded-up last record is read as far as the file goes; the rest stays empty (NULs).
    std::string rec = bytes.substr(static_cast<std::size_t>(n - 1) * kRecordSize, kRecordSize);
    // A 291-byte file gives record 2 its 97 bytes plus 97 NULs.
    rec.resize(kRecordSize, '\0');
    table.Clients[static_cast<std::size_t>(n)] = DecodeRecord(rec);
  }
  table.ClientCount = static_cast<std::int16_t>(count);
  table.CurrentClient = count > 0 ? 1 : 0;
  table.OnDisk = std::move(bytes);
}

// The data file's bytes; a file longer than 51 records is refused by its size, before reading.
std::string ReadDataFile(const std::string& DataFile, FileSystem& fs) {
  // When no size is available the read goes ahead anyway; FillTable checks the count again
  // afterwards.
  if (const auto size = fs.FileSize(DataFile); size && RecordCountOfLength(*size) > kMaxClients)
    throw TooManyRecords(DataFile, RecordCountOfLength(*size));
  return fs.ReadFile(DataFile);
}

}  // namespace

std::optional<std::string> DataFileSizeWarning(const std::string& DataFile, std::uint64_t length) {
  const std::uint64_t whole = length / kRecordSize;
  const std::uint64_t rest = length % kRecordSize;
  if (rest == 0) return std::nullopt;
  const std::int64_t counted = RecordCountOfLength(length);
  std::string text = DataFile + " is " + std::to_string(length) + " bytes long, which is not a whole number of " +
                     std::to_string(kRecordSize) + "-byte client records: after " + std::to_string(whole) +
                     (whole == 1 ? " record" : " records") + " come " + std::to_string(rest) + " more bytes, ";
  // 291 bytes: whole 1, rest 97, counted 2, so client 2 is reported with 97 characters missing; at
  // 485 bytes counted equals whole, and the 97 bytes are reported as uncounted.
  if (counted > static_cast<std::int64_t>(whole))
    text += "read as client " + std::to_string(counted) + " with its last " + std::to_string(kRecordSize - rest) +
            " characters missing. Check that client's details and answers.";
  else
    text += "which are not counted as a client. They may be the start of a record that was never completed.";
  return text;
}

std::optional<std::string> LoadClients(ClientTable& table, const std::string& DataFile, FileSystem& fs) {
  fs.CreateIfMissing(DataFile);
  return ReadClients(table, DataFile, fs);
}

std::optional<std::string> ReadClients(ClientTable& table, const std::string& DataFile, FileSystem& fs) {
  std::string bytes = ReadDataFile(DataFile, fs);
  // The length is taken here because bytes is moved into the table next.
  const std::uint64_t length = bytes.size();
  FillTable(table, std::move(bytes), DataFile);
  return DataFileSizeWarning(DataFile, length);
}

void NoteDataFileWrite(ClientTable& table, std::uint64_t offset, std::string_view bytes) {
  // With no image yet (nothing read), there is nothing to keep in step.
  if (!table.OnDisk) return;
  std::string& image = *table.OnDisk;
  const std::size_t at = static_cast<std::size_t>(offset);
  // Writing at offset 582 into a 388-byte image first grows it to 776 bytes.
  if (image.size() < at + bytes.size()) image.resize(at + bytes.size(), '\0');  // a gap reads back as NULs
  image.replace(at, bytes.size(), bytes);
}

void SaveClient(ClientTable& table, int slot, const std::string& DataFile, FileSystem& fs) {
  if (slot < 0 || slot >= kClientSlots)
    throw std::out_of_range("client slot " + std::to_string(slot) + " is outside 0..51");
  // Record number = slot; slot 0 would sit before record 1, so it has no place in the file.
  if (slot == 0) throw std::out_of_range("client slot 0 holds no record");
  const auto bytes = EncodeRecord(table.Clients[static_cast<std::size_t>(slot)]);
  const std::uint64_t offset = static_cast<std::uint64_t>(slot - 1) * kRecordSize;
  fs.WriteAt(DataFile, offset, std::string_view(bytes.data(), bytes.size()));
  // OnDisk changes only after WriteAt returns, so a write that throws leaves it describing the
  // file as before.
  NoteDataFileWrite(table, offset, std::string_view(bytes.data(), bytes.size()));
}

void ClearClient(ClientTable& table) {
  // at() throws std::out_of_range when CurrentClient is outside 0..51.
  auto& r = table.Clients.at(static_cast<std::size_t>(table.CurrentClient));
  const auto dob = r.DateOfBirth;
  // The default record is all NULs; each assignment of "" below then fills its field with blanks
  // instead, and the saved date of birth goes back in last.
  r = ClientRecord{};
  r.ClientName = "";
  r.Age = "";
  r.Gender = "";
  r.Race = "";
  r.MaritalStatus = "";
  r.Education = "";
  r.TestDate = "";
  r.Responses = "";
  r.EditCount = "";
  r.NameDeleted = "";
  r.DateOfBirth = dob;
}

void CommitNewClient(ClientTable& table) {
  if (table.ClientCount >= kMaxClients)
    throw std::out_of_range("the data disk already holds " + std::to_string(kMaxClients) + " clients");
  ++table.ClientCount;
}

void BeginNewClient(ClientTable& table, std::chrono::year_month_day today) {
  if (table.ClientCount >= kMaxClients)
    throw std::out_of_range("the data disk already holds " + std::to_string(kMaxClients) + " clients");
  // With four clients counted, the new client takes slot 5; fields not set below keep whatever the
  // slot already held.
  table.CurrentClient = static_cast<std::int16_t>(table.ClientCount + 1);
  auto& r = table.Clients[static_cast<std::size_t>(table.CurrentClient)];
  r.Responses = std::string(140, '0');
  r.NameDeleted = "0";
  char date[16];
  // Month and day are zero-padded to two digits and the year to four, making the ten characters of
  // TestDate.
  std::snprintf(date, sizeof date, "%02u/%02u/%04d", static_cast<unsigned>(today.month()),
                static_cast<unsigned>(today.day()), static_cast<int>(today.year()));
  r.TestDate = date;
}

void SaveNewClient(ClientTable& table, const std::string& DataFile, FileSystem& fs) {
  if (table.CurrentClient != table.ClientCount + 1)
    throw std::logic_error("client " + std::to_string(table.CurrentClient) + " is not the new client (slot " +
                           std::to_string(table.ClientCount + 1) + ")");
  // Saving comes first, so if SaveClient throws, CommitNewClient is not reached and ClientCount
  // stays as it was.
  SaveClient(table, table.CurrentClient, DataFile, fs);
  CommitNewClient(table);
}

void DiscardUncommitted(ClientTable& table, const std::string& DataFile, FileSystem& fs) {
  const auto size = fs.FileSize(DataFile);
  // Three counted clients keep 582 bytes; a negative count is treated as zero.
  const std::uint64_t keep = static_cast<std::uint64_t>(std::max<int>(table.ClientCount, 0)) * kRecordSize;
  if (!size || *size <= keep) return;
  // Only the one record of an abandoned addition may go. More than that means the table does
  // not describe this file (another medium, a failed load): cutting would destroy clients.
  const std::int64_t records = RecordCountOfLength(*size);
  // A 776-byte file against three counted clients is four records and is cut to 582; a 970-byte
  // file is five and is refused. A tail under half a record rounds away, so it is cut too.
  if (records > table.ClientCount + 1)
    throw FileError(ErrorFamily::Other, DataFile,
                    "holds " + std::to_string(records) + " client records where " +
                        std::to_string(table.ClientCount) + " are counted; nothing was cut");
  fs.Truncate(DataFile, keep);
  // The image is cut to match only after Truncate returns.
  if (table.OnDisk && table.OnDisk->size() > keep) table.OnDisk->resize(static_cast<std::size_t>(keep));
}

std::string ClientListLine(const ClientTable& table, int slot) {
  std::string name(table.Clients.at(static_cast<std::size_t>(slot)).ClientName.view());
  // A slot never written holds NULs, which a list cannot show.
  std::replace(name.begin(), name.end(), '\0', ' ');
  // The name's Windows-1252 bytes become UTF-8 for display, trailing blanks kept.
  return std::to_string(slot) + "-" + Cp1252ToUtf8(name);
}

std::string PadTo(std::string_view text, std::size_t width) {
  // Longer text is cut and shorter text padded: PadTo("Male", 6) gives "Male" and two blanks.
  std::string s(text.substr(0, std::min(width, text.size())));
  s.resize(width, ' ');
  return s;
}

void FillCodeTables(CodeTables& t) {
  const char* gender[] = {"N/A", "Male", "Female"};
  const char* race[] = {"N/A", "Caucasian", "Black", "Hispanic", "Asian", "Native American", "Other"};
  const char* marital[] = {"N/A", "Single", "Married", "Divorced", "Separated", "Widowed"};
  const char* education[] = {"N/A",         "8th Grade or Less",      "Partially Completed H.S.",
                             "G.E.D.",      "H.S. Graduate",          "Partially Completed College",
                             "Tech./Business School", "College Graduate", "Prof./Grad School"};
  // The first three loops run over their arrays' own sizes, which equal their name lists;
  // education fills only entries 0..8.
  for (std::size_t i = 0; i < t.GenderNames.size(); ++i) t.GenderNames[i] = PadTo(gender[i], 6);
  for (std::size_t i = 0; i < t.RaceNames.size(); ++i) t.RaceNames[i] = PadTo(race[i], 15);
  for (std::size_t i = 0; i < t.MaritalNames.size(); ++i) t.MaritalNames[i] = PadTo(marital[i], 9);
  for (std::size_t i = 0; i < 9; ++i) t.EducationNames[i] = PadTo(education[i], 28);
  t.EducationNames[9] = "";
}

void SetSectionBounds(SectionBoundsTable& bounds) { bounds = kStandardSectionBounds; }

}  // namespace calyxen
