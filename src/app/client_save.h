#pragma once
// The one way a screen writes a client's record to the data disk. The client form, the answer
// sheet, the on-screen test and the verification all save through SaveClientRecord: it makes
// sure the data disk the program read is still in place, writes the record with the retry boxes
// of a disk step, and keeps the client table equal to what the disk holds whatever happens.
#include <string>

#include "store/client_record.h"

namespace calyxen {

struct AppState;

// A record a screen wants on the data disk.
struct ClientSave {
  int slot = 0;
  ClientRecord record;
  // A new client's record, at ClientCount + 1: the client is counted once the record is written.
  bool countAsNew = false;
  // Client records the data file holds before this save, for the data-disk check; ClientCount
  // when negative.
  int recordsOnDisk = -1;
  // While the record is not saved, this box (OK: try again, Cancel: give up) keeps it on offer,
  // so that what was keyed is not lost to a medium put back too late. Without one the save gives
  // up after the boxes of its first attempt.
  std::string notSavedText;
};

enum class SaveOutcome {
  Saved,         // on the data disk, and in the client table
  NotSaved,      // given up (staff were told why); the table holds what the disk holds
  DataDiskGone,  // the data disk the program read is not in place (staff were told); nothing written
};

SaveOutcome SaveClientRecord(AppState& state, const ClientSave& save);

}  // namespace calyxen
