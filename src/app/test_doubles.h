#pragma once
// Scripted stand-ins for the platform services, for the GUI tests of every screen.
#include <deque>
#include <functional>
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
      box.answer = buttons == MsgButtons::Ok ? MsgResult::Ok
                   : buttons == MsgButtons::OkCancel ? MsgResult::Cancel
                                                     : MsgResult::No;
    }
    boxes.push_back(box);
    if (onShow) onShow(boxes.back());
    return box.answer;
  }
  void Beep() override { ++beeps; }
};

class FixedClock : public Clock {
 public:
  explicit FixedClock(std::chrono::year_month_day day) : day_(day) {}
  std::chrono::year_month_day Today() override { return day_; }

 private:
  std::chrono::year_month_day day_;
};

}  // namespace calyxen
