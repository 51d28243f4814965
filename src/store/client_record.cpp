/*
 * Maps a ClientRecord to and from its 194 stored bytes. kClientFields gives each field's offset
 * and width in disk order, and ForEachField visits the struct members under the same indices, so
 * both must list the fields in the same order.
 */
#include "store/client_record.h"

#include <cstring>
#include <stdexcept>

namespace calyxen {

// Offsets run back to back and the widths add up to 194; on disk Gender comes before DateOfBirth,
// unlike the struct's member order.
const std::array<FieldInfo, 11> kClientFields = {{
    {"ClientName", 0, 25},
    {"Age", 25, 3},
    {"Gender", 28, 1},
    {"DateOfBirth", 29, 10},
    {"Race", 39, 1},
    {"MaritalStatus", 40, 1},
    {"Education", 41, 1},
    {"TestDate", 42, 10},
    {"Responses", 52, 140},
    {"EditCount", 192, 1},
    {"NameDeleted", 193, 1},
}};

namespace {

template <typename F>
void ForEachField(F&& f, auto& record) {
  f(0, record.ClientName);
  f(1, record.Age);
  f(2, record.Gender);
  f(3, record.DateOfBirth);
  f(4, record.Race);
  f(5, record.MaritalStatus);
  f(6, record.Education);
  f(7, record.TestDate);
  f(8, record.Responses);
  f(9, record.EditCount);
  f(10, record.NameDeleted);
}

}  // namespace

std::string_view FieldText(const ClientRecord& record, std::size_t i) {
  std::string_view out;
  // An index outside 0..10 leaves the view empty; the view points into record and is valid only
  // while record is.
  ForEachField([&](std::size_t k, const auto& field) { if (k == i) out = field.view(); }, record);
  return out;
}

std::array<char, kRecordSize> EncodeRecord(const ClientRecord& record) {
  std::array<char, kRecordSize> bytes{};
  ForEachField(
      [&](std::size_t k, const auto& field) {
        const auto v = field.view();
        std::memcpy(bytes.data() + kClientFields[k].offset, v.data(), v.size());
      },
      record);
  return bytes;
}

ClientRecord DecodeRecord(std::string_view bytes) {
  if (bytes.size() != kRecordSize) throw std::invalid_argument("client record must be 194 bytes");
  ClientRecord record;
  ForEachField(
      [&](std::size_t k, auto& field) {
        // SetStored adds no padding, so the bytes simply overwrite the record's default NULs.
        field.SetStored(bytes.substr(kClientFields[k].offset, kClientFields[k].width));
      },
      record);
  return record;
}

}  // namespace calyxen
