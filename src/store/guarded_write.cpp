/*
 * Guards every write to the client file. CheckBeforeWrite compares the medium's identity and the
 * file's bytes with table.OnDisk, and GuardedWrite runs the caller's write only when that check
 * finds nothing wrong. The save and rewrite helpers wrap SaveClient or a whole-file rewrite in it,
 * and each keeps OnDisk equal to the file after a successful write so that the next check, retries
 * included, still matches. WriteRefusedText turns an outcome into message-box text.
 */
#include "store/guarded_write.h"

#include <algorithm>
#include <stdexcept>

#include "store/client_record.h"

namespace calyxen {
namespace {

// True when `now` is `image`, or `image` with some of the pending bytes already in place (a
// previous attempt of this same write cut short, before or after the file grew).
bool HoldsWhatWasLeft(std::string_view now, std::string_view image, const std::optional<PendingWrite>& pending) {
  // Without pending bytes, the file must match the last known image exactly.
  if (!pending) return now == image;
  std::string done(image);
  const std::size_t at = static_cast<std::size_t>(pending->offset);
  // done is the image with the pending bytes fully written, padded with zeros where they reach
  // past its end; for image "ABCD" and "EF" at offset 4, done is "ABCDEF".
  if (done.size() < at + pending->bytes.size()) done.resize(at + pending->bytes.size(), '\0');
  done.replace(at, pending->bytes.size(), pending->bytes);
  // The file may have grown part-way, but it may not be shorter than the image or longer than the
  // finished write: "ABCDE" passes, while "ABC" and "ABCDEFG" do not.
  if (now.size() < image.size() || now.size() > done.size()) return false;
  // Each byte must be either the old one or the new one, so a write cut short is accepted and any
  // other change is refused.
  for (std::size_t i = 0; i < now.size(); ++i)
    if (!(i < image.size() && now[i] == image[i]) && now[i] != done[i]) return false;
  return true;
}

WriteResult Refused(WriteOutcome outcome, std::optional<FileError> error = std::nullopt) {
  return WriteResult{outcome, std::move(error)};
}

// PermissionDenied, DiskFull and the not-found families each get their own outcome; every other
// family becomes Failed, keeping the error for the message.
WriteResult OutcomeOf(const FileError& e) {
  if (e.family() == ErrorFamily::PermissionDenied) return Refused(WriteOutcome::WriteProtected, e);
  if (e.family() == ErrorFamily::DiskFull) return Refused(WriteOutcome::DiskFull, e);
  if (IsNotFoundFamily(e.family())) return Refused(WriteOutcome::NotTheDisk, e);
  return Refused(WriteOutcome::Failed, e);
}

std::uint64_t OffsetOf(int slot) {
  if (slot < 1 || slot >= kClientSlots)
    throw std::out_of_range("client slot " + std::to_string(slot) + " holds no record (1..51)");
  // Slot 1 starts at offset 0 and each later slot one kRecordSize further on, so slot 3 starts at
  // 2 * kRecordSize.
  return static_cast<std::uint64_t>(slot - 1) * kRecordSize;
}

// Lines as a message box takes them, joined by carriage returns.
std::string Joined(std::initializer_list<std::string> lines) {
  std::string out;
  // The first line gets no separator, so {"a", "", "b"} gives "a\r\rb".
  for (const auto& l : lines) out += (&l == lines.begin() ? "" : "\r") + l;
  return out;
}

}  // namespace

std::optional<WriteResult> CheckBeforeWrite(const DataLocation& location, const ClientTable& table, FileSystem& fs,
                                            std::optional<PendingWrite> pending) {
  if (!table.OnDisk) throw std::logic_error("the client table was never read from " + location.DataFile);
  try {
    // The medium is checked before the file, so a wrong or unreachable disk reports NotTheDisk
    // rather than a file error.
    if (!(IdentifyLocation(location.DataPath, fs) == location.Identification)) return Refused(WriteOutcome::NotTheDisk);
  } catch (const FileError& e) {
    return Refused(WriteOutcome::NotTheDisk, e);
  }
  try {
    const auto size = fs.FileSize(location.DataFile);
    // The medium is the right one but its client file is gone or has grown past anything this
    // write could have left: someone else has been at it.
    std::uint64_t most = table.OnDisk->size();
    // A retry may find the file already grown up to the end of the pending bytes; with a 300-byte
    // image and 100 bytes pending at offset 300, up to 400 bytes are allowed.
    if (pending) most = std::max<std::uint64_t>(most, pending->offset + pending->bytes.size());
    // Checking the size first refuses an oversized file without reading it whole.
    if (!size || *size > most) return Refused(WriteOutcome::DiskChanged);
    if (!HoldsWhatWasLeft(fs.ReadFile(location.DataFile), *table.OnDisk, pending))
      return Refused(WriteOutcome::DiskChanged);
  } catch (const FileError& e) {
    return OutcomeOf(e);
  }
  return std::nullopt;
}

WriteResult GuardedWrite(const DataLocation& location, ClientTable& table, FileSystem& fs,
                         std::optional<PendingWrite> pending, const std::function<void()>& write) {
  if (auto refused = CheckBeforeWrite(location, table, fs, pending)) return *refused;
  try {
    write();
  } catch (const FileError& e) {
    return OutcomeOf(e);
  }
  return {};
}

WriteResult GuardedSaveClient(const DataLocation& location, ClientTable& table, int slot, FileSystem& fs) {
  const std::uint64_t offset = OffsetOf(slot);
  // The encoded record doubles as the pending bytes, so a retry recognises its own partial write;
  // record outlives the GuardedWrite call that views it.
  const auto record = EncodeRecord(table.Clients[static_cast<std::size_t>(slot)]);
  return GuardedWrite(location, table, fs, PendingWrite{offset, std::string_view(record.data(), record.size())},
                      [&] { SaveClient(table, slot, location.DataFile, fs); });
}

WriteResult GuardedSaveNewClient(const DataLocation& location, ClientTable& table, FileSystem& fs) {
  if (table.CurrentClient != table.ClientCount + 1)
    throw std::logic_error("client " + std::to_string(table.CurrentClient) + " is not the new client (slot " +
                           std::to_string(table.ClientCount + 1) + ")");
  WriteResult result = GuardedSaveClient(location, table, table.CurrentClient, fs);
  // The client is counted only once its record is saved; after a refusal the table is unchanged,
  // so a retry saves the same slot again.
  if (result.saved()) CommitNewClient(table);
  return result;
}

WriteResult GuardedRewrite(const DataLocation& location, ClientTable& table, FileSystem& fs,
                           const std::function<void()>& rewrite) {
  // With no pending bytes, a rewrite may only start from exactly the last known file.
  return GuardedWrite(location, table, fs, std::nullopt, [&] {
    rewrite();
    // OnDisk is refreshed only when rewrite returns normally; if it throws, OnDisk keeps the old
    // image.
    table.OnDisk = fs.ReadFile(location.DataFile);
  });
}

std::string DataDiskName(const DataLocation& location) {
  const std::string& id = location.Identification.volume.id;
  return id.empty() ? location.DataPath : location.DataPath + " (volume " + id + ")";
}

std::string WriteRefusedText(const WriteResult& result, const DataLocation& location, KeptWork kept) {
  const std::string disk = DataDiskName(location);
  std::string keptLine, save, giveUp;
  switch (kept) {
    case KeptWork::Answers: keptLine = "The answers are kept."; save = "save them"; giveUp = "give them up"; break;
    case KeptWork::ClientDetails: keptLine = "The client's details are kept."; save = "save them"; giveUp = "give them up"; break;
    case KeptWork::Corrections: keptLine = "The corrections are kept."; save = "save them"; giveUp = "give them up"; break;
    case KeptWork::NameDeletion: keptLine = "No name has been deleted."; save = "delete the names"; giveUp = "leave them as they are"; break;
  }
  const std::string choice = "press OK to " + save + ", or Cancel to " + giveUp + ".";
  const std::string putBack = keptLine + " Put the data disk " + disk + " back and " + choice;
  switch (result.outcome) {
    // Saved has no message, so it falls through to the empty string at the end.
    case WriteOutcome::Saved: break;
    case WriteOutcome::NotTheDisk:
      return Joined({"The data disk this program is working with is not in place: nothing was written.", "", putBack});
    case WriteOutcome::DiskChanged:
      return Joined({"The data disk in place is not as this program left it: its client file " + location.DataFile +
                         " has changed since (a copy of the disk, or another program writing to it). Nothing was "
                         "written.",
                     "", putBack});
    case WriteOutcome::WriteProtected:
      return Joined({"Data disk write protected!", "", "Set the data disk to writable and replace in drive.", "",
                     keptLine + " Make the data disk " + disk + " writable and " + choice});
    case WriteOutcome::DiskFull:
      return Joined({"The data disk " + disk + " is full.", "",
                     keptLine + " Make room on it and " + choice});
    case WriteOutcome::Failed: {
      // Other failures offer only a retry, showing the error's numbered message and its path when
      // it has one.
      std::string what = result.error ? result.error->numbered() : std::string("The data disk could not be written.");
      if (result.error && !result.error->path().empty()) what += "\r" + result.error->path();
      return Joined({what, "", keptLine + " Press OK to try again, or Cancel to " + giveUp + "."});
    }
  }
  return {};
}

}  // namespace calyxen
