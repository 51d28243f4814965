/*
 * Scrambles client names in the data file. DeleteNames overwrites the name field of each record
 * not yet marked deleted with letters from ScrambledName, sets the mark, writes the file whole,
 * and only then updates the table. LetterIndex maps 32-bit draws from a RandomSource to letters,
 * and SystemRandom is the default source.
 */
#include "store/name_deletion.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "store/file_error.h"

namespace calyxen {
namespace {

constexpr std::uint32_t kLetters = 26;

// A letter index 0..25 without bias: numbers from the top, incomplete round of 26 are drawn again.
std::uint32_t LetterIndex(const RandomSource& random) {
  // kLimit is 4294967274, which is 26 × 165191049; the 22 draws from there up are drawn again, so
  // every letter has equal odds.
  constexpr std::uint32_t kLimit = UINT32_MAX - (UINT32_MAX % kLetters);
  for (;;) {
    const std::uint32_t n = random();
    if (n < kLimit) return n % kLetters;
  }
}

}  // namespace

std::uint32_t SystemRandom() {
  std::uint32_t n = 0;
  auto* p = reinterpret_cast<unsigned char*>(&n);
  std::size_t got = 0;
  while (got < sizeof n) {
    // getrandom may fill fewer bytes than asked or be interrupted, so the loop carries on from
    // `got` until all four bytes are set.
    const ssize_t r = ::getrandom(p + got, sizeof n - got, 0);
    if (r < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error(std::string("The system's random source cannot be read: ") + std::strerror(errno));
    }
    got += static_cast<std::size_t>(r);
  }
  return n;
}

std::string ScrambledName(std::string_view name, const RandomSource& random) {
  std::string out(name);
  for (char& c : out) {
    if (c == ' ' || c == '\0') continue;
    // Digits and punctuation become lower-case letters. The length never changes, so the name
    // still fits its field.
    const char base = (c >= 'A' && c <= 'Z') ? 'A' : 'a';
    c = static_cast<char>(base + static_cast<char>(LetterIndex(random)));
  }
  return out;
}

int DeleteNames(ClientTable& table, const std::string& DataFile, FileSystem& fs, const RandomSource& random) {
  if (table.ClientCount <= 0) return 0;
  const int count = std::min<int>(table.ClientCount, kMaxClients);
  std::string bytes = fs.ReadFile(DataFile);
  // This is checked before any change, so a short file leaves both the file and the table
  // untouched.
  if (bytes.size() < static_cast<std::size_t>(count) * kRecordSize)
    throw FileError(ErrorFamily::Other, DataFile,
                    "holds fewer records than the client list shows; no name was deleted");

  constexpr std::size_t kNameOffset = 0;
  constexpr std::size_t kNameWidth = 25;
  constexpr std::size_t kDeletedOffset = 193;
  struct Change {
    int slot;
    std::string name;
  };
  std::vector<Change> changes;
  for (int slot = 1; slot <= count; ++slot) {
    const std::size_t at = static_cast<std::size_t>(slot - 1) * kRecordSize;
    if (bytes[at + kDeletedOffset] == '1') continue;
    std::string name = ScrambledName(std::string_view(bytes).substr(at + kNameOffset, kNameWidth), random);
    bytes.replace(at + kNameOffset, kNameWidth, name);
    bytes[at + kDeletedOffset] = '1';
    changes.push_back({slot, std::move(name)});
  }
  if (changes.empty()) return 0;

  // The file is written before the table changes, so a failed write leaves the table matching the
  // file.
  fs.ReplaceFile(DataFile, bytes);

  for (const auto& change : changes) {
    ClientRecord& r = table.Clients[static_cast<std::size_t>(change.slot)];
    r.ClientName.SetStored(change.name);
    r.NameDeleted = "1";
  }
  return static_cast<int>(changes.size());
}

}  // namespace calyxen
