/*
 * Implements the journal writer. Callers hand answers over under the mutex, and a background
 * thread started by the constructor copies the unwritten run of entries, writes it with the lock
 * released, then updates the written count, the ok flag and the problem text under the lock again.
 * Begin and Resume differ only in the starting entries and in whether a journal already on the
 * disk is kept aside. A failed write leaves the answers queued and is retried after retryAfter
 * with everything appended meanwhile. Stop joins the thread, so destruction and Remove wait for a
 * write in progress.
 */
#include "inventory/journal_writer.h"

#include <stdexcept>

#include "store/data_location.h"
#include "store/file_error.h"

namespace calyxen {
namespace {

// A FileError gives its numbered text, then a carriage return and its path when there is one; any
// other exception gives what(). The same failure therefore yields the same text, so Run does not
// report it twice.
std::string Described(const std::exception& e) {
  if (const auto* file = dynamic_cast<const FileError*>(&e)) {
    std::string text = file->numbered();
    if (!file->path().empty()) text += "\r" + file->path();
    return text;
  }
  return e.what();
}

}  // namespace

std::string JournalProblemText(const JournalStatus& status) {
  return "The answers of this test cannot be written to the data disk as they are given:\r\r" + status.problem +
         "\r\rThe test goes on and its answers are saved when it ends, but if the program were stopped now, the " +
         std::to_string(status.unwritten) + " answers not written yet would have to be given again.";
}

std::unique_ptr<JournalWriter> JournalWriter::Begin(const std::string& DataPath, const JournalHeader& header,
                                                    FileSystem& fs, Options options) {
  // No entries and newTest true: the first write creates the file whole and keeps another test's
  // journal aside first.
  return std::unique_ptr<JournalWriter>(new JournalWriter(DataPath, header, {}, true, fs, std::move(options)));
}

std::unique_ptr<JournalWriter> JournalWriter::Resume(const std::string& DataPath, const TestJournal& journal,
                                                     FileSystem& fs, Options options) {
  // The interrupted test's entries start with written_ at 0 and onDisk_ empty, so the first write
  // rewrites them all after the header.
  return std::unique_ptr<JournalWriter>(
      new JournalWriter(DataPath, journal.header, journal.entries, false, fs, std::move(options)));
}

JournalWriter::JournalWriter(const std::string& DataPath, const JournalHeader& header,
                             std::vector<JournalEntry> entries, bool newTest, FileSystem& fs, Options options)
    : fs_(fs),
      dataPath_(DataPath),
      path_(JournalPath(DataPath)),
      header_(header),
      headerLine_(EncodeJournalHeader(header)),
      options_(std::move(options)),
      newTest_(newTest),
      entries_(std::move(entries)) {
  // Started once every member is set; because pending_ starts true, the thread writes at once even
  // with no answers, creating or rewriting the file.
  thread_ = std::thread([this] { Run(); });
}

JournalWriter::~JournalWriter() { Stop(false); }

void JournalWriter::Stop(bool drop) {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
    // OR-ed so that the destructor's Stop(false) after Remove keeps the drop.
    drop_ = drop_ || drop;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void JournalWriter::Append(int item, int code) {
  {
    std::lock_guard lock(mutex_);
    if (stop_) return;
    if (entries_.size() >= kMaxJournalEntries) {
      ok_ = false;
      problem_ = path_ + " holds as many answers as a journal may";
      return;
    }
    entries_.push_back({item, code});
  }
  wake_.notify_all();
}

// pending_ is not counted, so a pending first write with no answers shows 0 unwritten.
JournalStatus JournalWriter::StatusLocked() const { return {ok_, problem_, entries_.size() - written_}; }

JournalStatus JournalWriter::Status() const {
  std::lock_guard lock(mutex_);
  return StatusLocked();
}

bool JournalWriter::WaitUntilWritten(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // Also needs pending_ false, so this waits for the first successful write even with no answers;
  // Run notifies after every write.
  return wake_.wait_for(lock, timeout, [this] { return !pending_ && written_ == entries_.size(); });
}

void JournalWriter::Remove() {
  Stop(true);
  fs_.Remove(path_);
}

void JournalWriter::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || pending_ || written_ < entries_.size(); });
    const bool due = pending_ || written_ < entries_.size();
    // Stopping: a removed journal gets nothing more; otherwise what is queued is written once.
    if (drop_ || (stop_ && (!due || !ok_))) return;
    // Copied under the lock so Append can go on while the disk write runs unlocked.
    const std::vector<JournalEntry> batch(entries_.begin() + static_cast<std::ptrdiff_t>(written_), entries_.end());
    lock.unlock();
    std::string problem;
    try {
      Write(batch);
    } catch (const std::exception& e) {
      problem = Described(e);
    }
    lock.lock();
    // Computed before the flags change: true when success follows failure, failure follows
    // success, or the failure text differs.
    const bool changed = problem.empty() ? !ok_ : (ok_ || problem != problem_);
    if (problem.empty()) {
      // Only the copied batch counts; answers appended during the write stay unwritten and cause
      // the next pass.
      written_ += batch.size();
      pending_ = false;
      ok_ = true;
      problem_.clear();
    } else {
      ok_ = false;
      problem_ = problem;
    }
    const JournalStatus now = StatusLocked();
    wake_.notify_all();
    if (changed && options_.onStatusChange) {
      lock.unlock();
      // The lock is released for the callback; `now` is the snapshot taken under it.
      options_.onStatusChange(now);
      lock.lock();
    }
    if (!problem.empty()) {
      if (stop_) return;
      // Only stop_ ends this wait early; a new answer does not shorten the retry delay.
      wake_.wait_for(lock, options_.retryAfter, [this] { return stop_; });
    }
  }
}

void JournalWriter::Write(const std::vector<JournalEntry>& batch) {
  // The journal goes only to the disk the test began on.
  if (!SameDisk(header_.location, IdentifyLocation(dataPath_, fs_)))
    throw std::runtime_error("The data disk in the drive is not the one this test began on; " + path_ +
                             " waits for it to be put back.");
  // The size the file has if only this writer wrote it: header plus one fixed-size entry per
  // answer on disk, e.g. a 40-byte header and 3 entries give 40 + 3 × kJournalEntrySize.
  const std::uint64_t expected = headerLine_.size() + onDisk_.size() * kJournalEntrySize;
  if (!wholeFile_ && fs_.FileSize(path_) != expected) wholeFile_ = true;
  std::string bytes;
  if (wholeFile_) {
    // Only before the first whole write of a new test succeeds; a file found then belongs to
    // another test.
    if (newTest_ && fs_.Exists(path_)) KeepJournalAside(dataPath_, header_.started, fs_);
    bytes = headerLine_;
    for (std::size_t i = 0; i < onDisk_.size(); ++i) bytes += EncodeJournalEntry(headerLine_, i, onDisk_[i]);
  }
  // Positions continue after onDisk_, since each entry is encoded with its index.
  for (std::size_t i = 0; i < batch.size(); ++i) bytes += EncodeJournalEntry(headerLine_, onDisk_.size() + i, batch[i]);
  if (wholeFile_) {
    fs_.ReplaceFile(path_, bytes);
    // Cleared only after ReplaceFile returns; if it throws, the retry is again whole.
    wholeFile_ = false;
    newTest_ = false;
  } else if (!bytes.empty()) {
    fs_.WriteAt(path_, expected, bytes);
  }
  // Grows only after a successful write, so a throw leaves `expected` unchanged for the retry.
  onDisk_.insert(onDisk_.end(), batch.begin(), batch.end());
}

}  // namespace calyxen
