#pragma once
// Start-up: everything the program needs is prepared before the main menu is shown.
#include <optional>
#include <string>

#include "app/navigator.h"

namespace calyxen {

struct AppState;
class FileError;

inline constexpr const char* kSettingsFileErrorTitle = "Settings File Error";
// The start-up box when CX.ini cannot be written: names the file, its folder, the error and the remedy.
std::string SettingsNotWritableText(const std::string& programDir, const FileError& error);

// Runs the start-up steps in order, the data-location step and the splash screen among them,
// and returns what the main menu starts with. Nothing when the program must end (no data
// location was accepted, or staff chose to end after a data-disk error).
std::optional<MenuStart> Startup(AppState& state);

}  // namespace calyxen
