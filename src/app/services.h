#pragma once
// Platform services. Forms reach the desktop (message boxes, the date, printer, sound, file
// choosers) only through these, so a test can answer every box and stand in for every device.
#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "report/page_layout.h"

class QWidget;

namespace calyxen {

enum class MsgIcon { None, Critical, Question, Exclamation, Information };
// YesNoDefaultNo: Yes and No with No under Enter, for a step that cannot be undone.
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoDefaultNo };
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
  // The office's local date and time, to the second.
  virtual std::chrono::local_seconds Now() = 0;
};

// ---- Printer ------------------------------------------------------------------------------------

// A print job that failed. `unreachable` marks a printer that cannot be reached (offline,
// unplugged, its queue stopped): staff can put that right and try again. what() is the
// error in the system's own words.
class PrinterError : public std::runtime_error {
 public:
  PrinterError(bool unreachable, const std::string& message) : std::runtime_error(message), unreachable_(unreachable) {}
  bool unreachable() const { return unreachable_; }

 private:
  bool unreachable_;
};

struct PrintJob {
  std::string title;        // the job's name in the printer queue
  std::string fontName;     // "Courier New"
  double pointSize = 11.5;  // the most; smaller when the paper needs it (LayOutReportPage)
  std::string pdfFile;      // when set, the pages go to this PDF file instead of the system printer
  std::optional<PaperSize> paper;  // CX.ini's PaperSize; nothing: the printer's own paper
  ReportExtent extent;      // the longest page and widest line, so each page fits one sheet
};

// The system printer (one job at a time: start, pages, end) and the raw printer port.
// Every call throws PrinterError on failure; after a failure the job is over.
class PrinterService {
 public:
  virtual ~PrinterService() = default;
  virtual void StartJob(const PrintJob& job) = 0;
  // Prints one page of report text (UTF-8, lines ended by CR LF or LF) from the top of the
  // current sheet. A page longer than a sheet flows onto further sheets; nothing is clipped.
  virtual void PrintPage(const std::string& text) = 0;
  virtual void NewPage() = 0;
  virtual void EndJob() = 0;
  // Sends a file's bytes unchanged to the raw printer port `port`: a device file
  // (/dev/usb/lp0) or the name of a printer queue that takes raw jobs.
  virtual void CopyToPort(const std::string& file, const std::string& port) = 0;
};

// ---- Sound --------------------------------------------------------------------------------------

// A sound the player could not play: the number and description of the "Sound Error" box.
class SoundError : public std::runtime_error {
 public:
  SoundError(int number, const std::string& description)
      : std::runtime_error(description), number_(number), description_(description) {}
  int number() const { return number_; }
  const std::string& description() const { return description_; }

 private:
  int number_;
  std::string description_;
};

// Wave audio for the on-screen test: a new sound stops the last one; nothing waits for a sound.
class SoundPlayer {
 public:
  virtual ~SoundPlayer() = default;
  // False when there is no usable wave device; the test then runs without sound.
  virtual bool DeviceUsable() = 0;
  // Stops what is playing and starts `file`, returning at once. Throws SoundError when the file
  // cannot be started; a failure found later while playing goes to the error handler.
  virtual void Start(const std::string& file) = 0;
  virtual void Stop() = 0;
  // Called (from the event loop) for a failure met after Start returned; empty: ignored.
  virtual void SetErrorHandler(std::function<void(const SoundError&)> handler) = 0;
};

// ---- File chooser -------------------------------------------------------------------------------

class FileChooser {
 public:
  virtual ~FileChooser() = default;
  // Asks where to save a file; nothing when the user cancels. `filter` as "PDF files (*.pdf)".
  virtual std::optional<std::string> SaveFileName(QWidget* parent, const std::string& caption,
                                                  const std::string& suggested, const std::string& filter) = 0;
  // Asks for an existing folder, starting at `start`; nothing when the user cancels.
  virtual std::optional<std::string> ExistingFolder(QWidget* parent, const std::string& caption,
                                                    const std::string& start) = 0;
};

}  // namespace calyxen
