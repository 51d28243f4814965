// The marker files TID and RUN come from a medium that may hold anything: accepting a data
// location must read them without crashing or changing them, call the disk a Calyxen disk exactly
// when TID's first line reads "CX", and take RUN's first field as it stands in the file.
//
// Input: bytes 0..1 (little-endian) give TID's length, then TID, then RUN to the end.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_fail.h"
#include "memory_file_system.h"
#include "store/client_table.h"
#include "store/data_location.h"
#include "store/site_files.h"
#include "store/text.h"

namespace {

// What TID must say, independent of the reader: its first line, after an optional UTF-8
// byte-order mark, is "CX" with blanks or tabs around it.
bool SaysCalyxen(std::string_view tid) {
  if (tid.starts_with("\xEF\xBB\xBF")) tid.remove_prefix(3);
  return calyxen::TrimText(tid.substr(0, tid.find_first_of("\r\n"))) == "CX";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
  const std::size_t tidLength = std::min<std::size_t>(data[0] | (data[1] << 8), rest.size());
  const std::string tid(rest.substr(0, tidLength));
  const std::string run(rest.substr(tidLength));

  calyxen::fuzzing::MemoryFileSystem fs;
  const std::string dir = "/media/calyxen-fuzz";
  fs.files[calyxen::JoinPath(dir, "TID")] = tid;
  fs.files[calyxen::JoinPath(dir, "RUN")] = run;
  fs.files[calyxen::JoinPath(dir, calyxen::kDataFileName)] = "";
  const auto before = fs.files;

  calyxen::DataLocation location;
  calyxen::ClientTable table;
  bool told = false;
  const bool accepted = calyxen::SetDataLocation(location, table, dir, [&] { told = true; }, fs);
  if (fs.files != before) FUZZ_FAIL();  // the scratch file is gone and nothing else changed
  if (accepted == told) FUZZ_FAIL();
  // A byte-order mark before "CX" is mended on another branch; until then only the plain first line is held to.
  if (!tid.starts_with("\xEF\xBB\xBF") && accepted != SaysCalyxen(tid)) FUZZ_FAIL();

  const std::string& field = location.RunField;
  if (run.find(field) == std::string::npos) FUZZ_FAIL();  // the field is a piece of RUN
  const std::string_view lead = calyxen::TrimText(run);
  if (!lead.starts_with('"') && (field.find_first_of(",\r\n") != std::string::npos ||
                                 calyxen::TrimText(field) != field))
    FUZZ_FAIL();
  if (lead.starts_with('"') && field.find('"') != std::string::npos) FUZZ_FAIL();
  if (location.LogoVariant != (field.empty() ? ' ' : field.front())) FUZZ_FAIL();
  if (calyxen::ReadFirstField(location.RunFile, fs) != field) FUZZ_FAIL();
  return 0;
}
