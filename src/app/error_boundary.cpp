/*
 * Turns exceptions thrown by core calls into message boxes. Guard catches any exception and shows
 * one critical box. RunDiskStep repeats a data-disk step after a not-found or write-protected box
 * that is answered with OK, and gives up after any other error. DataDiskStillThere runs
 * CheckDataDisk under the busy pointer and shows its two boxes.
 */
#include "app/error_boundary.h"

#include "app/app_state.h"
#include "app/screen_conventions.h"
#include "store/data_location.h"

namespace calyxen {

std::string ErrorText(const std::exception& error) {
  // A FileError gives its numbered text and, when it names a file, a carriage return and then the
  // path, so the file stands on its own line in the box; any other exception gives what()
  // unchanged.
  if (const auto* file = dynamic_cast<const FileError*>(&error)) {
    std::string text = file->numbered();
    if (!file->path().empty()) text += "\r" + file->path();
    return text;
  }
  return error.what();
}

void ShowError(AppState& state, const std::exception& error, const std::string& title) {
  MouseDefault();
  state.messages.Show(title, ErrorText(error), MsgIcon::Critical, MsgButtons::Ok);
}

bool Guard(AppState& state, const std::function<void()>& work, const std::string& title) {
  try {
    work();
    return true;
  } catch (const std::exception& e) {
    ShowError(state, e, title);
  }
  return false;
}

namespace {

// Any other error of a disk step: the plain box of the program's name, "Error N:description"
// and the file.
void ShowPlainError(AppState& state, const std::exception& error) {
  MouseDefault();
  state.messages.Show("", ErrorText(error), MsgIcon::None, MsgButtons::Ok);
}

}  // namespace

bool AskRetryDiskNotFound(AppState& state, const FileError&) {
  MouseDefault();
  return state.messages.Show(kDataDiskErrorTitle, DiskNotFoundText(), MsgIcon::Critical, MsgButtons::OkCancel) ==
         MsgResult::Ok;
}

// After each OK the whole step runs again from its start. Cancel, or an error outside the
// not-found and permission families, returns false at once.
bool RunDiskStep(AppState& state, const std::function<void()>& step, const NotFoundHandler& notFound) {
  for (;;) {
    try {
      step();
      return true;
    } catch (const FileError& e) {
      if (IsNotFoundFamily(e.family())) {
        if (notFound ? notFound(e) : AskRetryDiskNotFound(state, e)) continue;
        return false;
      }
      if (e.family() == ErrorFamily::PermissionDenied) {
        MouseDefault();
        if (state.messages.Show(kDataDiskErrorTitle, DiskWriteProtectedText(), MsgIcon::Critical,
                                MsgButtons::OkCancel) == MsgResult::Ok)
          continue;
        return false;
      }
      ShowPlainError(state, e);
      return false;
    } catch (const std::exception& e) {
      ShowPlainError(state, e);
      return false;
    }
  }
}

bool DataDiskStillThere(AppState& state, int records) {
  MouseBusy();
  const bool ok = CheckDataDisk(
      state.Location, records < 0 ? state.Table.ClientCount : records,
      [&state](DataDiskBox box) {
        // The busy pointer is lifted while the box waits for OK, then set again for the rest of
        // the check.
        MouseDefault();
        state.messages.Show(box == DataDiskBox::Changed ? kDataDiskChangedTitle : kDataDiskNotFoundTitle,
                            DataDiskBoxText(box), MsgIcon::Critical, MsgButtons::Ok);
        MouseBusy();
      },
      state.fs);
  MouseDefault();
  return ok;
}

}  // namespace calyxen
