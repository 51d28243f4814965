#pragma once
// The one error boundary of the screens. Every handler that calls the core goes through one of
// these, so no exception leaves a slot: the user sees the file and the error, and nothing
// half-written remains (the core writes whole records and replaces whole files).
#include <exception>
#include <functional>
#include <string>

#include "store/file_error.h"

namespace calyxen {

struct AppState;

// The text of the box for a failed core call: "Error 53:File not found" and the file for a file
// error, the message itself for a malformed site file (it names file and line).
std::string ErrorText(const std::exception& error);
// Shows that box (critical icon, OK) under `title` ("" gives the program's name).
void ShowError(AppState& state, const std::exception& error, const std::string& title = "");

// Runs `work`. Any exception it throws is shown with ShowError and false is returned.
bool Guard(AppState& state, const std::function<void()>& work, const std::string& title = "");

// What to do when a disk step meets a missing medium (the not-found family of errors): true to
// retry the step, false to give up. The default asks "Data disk not found!" (OK retries).
using NotFoundHandler = std::function<bool(const FileError&)>;
bool AskRetryDiskNotFound(AppState& state, const FileError& error);

// Runs a step that touches the data disk. A missing medium goes to `notFound` (default:
// AskRetryDiskNotFound); a write-protected one asks "Data disk write protected!" with OK (retry)
// and Cancel (give up); any other error shows "Error N:description" with the file and gives up.
// True when the step completed.
bool RunDiskStep(AppState& state, const std::function<void()>& step, const NotFoundHandler& notFound = {});

// The data-disk check with its two boxes, under the busy pointer. False: the medium the program
// started with is gone and the program must end. `records` is how many client records the data
// file holds now: ClientCount when negative, one more while a new client's record is written
// ahead of being counted.
bool DataDiskStillThere(AppState& state, int records = -1);

}  // namespace calyxen
