#pragma once
// Platform services. Forms reach the desktop (message boxes, the date, printer, sound) only
// through these, so a test can answer every box and stand in for every device.
#include <chrono>
#include <string>

namespace calyxen {

enum class MsgIcon { None, Critical, Question, Exclamation, Information };
enum class MsgButtons { Ok, OkCancel, YesNo };
enum class MsgResult { Ok, Cancel, Yes, No };

// Every message box of the program. `text` holds its lines joined by carriage returns ("\r");
// an empty line is two in a row.
class Messages {
 public:
  virtual ~Messages() = default;
  virtual MsgResult Show(const std::string& title, const std::string& text, MsgIcon icon = MsgIcon::None,
                         MsgButtons buttons = MsgButtons::Ok) = 0;
  virtual void Beep() = 0;
};

// Lines joined by carriage returns, the way message texts are built.
std::string JoinLines(std::initializer_list<std::string> lines);

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::chrono::year_month_day Today() = 0;
};

// The system printer and the raw printer port (report output).
class PrinterService {
 public:
  virtual ~PrinterService() = default;
  virtual void SetFont(const std::string& name, double pointSize) = 0;
  virtual void PrintLine(const std::string& text) = 0;
  virtual void NewPage() = 0;
  virtual void EndDoc() = 0;
  // Copies a file's bytes unchanged to the printer port.
  virtual void CopyToPort(const std::string& file) = 0;
};

// Wave audio for the on-screen test.
class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;
  // False when there is no usable wave device; the test then runs without sound.
  virtual bool DeviceUsable() = 0;
  virtual void Open(const std::string& file) = 0;
  // Plays the open file and returns when it has finished.
  virtual void Play() = 0;
  virtual void Close() = 0;
};

}  // namespace calyxen
