#pragma once
// The name-deletion dialogue: the warning, the data-disk check, every name scrambled at once,
// the report files that still hold names removed, "Process complete".
#include <string>

#include "app/navigator.h"

class QWidget;

namespace calyxen {

struct AppState;

// All names or none are changed; the outcome says which, or that staff declined.
NameDeletionOutcome DelNames(AppState& state, QWidget* parent);
// The text of the "WARNING!" box.
std::string DelNamesWarningText();

}  // namespace calyxen
