#pragma once
// Shared by the GUI tests of the report screens: what the recording printer was given, and the
// access code typed into its prompt.
#include <QLineEdit>
#include <filesystem>
#include <string>
#include <vector>

#include "screen_support.h"

namespace calyxen::testing {

// The client name of each report printed through the system printer, in order: the
// "NAME OR ID #" line of each job's first page.
inline std::vector<std::string> PrintedNames(const RecordingPrinter& printer) {
  std::vector<std::string> names;
  bool firstPage = false;
  for (const std::string& call : printer.calls) {
    if (call.rfind("StartJob", 0) == 0) {
      firstPage = true;
    } else if (firstPage && call.rfind("Page ", 0) == 0) {
      firstPage = false;
      const std::string label = "NAME OR ID #    : ";
      const auto at = call.find(label);
      if (at == std::string::npos) {
        names.push_back("?");
        continue;
      }
      std::string name = call.substr(at + label.size(), call.find('\r', at) - at - label.size());
      while (!name.empty() && name.back() == ' ') name.pop_back();
      names.push_back(name);
    }
  }
  return names;
}

// The "temp" copies of a batch left in the program folder.
inline std::vector<std::string> ReportCopies(const std::string& programDir) {
  std::vector<std::string> copies;
  for (const auto& entry : std::filesystem::directory_iterator(programDir)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("temp", 0) == 0) copies.push_back(name);
  }
  return copies;
}

// Answers the next access-code prompt with `code`.
inline void AnswerSecretCode(const QString& code) {
  WhenModal("frmMyInputBox", [code](QWidget* box) {
    auto* field = Child<QLineEdit>(box, "txtInput");
    QTest::keyClicks(field, code);
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  });
}

}  // namespace calyxen::testing
