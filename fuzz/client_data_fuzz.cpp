// DATA401.CX comes from a removable medium that may hold anything: reading it must neither crash
// nor change a byte, a file of more than 51 records is refused, and every record read must write
// back exactly as it was stored.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz_fail.h"
#include "store/client_table.h"
#include "store/cp1252.h"
#include "store/file_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One scratch folder is made per process and shared by every run; each input overwrites the same
  // DATA401.CX there.
  static const std::string dir = [] {
    char tmpl[] = "/tmp/calyxen-fuzz-XXXXXX";
    return std::string(::mkdtemp(tmpl));
  }();
  const std::string file = dir + "/DATA401.CX";
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  calyxen::ClientTable table;
  try {
    calyxen::LoadClients(table, file);
  } catch (const calyxen::FileError&) {
    // A refusal is allowed only when the file's length implies more than kMaxClients records; a
    // file within the limit must load.
    if (calyxen::RecordCountOfLength(size) <= calyxen::kMaxClients) FUZZ_FAIL();
    return 0;
  }
  // The loaded count must match the record count implied by the file's length and stay within the
  // limit.
  if (table.ClientCount != calyxen::RecordCountOfLength(size) || table.ClientCount > calyxen::kMaxClients) FUZZ_FAIL();
  {
    std::ifstream in(file, std::ios::binary);
    if (std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) != bytes) FUZZ_FAIL();
  }
  std::string padded = bytes;
  // The copy is sized to whole records, with NULs filling a short last record, so each slot
  // compares against exactly kRecordSize bytes.
  padded.resize(static_cast<std::size_t>(table.ClientCount) * calyxen::kRecordSize, '\0');
  for (int slot = 1; slot <= table.ClientCount; ++slot) {
    const auto& record = table.Clients[static_cast<std::size_t>(slot)];
    const auto encoded = calyxen::EncodeRecord(record);
    if (padded.compare(static_cast<std::size_t>(slot - 1) * calyxen::kRecordSize, calyxen::kRecordSize,
                       encoded.data(), encoded.size()) != 0)
      FUZZ_FAIL();
    // This conversion is checked only for not crashing; its result is discarded.
    calyxen::Cp1252ToUtf8(record.ClientName.Trimmed());
  }
  // Saving is tried only when the last record lies wholly in the file, so writing it back must
  // leave every byte unchanged.
  if (table.ClientCount > 0 && static_cast<std::size_t>(table.ClientCount) * calyxen::kRecordSize <= size) {
    calyxen::SaveClient(table, table.ClientCount, file);
    std::ifstream in(file, std::ios::binary);
    if (std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) != bytes) FUZZ_FAIL();
  }
  return 0;
}
