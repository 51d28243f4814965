#pragma once
// One client of a site: eleven fixed-width text fields, 194 bytes on disk.
// Field text is held as Windows-1252 bytes, one byte per character, exactly as stored.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace calyxen {

// A fixed-width text field. Storing a value left-aligns it, pads it with blanks and cuts it at
// the width. A field never stored holds NUL characters, as a never-written slot of the file does.
template <std::size_t N>
class FixedText {
 public:
  static constexpr std::size_t width = N;

  FixedText() { chars_.fill('\0'); }
  FixedText(std::string_view value) { *this = value; }  // NOLINT: a field takes text like a string
  FixedText& operator=(std::string_view value) {
    chars_.fill(' ');
    value.copy(chars_.data(), std::min(N, value.size()));
    return *this;
  }

  // Takes stored bytes as they are (no padding): up to N of them, the rest unchanged.
  void SetStored(std::string_view bytes) { bytes.copy(chars_.data(), std::min(N, bytes.size())); }

  std::string_view view() const { return {chars_.data(), N}; }
  std::string str() const { return std::string(view()); }
  // Without leading and trailing blanks (NULs of a never-written field count as blanks).
  std::string Trimmed() const {
    const auto v = view();
    const auto first = v.find_first_not_of(std::string_view(" \0", 2));
    if (first == std::string_view::npos) return {};
    const auto last = v.find_last_not_of(std::string_view(" \0", 2));
    return std::string(v.substr(first, last - first + 1));
  }
  char operator[](std::size_t i) const { return chars_[i]; }
  char& operator[](std::size_t i) { return chars_[i]; }
  bool operator==(const FixedText&) const = default;

 private:
  std::array<char, N> chars_;
};

struct ClientRecord {
  FixedText<25> ClientName;
  FixedText<3> Age;
  FixedText<1> Gender;        // code digit, GenderNames
  FixedText<10> DateOfBirth;  // "mm/dd/yyyy", or "N" when not given
  FixedText<1> Race;          // code digit, RaceNames
  FixedText<1> MaritalStatus; // code digit, MaritalNames
  FixedText<1> Education;     // code digit, EducationNames
  FixedText<10> TestDate;     // "mm/dd/yyyy"
  FixedText<140> Responses;   // answer code per item, item i at character i
  FixedText<1> EditCount;     // "0".."3"
  FixedText<1> NameDeleted;   // "1" once the name was scrambled

  bool operator==(const ClientRecord&) const = default;
};

inline constexpr std::size_t kRecordSize = 194;

// The eleven fields by their stored names, for listings and exports.
struct FieldInfo {
  const char* name;
  std::size_t offset;
  std::size_t width;
};
extern const std::array<FieldInfo, 11> kClientFields;
// The stored text of field i (0..10) of kClientFields.
std::string_view FieldText(const ClientRecord& record, std::size_t i);

std::array<char, kRecordSize> EncodeRecord(const ClientRecord& record);
ClientRecord DecodeRecord(std::string_view bytes);  // bytes.size() must be kRecordSize

}  // namespace calyxen
