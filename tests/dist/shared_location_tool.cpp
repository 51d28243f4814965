// The program's writes to a data location, one per run, for the shared-folder test: run as one
// staff account and then another, each write goes through the same steps as the program's own
// screens (the location's lock, the guarded write).
//   shared_location_tool DIR add NAME | edit SLOT | verify SLOT | delete-names
#include <chrono>
#include <iostream>
#include <string>

#include "store/client_table.h"
#include "store/data_location.h"
#include "store/guarded_write.h"
#include "store/location_lock.h"
#include "store/name_deletion.h"
#include "store/verify_log.h"

using namespace calyxen;

// The command line is DIR, a command and an optional argument. The exit status is 2 for misuse, 1
// for a refusal or error and 0 after a saved write.
int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: shared_location_tool DIR add NAME | edit SLOT | verify SLOT | delete-names\n";
    return 2;
  }
  const std::string dir = argv[1], command = argv[2], arg = argc > 3 ? argv[3] : "";
  try {
    // The lock is held until the try block ends, so the whole write happens under it.
    const LockAttempt lock = AcquireDataLocationLock(dir);
    if (!lock.lock) {
      std::cerr << InUseText(dir, *lock.holder) << "\n";
      return 1;
    }
    DataLocation location;
    ClientTable table;
    // This loads the location's clients into the table before any command changes them.
    if (!SetDataLocation(location, table, dir, {})) return 1;
    const auto today = std::chrono::year_month_day{std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
    WriteResult result;
    if (command == "add") {
      // BeginNewClient selects the new slot as CurrentClient, and the name is then put into that
      // slot.
      BeginNewClient(table, today);
      table.Clients[static_cast<std::size_t>(table.CurrentClient)].ClientName = arg;
      result = GuardedSaveNewClient(location, table);
    } else if (command == "edit") {
      // A non-numeric slot makes std::stoi throw, which the catch below turns into status 1.
      const int slot = std::stoi(arg);
      table.Clients[static_cast<std::size_t>(slot)].Responses = std::string(140, '2');
      result = GuardedSaveClient(location, table, slot);
    } else if (command == "verify") {
      const int slot = std::stoi(arg);
      ClientRecord& client = table.Clients[static_cast<std::size_t>(slot)];
      const char stored = client.Responses.view()[0];
      // The first answer toggles between '1' and '2', and any value other than '1' becomes '1'.
      // For example, a stored '1' becomes '2' and is logged as question 1 corrected from '1' to
      // '2'.
      const char final = stored == '1' ? '2' : '1';
      std::string answers(client.Responses.view());
      answers[0] = final;
      client.Responses = answers;
      const auto now = std::chrono::local_seconds{
          std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()).time_since_epoch()};
      // The log entry records the current local time, the slot, its stored test date and the
      // single correction.
      VerificationSave save(VerifyLogEntry{now, slot, std::string(client.TestDate.view()), {{1, stored, final}}});
      result = save.Attempt(location, table);
    } else if (command == "delete-names") {
      // The name deletion runs inside GuardedRewrite, so it goes through the same guarded replace
      // as the program's own writes.
      result = GuardedRewrite(location, table, LocalFileSystem(), [&] { DeleteNames(table, location.DataFile); });
    } else {
      std::cerr << "unknown command " << command << "\n";
      return 2;
    }
    // A refused write prints the program's refusal text, followed by the underlying file error
    // when there is one.
    if (!result.saved()) {
      std::cerr << WriteRefusedText(result, location) << "\n";
      if (result.error) std::cerr << result.error->what() << "\n";
      return 1;
    }
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}
