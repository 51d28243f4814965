#pragma once
// Shared by the tests of the screens: the GUI world with the recording navigator in place, so a
// screen opens the real screens it leads to, unless the test scripts an answer for one.
#include "gui_support.h"
#include "recording_navigator.h"

namespace calyxen::testing {

struct ScreenWorld : GuiWorld {
  RecordingNavigator& screens = RecordingNavigator::Install(state);
};

struct ScreenTest : ::testing::Test, ScreenWorld {};

}  // namespace calyxen::testing
