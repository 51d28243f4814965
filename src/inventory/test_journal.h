#pragma once
// The test journal: while a client takes the test on screen, every answer is also appended to
// JOURNAL.CX on the data disk, so a crash or a power cut in the middle of the test loses at most
// the answer being written. The journal holds the slot, the client's record as keyed, the
// language, when the test began, which data disk it began on, and the answers in the order they
// were given (F10 and a new answer is a later entry for the same item).
//
// Format: one header line, then fixed-size entry lines, each with a CRC-32. An entry cut short by
// a power cut, or left as zeros by the file system, fails its check and is ignored with all after
// it; entries are tied to their place and their header's checksum, so an entry of another
// journal or out of its place is never taken for one of this.
//
//   CXJOURNAL 1 slot=4 lang=<hex> start=20240506-143210 vol=<hex> dir=<hex> run=<born>,<modified>
//       rec=<194 record bytes in hex> sum=<crc of the line before " sum=">      (one line)
//   E00001 001 2 <crc of the header's sum and "E00001 001 2">                 (22 bytes a line)
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "inventory/test_layout.h"
#include "store/client_record.h"
#include "store/client_table.h"
#include "store/data_location.h"
#include "store/file_system.h"

namespace calyxen {

inline constexpr std::string_view kJournalFileName = "JOURNAL.CX";
inline constexpr int kJournalVersion = 1;
inline constexpr std::size_t kJournalEntrySize = 22;
// More entries than a test with F10 pressed on every item could ever write; a longer file is not a
// journal of this program.
inline constexpr std::size_t kMaxJournalEntries = 40000;

// The journal of the data location (DataPath/JOURNAL.CX).
std::string JournalPath(const std::string& DataPath);

struct JournalEntry {
  int item = 0;  // 1..140
  int code = 0;  // 1..5
  bool operator==(const JournalEntry&) const = default;
};

struct JournalHeader {
  int slot = 0;                          // the new client's slot, ClientCount + 1 when the test began
  ClientRecord record;                   // the client's fields as keyed, before any answer
  std::string language;                  // the question table and sound folder ("English")
  std::chrono::local_seconds started{};  // the office's local date and time the test began
  LocationIdentity location;             // the data disk the test began on
};

struct TestJournal {
  JournalHeader header;
  std::vector<JournalEntry> entries;  // as given; a later entry for an item replaces an earlier one

  AnswerTable Answers() const;
  // The item the client goes on with: the first without an answer, 140 when every item has one.
  int ResumeItem() const;
};

// The header line, "\n" included.
std::string EncodeJournalHeader(const JournalHeader& header);
// Entry `index` (0-based) of the journal whose header line is `headerLine`: kJournalEntrySize bytes.
std::string EncodeJournalEntry(std::string_view headerLine, std::size_t index, const JournalEntry& entry);
// A whole journal as written to the disk.
std::string EncodeJournal(const TestJournal& journal);

struct ParsedJournal {
  TestJournal journal;
  std::string problem;      // empty when the journal can be used; else why not ("damaged: ...")
  std::size_t tornBytes = 0;  // bytes from the first bad entry on, ignored (a write cut short)
};
// The journal's data disk is the one identified as `now`: the parts of the identity a journal
// records (the volume and the RUN file's times) are the same.
bool SameDisk(const LocationIdentity& journal, const LocationIdentity& now);

// Reads a journal's bytes. A header that fails its check or an unknown version is a problem; the
// answers are the sound entries up to the first that fails its check (a write cut short), so the
// journal always gives the test as it stood after some answer, never an answer misread.
ParsedJournal ParseJournal(std::string_view bytes);

// ---- At start-up, or when a new client is to be added ----------------------------------------

inline constexpr const char* kInterruptedTestTitle = "Interrupted Test";

enum class InterruptedTestVerdict {
  None,          // no journal on the data disk
  Offer,         // ask `text` (Yes the default): resume, or remove the journal
  AlreadySaved,  // the test had been saved and only the journal's removal was cut short: removed now
  Refused,       // tell staff `text`; the journal was kept aside as `keptAs`, never applied
};

struct InterruptedTest {
  InterruptedTestVerdict verdict = InterruptedTestVerdict::None;
  int client = 0;        // the journal's slot (0 when the header could not be read)
  int item = 0;          // the item the test would go on with
  std::string started;   // "05/06/2024 2:32 PM"
  std::string title = kInterruptedTestTitle;
  std::string text;      // the question (Offer) or what was found and done (Refused)
  std::string keptAs;    // Refused: where the journal now is; empty when it could not be moved
  TestJournal journal;   // Offer: what to resume
};

// Looks for an interrupted test on the accepted data location. A journal is offered only when it
// is sound, began on this data disk (location.Identification) and its slot is still the next free
// one (ClientCount + 1). Otherwise it is refused and kept aside under a name of its own
// (JOURNAL.CX.bad-20240506-143210), except that a journal whose client is already saved with
// exactly its answers is removed. `now` names the kept file. Throws FileError when the journal
// cannot be read or the leftover one cannot be removed.
InterruptedTest FindInterruptedTest(const DataLocation& location, const ClientTable& table,
                                    std::chrono::local_seconds now, FileSystem& fs = LocalFileSystem());

// Puts the journal's client back into its slot and makes it CurrentClient, for the test to go on
// with the journal's answers. Throws std::logic_error when the slot is not ClientCount + 1.
void RestoreJournalClient(ClientTable& table, const TestJournal& journal);

// Moves the journal to JOURNAL.CX.bad-<now> (a number added when that name is taken) and returns
// the new path; nothing is lost if this fails half-way. Throws FileError.
std::string KeepJournalAside(const std::string& DataPath, std::chrono::local_seconds now,
                             FileSystem& fs = LocalFileSystem());

// Removes the journal of the data location (the test was saved, abandoned, or staff declined to
// resume it). Throws FileError.
void RemoveTestJournal(const std::string& DataPath, FileSystem& fs = LocalFileSystem());

// Removes every journal of the data location, the kept-aside ones and the temporary files of an
// interrupted rewrite included: they hold client names. Returns how many files were removed.
// Throws FileError.
int RemoveTestJournals(const std::string& DataPath, FileSystem& fs = LocalFileSystem());

// "05/06/2024 2:32 PM".
std::string JournalDateTime(std::chrono::local_seconds when);

}  // namespace calyxen
