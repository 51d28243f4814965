#include "screens/DelNames.h"

#include "app/app_state.h"
#include "app/error_boundary.h"
#include "app/screen_conventions.h"
#include "report/report.h"
#include "store/name_deletion.h"
#include "store/site_files.h"

namespace calyxen {

std::string DelNamesWarningText() {
  return JoinLines({"You are about to delete the Client Name from",
                    "all tests on this diskette. This should not be done",
                    "until you have printed all reports and are finished", "with this diskette and ready to return it.",
                    "", "Are you SURE you want to do this?"});
}

NameDeletionOutcome DelNames(AppState& state, QWidget*) {
  if (state.messages.Show("WARNING!", DelNamesWarningText(), MsgIcon::Critical, MsgButtons::YesNoDefaultNo) !=
      MsgResult::Yes)
    return NameDeletionOutcome::Declined;
  if (!DataDiskStillThere(state)) return NameDeletionOutcome::NotDeleted;

  MouseBusy();
  // All names or none: the data file is replaced whole, and the table follows only once it is.
  const bool done = RunDiskStep(state, [&] { DeleteNames(state.Table, state.Location.DataFile, state.fs); });
  // The last report and the batch copies beside the program hold names too.
  const bool reportsGone = done && Guard(state, [&] {
                             state.fs.Remove(SiteFile(state.ProgramDir, kReportFileName));
                             RemoveReportCopies(state.ProgramDir, state.fs);
                           });
  MouseDefault();
  if (!done) return NameDeletionOutcome::NotDeleted;
  if (reportsGone) state.messages.Show("", "Process complete. Press Enter to continue.", MsgIcon::None, MsgButtons::Ok);
  return NameDeletionOutcome::Deleted;
}

}  // namespace calyxen
