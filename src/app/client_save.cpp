#include "app/client_save.h"

#include <stdexcept>

#include "app/app_state.h"
#include "app/error_boundary.h"
#include "store/data_location.h"

namespace calyxen {

SaveOutcome SaveClientRecord(AppState& state, const ClientSave& save) {
  ClientRecord& slot = state.Table.Clients.at(static_cast<std::size_t>(save.slot));
  const ClientRecord before = slot;
  for (;;) {
    // Written only to the disk the table was read from: a disk swapped meanwhile must not get
    // this client's record in the place of its own client of that slot.
    const bool diskThere = DataDiskStillThere(state, save.recordsOnDisk);
    if (diskThere) {
      slot = save.record;
      const bool written = RunDiskStep(state, [&] {
        if (save.countAsNew && save.slot != state.Table.ClientCount + 1)
          throw std::logic_error("client " + std::to_string(save.slot) + " is not the next new client");
        SaveClient(state.Table, save.slot, state.Location.DataFile, state.fs);
      });
      if (written) {
        if (save.countAsNew) CommitNewClient(state.Table);
        return SaveOutcome::Saved;
      }
      slot = before;
    }
    if (save.notSavedText.empty()) return diskThere ? SaveOutcome::NotSaved : SaveOutcome::DataDiskGone;
    if (state.messages.Show(kDataDiskErrorTitle, save.notSavedText, MsgIcon::Critical, MsgButtons::OkCancel) ==
        MsgResult::Cancel)
      return SaveOutcome::NotSaved;
  }
}

}  // namespace calyxen
