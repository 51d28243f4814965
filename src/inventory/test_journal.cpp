/*
 * Writes and reads a test journal on the data disk. It is one text header line naming the client
 * slot, language, start time, disk identity and client record, followed by fixed-size entry lines,
 * each holding an item and an answer code. The header carries its own CRC-32, and each entry
 * carries a CRC-32 over the header's sum and the entry text, so an entry is accepted only at its
 * own position under its own header. ParseJournal keeps the entries up to the first bad one.
 * FindInterruptedTest uses it to offer a resume, to delete a journal whose test was already saved,
 * or to refuse and move the journal aside through KeepJournalAside. RestoreJournalClient writes
 * the journal's client record into the next free slot.
 */
#include "inventory/test_journal.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "store/file_error.h"
#include "store/site_files.h"
#include "store/text.h"

namespace calyxen {
namespace {

// The header's first token. ParseJournal rejects any file whose first token differs.
constexpr std::string_view kMagic = "CXJOURNAL";
// The header (its path and names in hex) plus the most entries a journal may hold.
constexpr std::uint64_t kMaxJournalBytes = (64u << 10) + kMaxJournalEntries * kJournalEntrySize;

// One entry per byte value, built at compile time by eight shift-and-xor steps, so Crc32 needs one
// lookup per byte.
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
constexpr auto kCrcTable = MakeCrcTable();

// CRC-32 as zip and PNG compute it.
std::uint32_t Crc32(std::string_view a, std::string_view b = {}) {
  // Running a and then b through one register gives the CRC of their concatenation, without
  // building that string.
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::string_view part : {a, b})
    for (unsigned char byte : part) c = kCrcTable[(c ^ byte) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Always eight lowercase digits. This matches the fixed 8-character sum slice and FromHex, which
// accepts only lowercase.
std::string Hex8(std::uint32_t v) {
  char buf[9];
  std::snprintf(buf, sizeof buf, "%08x", v);
  return buf;
}

// Odd lengths and uppercase digits are rejected; empty input gives an empty string.
std::optional<std::string> FromHex(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::string out;
  out.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int hi = digit(hex[i]), lo = digit(hex[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
  }
  return out;
}

template <typename T>
std::optional<T> Number(std::string_view text) {
  T v{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole text must parse. std::from_chars accepts a leading minus for signed types, so
  // callers check AllDigits first wherever a sign must be refused.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return v;
}

bool AllDigits(std::string_view s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

struct DateTime {
  int year;
  unsigned month, day;
  int hour, minute, second;
};

DateTime PartsOf(std::chrono::local_seconds when) {
  using namespace std::chrono;
  // floor rather than truncation, so the time of day is never negative, even before the clock's
  // epoch.
  const auto midnight = floor<days>(when);
  const year_month_day ymd{midnight};
  const hh_mm_ss<seconds> t{when - midnight};
  return {static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
          static_cast<int>(t.hours().count()), static_cast<int>(t.minutes().count()),
          static_cast<int>(t.seconds().count())};
}

// "20240506-143210"
std::string Stamp(std::chrono::local_seconds when) {
  const DateTime t = PartsOf(when);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d%02u%02u-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  return buf;
}

std::optional<std::chrono::local_seconds> ParseStamp(std::string_view s) {
  using namespace std::chrono;
  // This shape check guarantees that every dereference of Number below succeeds.
  if (s.size() != 15 || s[8] != '-' || !AllDigits(s.substr(0, 8)) || !AllDigits(s.substr(9))) return std::nullopt;
  const auto y = *Number<int>(s.substr(0, 4));
  const auto mo = *Number<unsigned>(s.substr(4, 2));
  const auto d = *Number<unsigned>(s.substr(6, 2));
  const auto h = *Number<int>(s.substr(9, 2));
  const auto mi = *Number<int>(s.substr(11, 2));
  const auto se = *Number<int>(s.substr(13, 2));
  const year_month_day ymd{year{y}, month{mo}, day{d}};
  // ymd.ok() rejects dates such as 20240231, and hours above 23 are refused.
  if (!ymd.ok() || h > 23 || mi > 59 || se > 59) return std::nullopt;
  return local_days{ymd} + hours{h} + minutes{mi} + seconds{se};
}

// Splits on single spaces; two spaces in a row give an empty token. At least one token is always
// returned, so t[0] exists even for empty input.
std::vector<std::string_view> Split(std::string_view line) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const auto space = line.find(' ', start);
    parts.push_back(line.substr(start, space - start));
    if (space == std::string_view::npos) return parts;
    start = space + 1;
  }
}

// The value of "name=value", or nothing when the token is another.
std::optional<std::string_view> Field(std::string_view token, std::string_view name) {
  // The name must be followed directly by '=', so "slots=3" is not read as slot. "slot=" gives an
  // empty value.
  if (!token.starts_with(name) || token.size() <= name.size() || token[name.size()] != '=') return std::nullopt;
  return token.substr(name.size() + 1);
}

// The header's fields, or why they cannot be read.
std::string DecodeHeaderFields(const std::vector<std::string_view>& t, JournalHeader& h) {
  // The caller has already checked that there are ten tokens, so t[2]..t[8] exist. Each field must
  // sit at its fixed position.
  const auto slot = Field(t[2], "slot");
  // At most two digits, then the range 1..kMaxClients.
  if (!slot || !AllDigits(*slot) || slot->size() > 2) return "its slot cannot be read";
  h.slot = *Number<int>(*slot);
  if (h.slot < 1 || h.slot > kMaxClients) return "its slot " + std::string(*slot) + " is not a client's";
  const auto lang = Field(t[3], "lang");
  const auto language = lang ? FromHex(*lang) : std::nullopt;
  if (!language || language->empty()) return "its language cannot be read";
  h.language = *language;
  const auto start = Field(t[4], "start");
  const auto started = start ? ParseStamp(*start) : std::nullopt;
  if (!started) return "its starting time cannot be read";
  h.started = *started;
  const auto vol = Field(t[5], "vol");
  const auto dir = Field(t[6], "dir");
  const auto volume = vol ? FromHex(*vol) : std::nullopt;
  const auto folder = dir ? FromHex(*dir) : std::nullopt;
  if (!volume || !folder) return "its data disk cannot be read";
  h.location.volume = {*volume, *folder};
  const auto run = Field(t[7], "run");
  const auto comma = run ? run->find(',') : std::string_view::npos;
  // run= holds two signed 64-bit numbers separated by a comma, and both must parse.
  const auto born = run && comma != std::string_view::npos ? Number<std::int64_t>(run->substr(0, comma)) : std::nullopt;
  const auto modified = born ? Number<std::int64_t>(run->substr(comma + 1)) : std::nullopt;
  if (!modified) return "its data disk cannot be read";
  h.location.runBorn = *born;
  h.location.runModified = *modified;
  const auto rec = Field(t[8], "rec");
  const auto record = rec ? FromHex(*rec) : std::nullopt;
  // The decoded record must be exactly kRecordSize bytes before DecodeRecord sees it.
  if (!record || record->size() != kRecordSize) return "its client record cannot be read";
  h.record = DecodeRecord(*record);
  return {};
}

std::optional<JournalEntry> DecodeEntry(std::string_view headerLine, std::size_t index, std::string_view bytes) {
  // The layout EncodeJournalEntry writes: 'E', a five-digit counter, a space, a three-digit item,
  // a space, a one-digit code, a space, eight hex digits and '\n'.
  if (bytes.size() != kJournalEntrySize || bytes[0] != 'E' || bytes[6] != ' ' || bytes[10] != ' ' ||
      bytes[12] != ' ' || bytes[21] != '\n')
    return std::nullopt;
  const auto item = AllDigits(bytes.substr(7, 3)) ? Number<int>(bytes.substr(7, 3)) : std::nullopt;
  const int code = bytes[11] - '0';
  if (!item || *item < 1 || *item > kItemCount || code < 1 || code > kMaxAnswerCode) return std::nullopt;
  const JournalEntry entry{*item, code};
  // The checksum ties the entry to its place and its journal.
  if (EncodeJournalEntry(headerLine, index, entry) != bytes) return std::nullopt;
  return entry;
}

// The header line's own checksum, which every entry of the journal carries in its check.
std::string_view HeaderSum(std::string_view headerLine) {
  const auto at = headerLine.rfind(" sum=");
  // The eight hex digits after the last " sum=", without the line end; empty when the header has
  // no sum.
  return at == std::string_view::npos ? std::string_view{} : headerLine.substr(at + 5, 8);
}

// The journal's client is saved already with the journal's answers: only the removal of the
// journal was cut short (the last answer's entry may be missing).
bool AlreadySaved(const ClientTable& table, const TestJournal& journal) {
  // The caller reaches this only when slot <= ClientCount, so the slot is filled.
  const ClientRecord& saved = table.Clients[static_cast<std::size_t>(journal.header.slot)];
  ClientRecord expected = journal.header.record;
  // Everything but the responses must match the journal's record exactly.
  expected.Responses = saved.Responses;
  if (!(expected == saved)) return false;
  const AnswerTable answers = journal.Answers();
  // Only items the journal answered are compared, so a saved client with more answers still counts
  // as saved.
  for (int item = 1; item <= kItemCount; ++item)
    if (answers[static_cast<std::size_t>(item)] != 0 &&
        AnswerCodeAt(saved.Responses.view(), item) != answers[static_cast<std::size_t>(item)])
      return false;
  return true;
}

std::string ClientWord(int slot) { return "client " + std::to_string(slot); }

}  // namespace

std::string JournalPath(const std::string& DataPath) { return JoinPath(DataPath, kJournalFileName); }

AnswerTable TestJournal::Answers() const {
  AnswerTable answers{};
  // A later entry for the same item overwrites an earlier one. Index 0 is never set.
  for (const auto& e : entries)
    if (e.item >= 1 && e.item <= kItemCount) answers[static_cast<std::size_t>(e.item)] = static_cast<std::int16_t>(e.code);
  return answers;
}

int TestJournal::ResumeItem() const {
  const AnswerTable answers = Answers();
  // The first unanswered item: with items 1..12 and 14 answered, this is 13. When every item is
  // answered it is the last item.
  for (int item = 1; item <= kItemCount; ++item)
    if (answers[static_cast<std::size_t>(item)] == 0) return item;
  return kItemCount;
}

std::string EncodeJournalHeader(const JournalHeader& h) {
  const auto record = EncodeRecord(h.record);
  std::string line = std::string(kMagic) + " " + std::to_string(kJournalVersion) + " slot=" + std::to_string(h.slot) +
                     " lang=" + HexOf(h.language) + " start=" + Stamp(h.started) + " vol=" + HexOf(h.location.volume.id) +
                     " dir=" + HexOf(h.location.volume.folder) + " run=" + std::to_string(h.location.runBorn) + "," +
                     std::to_string(h.location.runModified) + " rec=" + HexOf({record.data(), record.size()});
  // The sum covers the line up to " sum=", which is exactly the part ParseJournal checks.
  return line + " sum=" + Hex8(Crc32(line)) + "\n";
}

std::string EncodeJournalEntry(std::string_view headerLine, std::size_t index, const JournalEntry& entry) {
  char body[16];
  // The counter wraps at 100000. DecodeEntry re-encodes with the same index, so the wrap reads
  // back the same way.
  std::snprintf(body, sizeof body, "E%05u %03d %d", static_cast<unsigned>((index + 1) % 100000), entry.item, entry.code);
  return std::string(body) + " " + Hex8(Crc32(HeaderSum(headerLine), body)) + "\n";
}

std::string EncodeJournal(const TestJournal& journal) {
  std::string out = EncodeJournalHeader(journal.header);
  // The header without its '\n', which is what ParseJournal later hands to DecodeEntry, so the
  // entry sums agree.
  const std::string_view header(out.data(), out.size() - 1);
  std::string entries;
  entries.reserve(journal.entries.size() * kJournalEntrySize);
  for (std::size_t i = 0; i < journal.entries.size(); ++i) entries += EncodeJournalEntry(header, i, journal.entries[i]);
  return out + entries;
}

bool SameDisk(const LocationIdentity& journal, const LocationIdentity& now) {
  // The volume, the folder and both run numbers must all match.
  return journal.volume == now.volume && journal.runBorn == now.runBorn && journal.runModified == now.runModified;
}

ParsedJournal ParseJournal(std::string_view bytes) {
  ParsedJournal out;
  const auto eol = bytes.find('\n');
  const std::string_view line = bytes.substr(0, eol);
  const auto t = Split(line);
  if (t[0] != kMagic) {
    out.problem = "not a test journal of this program";
    return out;
  }
  // The version is compared only when the second token is all digits. Anything else falls through
  // to the checksum check and is called damaged.
  if (t.size() >= 2 && AllDigits(t[1]) && t[1] != std::to_string(kJournalVersion)) {
    out.problem = "written by another version of the program (journal version " + std::string(t[1]) + ")";
    return out;
  }
  if (eol == std::string_view::npos || t.size() != 10 || !t[9].starts_with("sum=") ||
      t[9].substr(4) != Hex8(Crc32(line.substr(0, line.rfind(" sum="))))) {
    out.problem = "damaged: its header does not match its checksum";
    return out;
  }
  if (const std::string bad = DecodeHeaderFields(t, out.journal.header); !bad.empty()) {
    out.problem = "damaged: " + bad;
    return out;
  }
  // eol is known to be found here, because the check above refused a header line without one.
  const std::string_view rest = bytes.substr(eol + 1);
  // Only whole entries are decoded; any remainder is counted as torn.
  const std::size_t chunks = rest.size() / kJournalEntrySize;
  std::size_t good = 0;
  for (; good < chunks; ++good) {
    const auto entry = DecodeEntry(line, good, rest.substr(good * kJournalEntrySize, kJournalEntrySize));
    if (!entry) break;
    out.journal.entries.push_back(*entry);
  }
  // Each write is flushed before the next, so only the last one can be cut short, and a power cut
  // may leave any part of it on the disk. The sound entries before the first bad one are the test
  // exactly as it stood after those answers; nothing after it is taken.
  out.tornBytes = rest.size() - good * kJournalEntrySize;
  return out;
}

// ---- Finding an interrupted test -----------------------------------------------------------------

std::string JournalDateTime(std::chrono::local_seconds when) {
  const DateTime t = PartsOf(when);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%02u/%02u/%04d %d:%02d %s", t.month, t.day, t.year, t.hour % 12 == 0 ? 12 : t.hour % 12,
                t.minute, t.hour < 12 ? "AM" : "PM");
  return buf;
}

InterruptedTest FindInterruptedTest(const DataLocation& location, const ClientTable& table,
                                    std::chrono::local_seconds now, FileSystem& fs) {
  InterruptedTest out;
  const std::string path = JournalPath(location.DataPath);
  const auto size = fs.FileSize(path);
  // No journal file means no interrupted test, and `out` stays as default-constructed.
  if (!size) return out;

  ParsedJournal parsed;
  // The size is checked before reading, so an oversized file is refused without being loaded.
  if (*size > kMaxJournalBytes)
    parsed.problem = "damaged: " + std::to_string(*size) + " bytes, longer than any test's journal";
  else
    parsed = ParseJournal(fs.ReadFile(path));
  const JournalHeader& h = parsed.journal.header;
  // The client, item and start time are filled only from a journal that parsed, so a refusal of a
  // damaged one names none of them.
  if (parsed.problem.empty()) {
    out.client = h.slot;
    out.item = parsed.journal.ResumeItem();
    out.started = JournalDateTime(h.started);
  }

  // Refusing always tries to move the journal aside. If that fails, the journal stays where it is
  // and the same refusal comes back at the next start.
  auto refuse = [&](const std::string& why) {
    out.verdict = InterruptedTestVerdict::Refused;
    std::string kept;
    try {
      out.keptAs = KeepJournalAside(location.DataPath, now, fs);
      kept = "Its journal was kept as " + out.keptAs + ".";
    } catch (const FileError& e) {
      kept = "Its journal could not be moved aside (" + e.numbered() + "); it stays as " + path +
             " and is reported again at the next start.";
    }
    out.text = why + "\r\r" + kept;
    return out;
  };

  if (!parsed.problem.empty())
    return refuse("An interrupted test was found on the data disk, but its journal " + path + " is " +
                  parsed.problem + ". It cannot be resumed.");
  const std::string found = "An interrupted test of " + ClientWord(h.slot) + " was found (started " + out.started + ")";
  if (!SameDisk(h.location, location.Identification))
    return refuse(found + ", but it began on another data disk. It cannot be resumed on this one.");
  // A filled slot means either this test's client was already saved, or a different client has
  // been added since.
  if (h.slot <= table.ClientCount) {
    if (AlreadySaved(table, parsed.journal)) {
      // The test was saved; only the journal was left behind.
      fs.Remove(path);
      out.verdict = InterruptedTestVerdict::AlreadySaved;
      return out;
    }
    return refuse(found + ", but " + ClientWord(h.slot) + " has been added since. It cannot be resumed.");
  }
  if (h.slot > table.ClientCount + 1)
    return refuse(found + ", but the data disk now holds " + std::to_string(table.ClientCount) +
                  " clients, fewer than when the test began. It cannot be resumed.");

  // Only slot == ClientCount + 1 reaches here, which is the condition RestoreJournalClient
  // requires.
  out.verdict = InterruptedTestVerdict::Offer;
  out.text = "An interrupted test of " + ClientWord(h.slot) + " was found (item " + std::to_string(out.item) + " of " +
             std::to_string(kItemCount) + ", started " + out.started + "). Resume it now?";
  out.journal = std::move(parsed.journal);
  return out;
}

void RestoreJournalClient(ClientTable& table, const TestJournal& journal) {
  const int slot = journal.header.slot;
  // The checks run before any change, so the table is left as it was when they fail.
  if (slot != table.ClientCount + 1 || slot < 1 || slot > kMaxClients)
    throw std::logic_error("the interrupted test's slot " + std::to_string(slot) + " is not the next free one");
  // Sets the record and the current client only; ClientCount is not changed here.
  table.Clients[static_cast<std::size_t>(slot)] = journal.header.record;
  table.CurrentClient = static_cast<std::int16_t>(slot);
}

std::string KeepJournalAside(const std::string& DataPath, std::chrono::local_seconds now, FileSystem& fs) {
  const std::string path = JournalPath(DataPath);
  const std::string base = path + ".bad-" + Stamp(now);
  std::string kept = base;
  // The first free name wins: base, then base-2, base-3 and so on.
  for (int n = 2; fs.Exists(kept); ++n) kept = base + "-" + std::to_string(n);
  // A copy first, then the removal: a failure between the two leaves both, never neither.
  fs.ReplaceFile(kept, fs.ReadFile(path));
  fs.Remove(path);
  return kept;
}

void RemoveTestJournal(const std::string& DataPath, FileSystem& fs) { fs.Remove(JournalPath(DataPath)); }

int RemoveTestJournals(const std::string& DataPath, FileSystem& fs) {
  const std::string name(kJournalFileName);
  std::vector<std::string> found;
  std::error_code ec;
  // Errors while listing stop the loop, and the throw below comes before any file is removed.
  for (std::filesystem::directory_iterator it(DataPath, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string file = it->path().filename().string();
    // The journal, the ones kept aside (".bad-...") and an interrupted rewrite's copy (".tmp-...").
    if (file == name || file.starts_with(name + ".")) found.push_back(it->path().string());
  }
  if (ec) throw FileErrorFromErrno(ec.value(), DataPath, "list");
  // Plain removal: overwriting before the removal comes with the file system's secure removal.
  for (const auto& file : found) fs.Remove(file);
  // Counts the files found; every one of them was removed, or fs.Remove stopped the loop first.
  return static_cast<int>(found.size());
}

}  // namespace calyxen
