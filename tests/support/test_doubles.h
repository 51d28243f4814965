#pragma once
// Scripted stand-ins for the platform services, for the GUI tests of every screen.
#include <deque>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/services.h"

namespace calyxen {

// Answers message boxes from a queue and records every box shown. With the queue empty a box
// gets the answer that leaves: OK, Cancel or No.
class ScriptedMessages : public Messages {
 public:
  struct Box {
    std::string title;
    std::string text;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    MsgResult answer = MsgResult::Ok;
  };

  std::deque<MsgResult> answers;
  std::vector<Box> boxes;
  int beeps = 0;
  // Called as each box is shown, before it is answered (a test may change the world here).
  std::function<void(const Box&)> onShow;

  MsgResult Show(const std::string& title, const std::string& text, MsgIcon icon, MsgButtons buttons) override {
    Box box{title, text, icon, buttons, MsgResult::Ok};
    if (!answers.empty()) {
      box.answer = answers.front();
      answers.pop_front();
    } else {
      box.answer = buttons == MsgButtons::Ok         ? MsgResult::Ok
                   : buttons == MsgButtons::OkCancel ? MsgResult::Cancel
                                                     : MsgResult::No;
    }
    boxes.push_back(box);
    if (onShow) onShow(boxes.back());
    return box.answer;
  }
  void Beep() override { ++beeps; }
};

// A clock standing at `day`, at `time` past midnight (09:30:00 unless told).
class FixedClock : public Clock {
 public:
  explicit FixedClock(std::chrono::year_month_day day,
                      std::chrono::seconds time = std::chrono::hours{9} + std::chrono::minutes{30})
      : day_(day), time_(time) {}
  std::chrono::year_month_day Today() override { return day_; }
  std::chrono::local_seconds Now() override { return std::chrono::local_days{day_} + time_; }

 private:
  std::chrono::year_month_day day_;
  std::chrono::seconds time_;
};

// Records every call as one line ("StartJob Courier New 11.5", "Page <text>", "NewPage",
// "EndJob", "CopyToPort <file> <port>"). A test makes a call fail by naming it in `failOn`.
class RecordingPrinter : public PrinterService {
 public:
  std::vector<std::string> calls;
  std::vector<PrintJob> jobs;
  std::vector<std::string> pages;       // text of every page printed
  std::vector<std::string> portCopies;  // bytes of every file sent to the port
  std::string failOn;                   // "StartJob", "PrintPage", "NewPage", "EndJob" or "CopyToPort"
  PrinterError failure{true, "The printer is not responding."};
  // Called at the start of every call (a test may cancel a batch here).
  std::function<void(const std::string& call)> onCall;

  void StartJob(const PrintJob& job) override {
    Enter("StartJob");
    jobs.push_back(job);
    calls.push_back("StartJob " + job.fontName + " " + FormatSize(job.pointSize));
  }
  void PrintPage(const std::string& text) override {
    Enter("PrintPage");
    pages.push_back(text);
    calls.push_back("Page " + text);
  }
  void NewPage() override {
    Enter("NewPage");
    calls.push_back("NewPage");
  }
  void EndJob() override {
    Enter("EndJob");
    calls.push_back("EndJob");
  }
  void CopyToPort(const std::string& file, const std::string& port) override {
    Enter("CopyToPort");
    std::ifstream in(file, std::ios::binary);
    portCopies.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    calls.push_back("CopyToPort " + file + " " + port);
  }

  // Reports printed through the system printer: the number of EndJob calls.
  int JobsEnded() const {
    int n = 0;
    for (const auto& c : calls) n += c == "EndJob";
    return n;
  }

 private:
  void Enter(const std::string& call) {
    if (onCall) onCall(call);
    if (failOn == call) throw failure;
  }
  static std::string FormatSize(double size) {
    std::ostringstream out;
    out << size;
    return out.str();
  }
};

// Records the sounds started and stopped. Files named in `failing` throw a SoundError.
class RecordingSound : public SoundPlayer {
 public:
  bool usable = true;
  std::vector<std::string> started;  // full paths, in order
  int stops = 0;
  std::set<std::string> failing;
  std::function<void(const SoundError&)> errorHandler;

  bool DeviceUsable() override { return usable; }
  void Start(const std::string& file) override {
    if (failing.count(file)) throw SoundError(263, "The specified device is not open or is not recognized");
    started.push_back(file);
  }
  void Stop() override { ++stops; }
  void SetErrorHandler(std::function<void(const SoundError&)> handler) override { errorHandler = std::move(handler); }
};

// Answers file and folder choosers from a queue of names (an empty queue cancels) and records the
// requests.
class ScriptedFileChooser : public FileChooser {
 public:
  std::deque<std::optional<std::string>> nextNames;
  struct Request {
    std::string caption, suggested, filter;
  };
  std::vector<Request> requests;

  std::optional<std::string> SaveFileName(QWidget*, const std::string& caption, const std::string& suggested,
                                          const std::string& filter) override {
    requests.push_back({caption, suggested, filter});
    return Next();
  }
  std::optional<std::string> ExistingFolder(QWidget*, const std::string& caption, const std::string& start) override {
    requests.push_back({caption, start, {}});
    return Next();
  }

 private:
  std::optional<std::string> Next() {
    if (nextNames.empty()) return std::nullopt;
    auto name = nextNames.front();
    nextNames.pop_front();
    return name;
  }
};

}  // namespace calyxen
