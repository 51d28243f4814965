#pragma once
// The program's state for the whole run: the client table, the data location, the program
// folder's files, the platform services and the navigator that opens every screen. main owns
// the one instance and hands it to every form by reference. A screen's result is the return
// value of the function that opened it, never a member here.
#include <memory>
#include <string>

#include "app/navigator.h"
#include "app/services.h"
#include "store/client_table.h"
#include "store/data_location.h"
#include "store/file_system.h"

namespace calyxen {

struct AppState {
  AppState(Messages& messages, Clock& clock, PrinterService& printer, SoundPlayer& sound, FileChooser& files,
           FileSystem& fs = LocalFileSystem())
      : messages(messages), clock(clock), printer(printer), sound(sound), files(files), fs(fs) {}
  AppState(const AppState&) = delete;
  AppState& operator=(const AppState&) = delete;

  // Clients (slots 1..ClientCount; slot 0 never used), ClientCount and CurrentClient.
  ClientTable Table;
  // The accepted data location: DataPath, DataFile, RunFile, TidFile and the logo variant.
  DataLocation Location;

  // Program folder and its files.
  std::string ProgramDir;
  std::string SettingsFile;  // CX.ini
  std::string DatabasePath;  // CX_32.mdb
  std::string SoundPath;     // [Path] SndPath
  bool PrintDOS = true;      // reports go raw to the printer port
  SectionBoundsTable SectionBounds{};

  // Platform services.
  Messages& messages;
  Clock& clock;
  PrinterService& printer;
  SoundPlayer& sound;
  FileChooser& files;
  FileSystem& fs;

  // Opens every screen: the program's forms, or a test's double.
  std::unique_ptr<Navigator> navigator;

  // Timer intervals of the splash and about screen (tests shorten them; the ticks stay the same).
  int RevealTickMs = 10;
  int ClosingTickMs = 1000;
};

// A client being added is given up: its slot is blanked in memory (nothing of it was counted)
// and client 1 is current again.
inline void GiveUpNewClient(AppState& state) {
  ClearClient(state.Table);
  state.Table.CurrentClient = 1;
}

}  // namespace calyxen
