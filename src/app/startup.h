#pragma once
// Start-up: everything the program needs is prepared before the main menu is shown.
#include <string>

namespace calyxen {

struct AppState;
class FileError;

inline constexpr const char* kSettingsFileErrorTitle = "Settings File Error";
// The start-up box when CX.ini cannot be written: names the file, its folder, the error and the remedy.
std::string SettingsNotWritableText(const std::string& programDir, const FileError& error);
class frmMainMenu;

// Runs the start-up steps in order and shows the main menu. False when the program must end
// (no data location was accepted, or staff chose to end after a data-disk error).
bool Startup(AppState& state, frmMainMenu& menu);

}  // namespace calyxen
