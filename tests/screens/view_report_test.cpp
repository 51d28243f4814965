// frmViewReport: the current client's report composed and shown, the scrolling keys, printing
// with each of its failures, and saving the report as a PDF.
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>

#include "cli_runner.h"
#include "printing_support.h"
#include "report/page_layout.h"
#include "report/report.h"
#include "screens/frmViewReport.h"
#include "store/cp1252.h"

namespace calyxen {
namespace {

using testing::BoxShown;
using testing::Child;
using testing::FocusName;
using testing::Press;
using testing::PrintedNames;
using testing::ProgramSite;
using testing::ScreenTest;
using testing::WhenModal;

// Three clients with Bo current, so the report must be picked by slot rather than being the only
// one on file.
struct ViewReportTest : ScreenTest {
  ProgramSite site{{"Ann", "Bo", "Cy"}};
  // REPORT.PRN in the program folder is where the viewer's composed report is read back from.
  std::string report = site.prog + "/REPORT.PRN";
  ViewReportTest() {
    OpenDisk(site);
    // With PrintDOS off, printing goes through the page-by-page job unless a test turns it on.
    state.PrintDOS = false;
    state.Table.CurrentClient = 2;
  }
  // Opens the viewer, runs `step` on it, then closes it with "&Close".
  void View(std::function<void(QWidget*)> step) {
    // The callback must be registered before ViewReport, which shows the form modally and returns
    // only after the callback has closed it. step is copied into the callback.
    WhenModal("frmViewReport", [step](QWidget* form) {
      step(form);
      QWidget* close = Child<QWidget>(form, "cmdCancel");
      close->setFocus(Qt::TabFocusReason);
      // The close key is sent straight to the button widget, so closing works wherever the step
      // left the focus.
      QTest::keyClick(close, Qt::Key_Return);
    });
    screens.ViewReport(nullptr);
  }
};

TEST_F(ViewReportTest, ShowsTheCurrentClientsReportWithoutTheFilesLastCharacter) {
  View([this](QWidget* form) {
    EXPECT_EQ(form->windowTitle(), "Client Report");
    auto* text = Child<QPlainTextEdit>(form, "Text1");
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_EQ(QFontInfo(text->font()).pointSize(), 9);
    EXPECT_TRUE(QFontInfo(text->font()).fixedPitch());
    const std::string bytes = testing::ReadBytes(report);
    // Guards the substring below, which drops the file's final CRLF.
    ASSERT_GT(bytes.size(), 2u);
    ASSERT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    EXPECT_NE(bytes.find("NAME OR ID #    : Bo"), std::string::npos);
    // n - 1 characters: every line as the file holds it, the last one ended by nothing.
    QString expected = QString::fromStdString(Cp1252ToUtf8(bytes.substr(0, bytes.size() - 2)));
    // The editor holds LF line ends, so the expected text is decoded from Windows-1252 first and
    // then has its CRLFs converted.
    expected.replace("\r\n", "\n");
    EXPECT_EQ(text->toPlainText(), expected);
    EXPECT_EQ(FocusName(), "Text1");
  });
  EXPECT_TRUE(printer.calls.empty());
  EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(ViewReportTest, ScrollingKeysOnAButtonTakeTheFocusToTheReport) {
  for (Qt::Key key : {Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_Down, Qt::Key_Up}) {
    View([key](QWidget* form) {
      auto* text = Child<QPlainTextEdit>(form, "Text1");
      Press(Qt::Key_Tab);
      EXPECT_EQ(FocusName(), "cmdPrintReport");
      // Tab from the report lands on the first button, which the menu marks as selected.
      EXPECT_TRUE(FindMenuChoice(form, 0)->IsSelected());
      // For the upward keys the cursor goes to the end first so that there is room to scroll up;
      // only PageDown's movement is measured.
      if (key == Qt::Key_PageUp || key == Qt::Key_Up) text->moveCursor(QTextCursor::End);
      const int before = text->verticalScrollBar()->value();
      Press(key);
      EXPECT_EQ(FocusName(), "Text1") << key;
      if (key == Qt::Key_PageDown) {
        EXPECT_GT(text->verticalScrollBar()->value(), before);
      }
    });
  }
  EXPECT_TRUE(printer.calls.empty());  // the key reached the report, not the button
}

TEST_F(ViewReportTest, PrintReportPrintsEachPageOnItsOwnSheetAndStaysOpen) {
  View([](QWidget* form) {
    Press(Qt::Key_Tab);
    // Tab reaches the print button and Enter presses it; the viewer must stay open afterwards.
    Press(Qt::Key_Return);
    EXPECT_TRUE(form->isVisible());
  });
  EXPECT_TRUE(messages.boxes.empty());
  const std::vector<std::string> pages = SplitReportPages(ReadReportText(report));
  // More than one page is required so that the NewPage step between pages is exercised.
  ASSERT_GT(pages.size(), 1u);
  // Expected calls for three pages, for example: StartJob, Page, NewPage, Page, NewPage, Page,
  // EndJob.
  std::vector<std::string> expected = {"StartJob Courier New 11.5"};
  for (std::size_t i = 0; i < pages.size(); ++i) {
    if (i > 0) expected.push_back("NewPage");
    expected.push_back("Page " + Cp1252ToUtf8(pages[i]));
  }
  expected.push_back("EndJob");
  EXPECT_EQ(printer.calls, expected);
  // The printed pages name only the current client.
  EXPECT_EQ(PrintedNames(printer), std::vector<std::string>{"Bo"});
}

TEST_F(ViewReportTest, EachPrinterFailureGivesItsMessage) {
  struct Case {
    const char* failOn;
    PrinterError error;
    std::string text;
  };
  // The first case's error carries true, and its box shows the fixed communication message in
  // place of the error's own text. The others carry false, and their text is shown exactly as
  // given.
  const Case cases[] = {
      {"StartJob", PrinterError(true, "The printer office is not ready."),
       "Communication to the printer is not found, either turn the printer online or check your connection and "
       "re-try again"},
      {"StartJob", PrinterError(false, "No printer is installed on this computer."),
       "No printer is installed on this computer."},
      {"EndJob", PrinterError(false, "The printer queue office refused the report: lp: Forbidden"),
       "The printer queue office refused the report: lp: Forbidden"},
      {"CopyToPort", PrinterError(false, "The printer port /dev/usb/lp0 cannot be opened: Permission denied"),
       "The printer port /dev/usb/lp0 cannot be opened: Permission denied"},
  };
  // A PrinterPort entry is added for the CopyToPort case.
  testing::WriteBytes(site.prog + "/CX.ini",
                      testing::ReadBytes(site.prog + "/CX.ini") + "[Settings]\r\nPrinterPort=/dev/usb/lp0\r\n");
  for (const Case& c : cases) {
    messages.boxes.clear();
    printer.failOn = c.failOn;
    printer.failure = c.error;
    // PrintDOS selects copying the file to a port, so it is on only for the CopyToPort case.
    state.PrintDOS = std::string(c.failOn) == "CopyToPort";
    View([](QWidget* form) {
      Press(Qt::Key_Tab);
      Press(Qt::Key_Return);
      EXPECT_TRUE(form->isVisible());
      // After a failure, the busy pointer set for printing must already be gone.
      EXPECT_FALSE(QApplication::overrideCursor()) << "the busy pointer stayed";
    });
    ASSERT_EQ(messages.boxes.size(), 1u) << c.text;
    EXPECT_TRUE(BoxShown(messages, 0, "Printer Error", c.text, MsgIcon::Critical));
  }
}

TEST_F(ViewReportTest, PrintDOSWithoutAPortSaysHowToSetOneAndLeavesTheReportAlone) {
  state.PrintDOS = true;
  printer.failOn = "CopyToPort";
  // The fake printer fails the port copy with the message about the missing setting.
  printer.failure = PrinterError(false, "No printer port is set: put it under [Settings] PrinterPort in CX.ini.");
  std::string before;
  View([&](QWidget*) {
    before = testing::ReadBytes(report);
    Press(Qt::Key_Tab);
    Press(Qt::Key_Return);
  });
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(messages.boxes[0].title, "Printer Error");
  EXPECT_NE(messages.boxes[0].text.find("PrinterPort"), std::string::npos);
  EXPECT_EQ(testing::ReadBytes(report), before);  // no form feed appended for nothing
}

TEST_F(ViewReportTest, PrintDOSAppendsAFormFeedLineEachTimeAndSendsTheFileToThePort) {
  state.PrintDOS = true;
  testing::WriteBytes(site.prog + "/CX.ini",
                      testing::ReadBytes(site.prog + "/CX.ini") + "[Settings]\r\nPrinterPort=office-raw\r\n");
  std::string composed;
  View([&](QWidget*) {
    // Read inside the viewer, after composing and before the first print.
    composed = testing::ReadBytes(report);
    Press(Qt::Key_Tab);
    Press(Qt::Key_Return);
    // Focus stays on the print button, so a second Enter prints again.
    Press(Qt::Key_Return);
  });
  EXPECT_TRUE(messages.boxes.empty());
  EXPECT_EQ(printer.calls,
            (std::vector<std::string>{"CopyToPort " + report + " office-raw", "CopyToPort " + report + " office-raw"}));
  ASSERT_EQ(printer.portCopies.size(), 2u);
  EXPECT_EQ(printer.portCopies[0], composed + "\f\r\n");
  // Each print appends one more form-feed line to the file before copying it, so the first copy
  // carries one and the second carries two.
  EXPECT_EQ(printer.portCopies[1], composed + "\f\r\n\f\r\n");
  EXPECT_EQ(testing::ReadBytes(report), composed + "\f\r\n\f\r\n");
}

// The viewer's PDF is the report as composed (the form feed printing appended stays out), owner
// only, and the very document calyxen-cli report --pdf makes: the same pages, the same text.
TEST_F(ViewReportTest, SaveAsPdfWritesTheSameDocumentAsTheTool) {
  state.PrintDOS = true;
  testing::WriteBytes(site.prog + "/CX.ini",
                      testing::ReadBytes(site.prog + "/CX.ini") + "[Settings]\r\nPrinterPort=office-raw\r\n");
  std::filesystem::create_directories(site.root / "filed");
  // The scripted save dialog returns a name without extension; the checks below expect that path
  // with ".pdf" added.
  files.nextNames = {std::string(site.root / "filed/bo-report")};
  std::string composed;
  View([&](QWidget*) {
    composed = testing::ReadBytes(report);
    Press(Qt::Key_Tab);
    Press(Qt::Key_Return);  // "&Print Report"
    Press(Qt::Key_Tab);
    EXPECT_EQ(FocusName(), "cmdSavePdf");
    Press(Qt::Key_Return);
  });
  ASSERT_EQ(files.requests.size(), 1u);
  EXPECT_EQ(files.requests[0].caption, "Save Report as PDF");
  EXPECT_EQ(files.requests[0].filter, "PDF files (*.pdf)");
  const std::string pdf = site.root / "filed/bo-report.pdf";
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_TRUE(BoxShown(messages, 0, "Save as PDF", "The report was saved as\r" + pdf, MsgIcon::Information));
  // Only the owner's read and write bits may be set on the saved PDF.
  EXPECT_EQ(std::filesystem::status(pdf).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  const std::string tool = site.root / "filed/tool.pdf";
  // The command-line tool makes slot 2's report from the same program folder, and its file must
  // match the viewer's byte for byte.
  const auto r = testing::RunCli("--program-dir " + testing::ShellQuote(site.prog) + " report 2 --pdf " +
                                 testing::ShellQuote(tool));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(testing::ReadBytes(tool), testing::ReadBytes(pdf));
  // Page for page through poppler as well, against the report's own pages.
  const auto pages = SplitReportPages(composed.substr(0, composed.size() - 1));
  for (const std::string& file : {pdf, tool}) {
    QProcess text;
    text.start("pdftotext", {"-layout", QString::fromStdString(file), "-"});
    text.waitForFinished();
    // pdftotext separates pages with form feeds; empty pieces, such as the one after the final
    // form feed, are dropped.
    const QStringList sheets = QString::fromUtf8(text.readAllStandardOutput()).split('\f', Qt::SkipEmptyParts);
    ASSERT_EQ(static_cast<std::size_t>(sheets.size()), pages.size()) << file;
    for (std::size_t i = 0; i < pages.size(); ++i) {
      // simplified() collapses whitespace, so pdftotext's layout spacing does not matter, only the
      // words and their order.
      QString want = QString::fromStdString(Cp1252ToUtf8(pages[i])).simplified();
      EXPECT_EQ(sheets[static_cast<int>(i)].simplified(), want) << file << " page " << i + 1;
    }
  }
}

// A paper size CX.ini gets wrong is named, by printing and by saving alike, and nothing is made.
TEST_F(ViewReportTest, APaperSizeTheProgramDoesNotKnowIsNamedWithItsFile) {
  testing::WriteBytes(site.prog + "/CX.ini",
                      testing::ReadBytes(site.prog + "/CX.ini") + "[Settings]\r\nPaperSize=Foolscap\r\n");
  files.nextNames = {std::string(site.root / "bo.pdf")};
  View([&](QWidget*) {
    Press(Qt::Key_Tab);
    Press(Qt::Key_Return);  // "&Print Report"
    Press(Qt::Key_Tab);
    Press(Qt::Key_Return);  // "Save as P&DF..."
  });
  // The message names the ini file, the rejected value and the list of known names.
  const std::string why = site.prog + "/CX.ini: [Settings] PaperSize=Foolscap is not a paper size the program knows (" +
                          KnownPaperSizeNames() + ")";
  ASSERT_EQ(messages.boxes.size(), 2u);
  EXPECT_TRUE(BoxShown(messages, 0, "Printer Error", why, MsgIcon::Critical));
  // Saving puts its own first line before the same reason.
  EXPECT_TRUE(BoxShown(messages, 1, "Save as PDF", "The report was not saved.\r" + why, MsgIcon::Critical));
  EXPECT_TRUE(printer.calls.empty());
  EXPECT_FALSE(std::filesystem::exists(site.root / "bo.pdf"));
}

TEST_F(ViewReportTest, AReportThatCannotBeMadeLeavesNothingToPrint) {
  // Without CXB.TXT the report cannot be composed. The stale REPORT.PRN written next must not be
  // shown in place of Bo's report.
  std::filesystem::remove(site.prog + "/CXB.TXT");
  testing::WriteBytes(report, "another client's report\r\n");
  View([](QWidget* form) {
    EXPECT_TRUE(Child<QPlainTextEdit>(form, "Text1")->toPlainText().isEmpty());
    // With nothing composed, neither printing nor saving can be started.
    EXPECT_FALSE(Child<QPushButton>(form, "cmdPrintReport")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(form, "cmdSavePdf")->isEnabled());
  });
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(messages.boxes[0].title, "Report Error");
  EXPECT_NE(messages.boxes[0].text.find("CXB.TXT"), std::string::npos) << messages.boxes[0].text;
  EXPECT_TRUE(printer.calls.empty());
}

}  // namespace
}  // namespace calyxen
