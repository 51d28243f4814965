#pragma once
// Shared by the GUI tests: a program folder with its data disk (bare, or with the whole sample
// site), the application state wired to the scripted services, typing into whatever has the
// focus, acting on a modal form once it is up, and the boxes shown.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "client_fixture.h"
#include "store/client_record.h"
#include "store/data_location.h"
#include "store/file_error.h"
#include "test_doubles.h"
#include "test_support.h"

namespace calyxen::testing {

// The real file system, or a write-protected medium while `writeProtected` is set. `onWrite`,
// when set, is called before each write at an offset (a test may make the medium slow there).
struct SwitchableMedium : FileSystem {
  bool writeProtected = false;
  std::function<void(const std::string& path)> onWrite;
  FileSystem& real = LocalFileSystem();
  void Refuse(const std::string& p) {
    if (writeProtected) throw FileErrorFromErrno(EROFS, p);
  }
  std::string ReadFile(const std::string& p) override { return real.ReadFile(p); }
  std::optional<std::uint64_t> FileSize(const std::string& p) override { return real.FileSize(p); }
  bool Exists(const std::string& p) override { return real.Exists(p); }
  void CreateIfMissing(const std::string& p) override { real.CreateIfMissing(p); }
  void WriteAt(const std::string& p, std::uint64_t o, std::string_view b) override {
    if (onWrite) onWrite(p);
    Refuse(p);
    real.WriteAt(p, o, b);
  }
  // CX.ini is in the program folder, not on the medium: refused only while that folder is read-only.
  // The data file is on the medium: its whole-file replace is refused while it is write protected.
  bool programFolderReadOnly = false;
  void ReplaceFile(const std::string& p, std::string_view b) override {
    if (programFolderReadOnly) throw FileErrorFromErrno(EROFS, p);
    if (std::filesystem::path(p).filename() == kDataFileName) Refuse(p);
    real.ReplaceFile(p, b);
  }
  void WriteNewFile(const std::string& p, std::string_view b) override {
    Refuse(p);
    real.WriteNewFile(p, b);
  }
  void Remove(const std::string& p) override {
    Refuse(p);
    real.Remove(p);
  }
  void Truncate(const std::string& p, std::uint64_t s) override {
    Refuse(p);
    real.Truncate(p, s);
  }
  FileIdentity Identify(const std::string& p) override { return real.Identify(p); }
  Volume VolumeOf(const std::string& p) override { return real.VolumeOf(p); }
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
  static void MakeDisk(const std::string& dir, const std::vector<std::string>& names,
                       const std::string& tid = "CX\r\n") {
    std::filesystem::create_directories(dir);
    WriteBytes(dir + "/RUN", "a,Test site\r\n");
    WriteBytes(dir + "/TID", tid);
    WriteBytes(dir + "/DATA401.CX", DataFileOf(names));
  }
  std::string Ini() const { return ReadBytes(prog + "/CX.ini"); }
};

// The sample site's program files, as the build lays them out beside the programs.
inline const std::vector<std::string>& SampleSiteFiles() {
  static const std::vector<std::string> files = {
      "CX_32.mdb",        "CXB.TXT",          "CXRPT.TXT",        "onepage.TXT",      "review.TXT",      "INVAL.TXT",
      "CXVA.TXT",         "CXAL.TXT",         "CXDG.TXT",         "CXDP.TXT",         "CXSU.TXT",        "CXSC.TXT",
      "CXElevatedAL.txt", "CXElevatedDR.txt", "CXElevatedDP.txt", "CXElevatedSU.txt", "CXElevatedSC.txt"};
  return files;
}

// A Site whose program folder holds the whole sample site: question database, scoring tables
// and report texts, so screens that present, score and report work as in the program.
struct ProgramSite : Site {
  explicit ProgramSite(const std::vector<std::string>& names = {"Ann", "Bo"}) : Site(names) {
    for (const auto& f : SampleSiteFiles())
      std::filesystem::copy_file(std::string(CALYXEN_BUILD_DIR) + "/" + f, prog + "/" + f);
  }
};

struct GuiWorld {
  ScriptedMessages messages;
  FixedClock clock{std::chrono::year{2024} / 5 / 6};
  RecordingPrinter printer;
  RecordingSound sound;
  ScriptedFileChooser files;
  SwitchableMedium medium;
  AppState state{messages, clock, printer, sound, files, medium};

  void UseSite(const Site& site) {
    state.ProgramDir = site.prog;
    state.SettingsFile = site.prog + "/CX.ini";
    state.DatabasePath = site.prog + "/CX_32.mdb";
    state.RevealTickMs = 1;
    state.ClosingTickMs = 1;
  }
  // Accepts the site's data disk and fills the tables, as start-up does, without the splash and
  // the main menu (for tests of one screen).
  void OpenDisk(const Site& site) {
    UseSite(site);
    ASSERT_TRUE(SetDataLocation(state.Location, state.Table, site.disk, {}, state.fs));
    SetSectionBounds(state.SectionBounds);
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

// ---- Typing -------------------------------------------------------------------------------------
// Keys go to whatever has the focus, as a user's would, so a focus fault fails the test.

inline QWidget* Focused() {
  QWidget* w = QApplication::focusWidget();
  EXPECT_NE(w, nullptr) << "nothing has the focus";
  return w;
}
inline void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  if (QWidget* w = Focused()) QTest::keyClick(w, key, modifiers);
}
inline void Type(const QString& text) {
  for (const QChar c : text)
    if (QWidget* w = Focused()) QTest::keyClicks(w, QString(c));
}
// The objectName of the focused control.
inline QString FocusName() {
  QWidget* w = QApplication::focusWidget();
  return w ? w->objectName() : QString();
}

// ---- Boxes shown ---------------------------------------------------------------------------------

inline ::testing::AssertionResult BoxShown(const ScriptedMessages& messages, std::size_t i, const std::string& title,
                                           const std::string& text, MsgIcon icon) {
  if (i >= messages.boxes.size())
    return ::testing::AssertionFailure() << "box " << i << " was not shown (" << messages.boxes.size() << " shown)";
  const auto& b = messages.boxes[i];
  if (b.title != title || b.text != text || b.icon != icon)
    return ::testing::AssertionFailure() << "box " << i << " was [" << b.title << "] \"" << b.text << "\" icon "
                                         << static_cast<int>(b.icon) << ", expected [" << title << "] \"" << text
                                         << "\" icon " << static_cast<int>(icon);
  return ::testing::AssertionSuccess();
}

template <typename T = QWidget>
T* Child(QWidget* form, const char* name) {
  T* child = form->findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(child, nullptr) << name;
  return child;
}

}  // namespace calyxen::testing
