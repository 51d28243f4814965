#pragma once
// The program's state for the whole run: the client table, the data location, the shared flags
// and paths, and the platform services. main owns the one instance and hands it to every form
// by reference; members keep the names the screens know them by.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "app/services.h"
#include "store/client_table.h"
#include "store/data_location.h"
#include "store/file_system.h"

class QWidget;

namespace calyxen {

class SingleInstance;

struct AppState {
  AppState(Messages& messages, Clock& clock, PrinterService& printer, SoundPlayer& sound, FileChooser& files,
           FileSystem& fs = LocalFileSystem())
      : messages(messages), clock(clock), printer(printer), sound(sound), files(files), fs(fs) {}
  AppState(const AppState&) = delete;
  AppState& operator=(const AppState&) = delete;

  // Client table (slots 1..ClientCount; slot 0 never used).
  ClientTable Table;
  std::array<ClientRecord, kClientSlots>& Clients = Table.Clients;
  std::int16_t& ClientCount = Table.ClientCount;
  std::int16_t& CurrentClient = Table.CurrentClient;

  // Flags the screens hand to each other.
  bool EditMode = false;           // an existing client is being edited
  bool ProceedFlag = false;        // the screen that just closed completed its task
  bool RefreshClientList = true;   // the main menu may rebuild its client list
  // A screen found the data disk gone (its check has told the user): the program ends as soon
  // as control is back at the main menu.
  bool ProgramMustEnd = false;

  // The accepted data location and its files.
  DataLocation Location;
  std::string& DataPath = Location.DataPath;
  std::string& DataFile = Location.DataFile;
  std::string& RunFile = Location.RunFile;
  std::string& TidFile = Location.TidFile;
  char& LogoVariant = Location.LogoVariant;  // 'b' selects the second logo and publisher lines

  // Program folder and its files.
  std::string ProgramDir;
  std::string SettingsFile;  // CX.ini
  std::string DatabasePath;  // CX_32.mdb
  std::string SoundPath;     // [Path] SndPath
  bool PrintDOS = true;      // reports go raw to the printer port

  CodeTables Codes;
  std::array<std::string, 3>& GenderNames = Codes.GenderNames;
  std::array<std::string, 7>& RaceNames = Codes.RaceNames;
  std::array<std::string, 6>& MaritalNames = Codes.MaritalNames;
  std::array<std::string, 10>& EducationNames = Codes.EducationNames;
  SectionBoundsTable SectionBounds{};

  // Platform services.
  Messages& messages;
  Clock& clock;
  PrinterService& printer;
  SoundPlayer& sound;
  FileChooser& files;
  FileSystem& fs;
  SingleInstance* instance = nullptr;

  // Screens a test stands in for the screen under test (see app/child_screens.h); empty in the
  // program, which opens the real ones.
  struct StandIns {
    std::function<bool(AppState&, QWidget*)> ClientInfo;
    std::function<void(AppState&, QWidget*)> SelectEntryMethod;
    std::function<bool(AppState&, QWidget*, const std::string&)> PresentQA;
    std::function<bool(AppState&, QWidget*)> NewEntry;
    std::function<void(AppState&, QWidget*)> SupervisorOptions;
    std::function<void(AppState&, QWidget*)> Verify;
    std::function<void(AppState&, QWidget*)> DelNames;
  } standIns;

  // Timer intervals of the splash and about screen (tests shorten them; the ticks stay the same).
  int RevealTickMs = 10;
  int ClosingTickMs = 1000;
};

// A client being added is given up: its slot is blanked in memory (nothing of it was counted)
// and client 1 is current again.
inline void GiveUpNewClient(AppState& state) {
  ClearClient(state.Table);
  state.CurrentClient = 1;
}

}  // namespace calyxen
