#pragma once
// Start-up: everything the program needs is prepared before the main menu is shown.
namespace calyxen {

struct AppState;
class frmMainMenu;

// Runs the start-up steps in order and shows the main menu. False when the program must end
// (no data location was accepted, or staff chose to end after a data-disk error).
bool Startup(AppState& state, frmMainMenu& menu);

}  // namespace calyxen
