#pragma once
// Keeps the test journal while the client answers. The screen hands each answer over and goes on
// at once; a thread of the writer's own appends the answers to JOURNAL.CX and flushes them to the
// device, several at a time when the disk is slow, so the next item never waits for the disk.
//
// Before each write the writer makes sure the data disk is still the one the test began on. A
// write that fails (disk full, disk taken out) is tried again a little later with every answer
// given meanwhile; the answers stay in memory, and the status says what is wrong so the screen
// can tell staff. When the writer finds its journal missing or of another length than it wrote,
// it writes the journal whole again.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "inventory/test_journal.h"
#include "store/file_system.h"

namespace calyxen {

struct JournalStatus {
  bool ok = true;             // no write has failed since the last one that worked
  std::string problem;        // the last failure ("Error 61:Disk full" and the file); empty when ok
  std::size_t unwritten = 0;  // answers handed over that are not on the disk yet
};

// What staff are told while the journal cannot be written.
std::string JournalProblemText(const JournalStatus& status);

struct JournalWriterOptions {
  // Wait after a failed write before the next try.
  std::chrono::milliseconds retryAfter{1000};
  // Called on the writer's own thread each time writing starts failing, fails differently, or
  // works again: a screen posts it to its own thread. It must not call back into the writer.
  std::function<void(const JournalStatus&)> onStatusChange;
};

class JournalWriter {
 public:
  using Options = JournalWriterOptions;

  // Begins the journal of a new test: the writer's first write creates it whole (a journal of
  // another test found there is first kept aside, never overwritten). Returns at once.
  static std::unique_ptr<JournalWriter> Begin(const std::string& DataPath, const JournalHeader& header,
                                              FileSystem& fs = LocalFileSystem(), Options options = {});
  // Goes on with the journal of an interrupted test, its answers kept: the first write rewrites it
  // whole, which drops a cut-short last entry. Returns at once.
  static std::unique_ptr<JournalWriter> Resume(const std::string& DataPath, const TestJournal& journal,
                                               FileSystem& fs = LocalFileSystem(), Options options = {});

  // Writes what was handed over (one try) and stops; the journal stays on the disk, as after a
  // crash, so the test can be resumed.
  ~JournalWriter();
  JournalWriter(const JournalWriter&) = delete;
  JournalWriter& operator=(const JournalWriter&) = delete;

  // Hands an answer over (item 1..140, code 1..5); never waits for the disk.
  void Append(int item, int code);
  JournalStatus Status() const;
  // Waits until every answer handed over is on the disk; false when `timeout` passed first.
  bool WaitUntilWritten(std::chrono::milliseconds timeout);
  // The test was saved or abandoned: stops without writing what is still queued and removes the
  // journal. Throws FileError when it cannot be removed.
  void Remove();

  const std::string& Path() const { return path_; }

 private:
  JournalWriter(const std::string& DataPath, const JournalHeader& header, std::vector<JournalEntry> entries,
                bool newTest, FileSystem& fs, Options options);
  void Run();
  // Writes `batch` after the entries on the disk (the whole journal when needed). Throws.
  void Write(const std::vector<JournalEntry>& batch);
  void Stop(bool drop);
  JournalStatus StatusLocked() const;

  FileSystem& fs_;
  const std::string dataPath_;
  const std::string path_;
  const JournalHeader header_;
  const std::string headerLine_;
  const Options options_;

  // The writer's thread only.
  std::vector<JournalEntry> onDisk_;
  bool wholeFile_ = true;  // the next write writes the journal whole
  bool newTest_;           // keep aside another test's journal before the first write

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<JournalEntry> entries_;  // every answer handed over, in order
  std::size_t written_ = 0;            // how many of them are on the disk
  bool pending_ = true;                // a write is due (the first one writes the journal whole)
  bool stop_ = false;
  bool drop_ = false;
  bool ok_ = true;
  std::string problem_;
  std::thread thread_;
};

}  // namespace calyxen
