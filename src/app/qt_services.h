#pragma once
// The desktop implementations of the platform services.
#include "app/services.h"

namespace calyxen {

class QtMessages : public Messages {
 public:
  MsgResult Show(const std::string& title, const std::string& text, MsgIcon icon, MsgButtons buttons) override;
  void Beep() override;
};

class SystemClock : public Clock {
 public:
  std::chrono::year_month_day Today() override;
};

}  // namespace calyxen
