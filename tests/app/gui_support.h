#pragma once
// Shared by the GUI tests: a program folder with its data disk, the application state wired to
// the scripted services, and a way to act on a modal form once it is up.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/test_doubles.h"
#include "client_fixture.h"
#include "store/client_record.h"
#include "store/file_error.h"
#include "test_support.h"

namespace calyxen::testing {

// The real file system, or a write-protected medium while `writeProtected` is set.
struct SwitchableMedium : FileSystem {
  bool writeProtected = false;
  FileSystem& real = LocalFileSystem();
  void Refuse(const std::string& p) {
    if (writeProtected) throw FileErrorFromErrno(EROFS, p);
  }
  std::string ReadFile(const std::string& p) override { return real.ReadFile(p); }
  std::optional<std::uint64_t> FileSize(const std::string& p) override { return real.FileSize(p); }
  bool Exists(const std::string& p) override { return real.Exists(p); }
  void CreateIfMissing(const std::string& p) override { real.CreateIfMissing(p); }
  void WriteAt(const std::string& p, std::uint64_t o, std::string_view b) override { Refuse(p); real.WriteAt(p, o, b); }
  void ReplaceFile(const std::string& p, std::string_view b) override { real.ReplaceFile(p, b); }  // CX.ini
  void WriteNewFile(const std::string& p, std::string_view b) override { Refuse(p); real.WriteNewFile(p, b); }
  void Remove(const std::string& p) override { Refuse(p); real.Remove(p); }
  void Truncate(const std::string& p, std::uint64_t s) override { Refuse(p); real.Truncate(p, s); }
  FileIdentity Identify(const std::string& p) override { return real.Identify(p); }
};

// DATA401.CX bytes holding clients with these names.
inline std::string DataFileOf(const std::vector<std::string>& names) {
  std::string bytes;
  for (const auto& name : names) bytes += RecordBytes(MakeClient({.ClientName = name}));
  return bytes;
}

// A program folder (CX.ini naming the data disk) and a data disk with RUN, TID and DATA401.CX.
struct Site {
  TempDir root;
  std::string prog = root / "prog";
  std::string disk = root / "disk";
  explicit Site(const std::vector<std::string>& names = {"Ann", "Bo"}) {
    std::filesystem::create_directories(prog);
    MakeDisk(disk, names);
    WriteBytes(prog + "/CX.ini", "[Path]\r\nFilePath=" + disk + "\r\n");
  }
  static void MakeDisk(const std::string& dir, const std::vector<std::string>& names, const std::string& tid = "CX\r\n") {
    std::filesystem::create_directories(dir);
    WriteBytes(dir + "/RUN", "a,Test site\r\n");
    WriteBytes(dir + "/TID", tid);
    WriteBytes(dir + "/DATA401.CX", DataFileOf(names));
  }
  std::string Ini() const { return ReadBytes(prog + "/CX.ini"); }
};

struct GuiWorld {
  ScriptedMessages messages;
  FixedClock clock{std::chrono::year{2024} / 5 / 6};
  SwitchableMedium medium;
  AppState state{messages, clock, medium};

  void UseSite(const Site& site) {
    state.ProgramDir = site.prog;
    state.SettingsFile = site.prog + "/CX.ini";
    state.RevealTickMs = 1;
    state.ClosingTickMs = 1;
  }
  std::vector<std::string> Titles() const {
    std::vector<std::string> t;
    for (const auto& b : messages.boxes) t.push_back(b.title);
    return t;
  }
};

struct GuiTest : ::testing::Test, GuiWorld {};

// Runs `step` on the next modal form named `name` once it is visible and active (each form is
// stepped once). Polls from the event loop, so the form's own exec() keeps running meanwhile.
inline void WhenModal(const QString& name, std::function<void(QWidget*)> step, int tries = 1000) {
  QTimer::singleShot(5, [=] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal->isVisible() && modal->objectName() == name && !modal->property("stepped").toBool() &&
        QApplication::activeWindow() == modal) {
      modal->setProperty("stepped", true);
      step(modal);
    } else if (tries > 0) {
      WhenModal(name, step, tries - 1);
    } else {
      ADD_FAILURE() << "no modal form " << name.toStdString() << " appeared";
    }
  });
}

// Runs `action` from the event loop once `ready` holds.
inline void WhenTrue(std::function<bool()> ready, std::function<void()> action, int tries = 1000) {
  QTimer::singleShot(5, [=] {
    if (ready()) {
      action();
    } else if (tries > 0) {
      WhenTrue(ready, action, tries - 1);
    } else {
      ADD_FAILURE() << "the awaited state never came";
    }
  });
}

template <typename T = QWidget>
T* Child(QWidget* form, const char* name) {
  T* child = form->findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(child, nullptr) << name;
  return child;
}

}  // namespace calyxen::testing
