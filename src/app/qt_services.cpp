#include "app/qt_services.h"

#include <QApplication>
#include <QDate>
#include <QMessageBox>

namespace calyxen {

std::string JoinLines(std::initializer_list<std::string> lines) {
  std::string out;
  bool first = true;
  for (const auto& l : lines) {
    if (!first) out += '\r';
    out += l;
    first = false;
  }
  return out;
}

MsgResult QtMessages::Show(const std::string& title, const std::string& text, MsgIcon icon, MsgButtons buttons) {
  QMessageBox box(QApplication::activeWindow());
  // A box without a title of its own carries the program's name.
  box.setWindowTitle(title.empty() ? QStringLiteral("Calyxen") : QString::fromStdString(title));
  QString shown = QString::fromStdString(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar('\r'), QChar('\n'));
  box.setText(shown);
  switch (icon) {
    case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
  }
  switch (buttons) {
    case MsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case MsgButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
  }
  const int chosen = box.exec();
  switch (chosen) {
    case QMessageBox::Cancel: return MsgResult::Cancel;
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    case QMessageBox::Ok: return MsgResult::Ok;
    default: break;
  }
  // Closed from the title bar: the answer that goes nowhere.
  return buttons == MsgButtons::Ok ? MsgResult::Ok : buttons == MsgButtons::OkCancel ? MsgResult::Cancel : MsgResult::No;
}

void QtMessages::Beep() { QApplication::beep(); }

std::chrono::year_month_day SystemClock::Today() {
  const QDate d = QDate::currentDate();
  return std::chrono::year_month_day{std::chrono::year{d.year()}, std::chrono::month{static_cast<unsigned>(d.month())},
                                     std::chrono::day{static_cast<unsigned>(d.day())}};
}

}  // namespace calyxen
