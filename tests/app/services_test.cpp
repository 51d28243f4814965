// The desktop implementations of the printer and sound services, where they can run unattended:
// printing to a PDF file, and the player's refusals.
#include <QFile>
#include <QMediaPlayer>
#include <QProcess>

#include "app/print_report.h"
#include "app/qt_services.h"
#include "gui_support.h"
#include "pdf_words.h"

namespace calyxen {
namespace {

// Text and page count of a PDF through poppler's tools.
struct PdfText {
  int pages = 0;
  QString text;
};
PdfText ReadPdf(const std::string& path) {
  PdfText out;
  QProcess info;
  info.start("pdfinfo", {QString::fromStdString(path)});
  info.waitForFinished();
  for (const QString& line : QString::fromUtf8(info.readAllStandardOutput()).split('\n'))
    if (line.startsWith("Pages:")) out.pages = line.mid(6).trimmed().toInt();
  QProcess text;
  text.start("pdftotext", {"-layout", QString::fromStdString(path), "-"});
  text.waitForFinished();
  out.text = QString::fromUtf8(text.readAllStandardOutput());
  return out;
}

TEST(QtPrinter, PrintsPagesToPdfAndFlowsALongPageOntoMoreSheets) {
  testing::TempDir dir;
  const std::string pdf = dir / "report.pdf";
  std::string longPage;
  for (int i = 1; i <= 90; ++i) longPage += "       line " + std::to_string(i) + " of the long page\r\n";
  QtPrinter printer;
  printer.StartJob({"Report", "Courier New", 11.5, pdf});
  printer.PrintPage("       CALYXEN first page\r\n");
  printer.NewPage();
  printer.PrintPage(longPage);
  printer.EndJob();

  const PdfText read = ReadPdf(pdf);
  EXPECT_EQ(read.pages, 3);  // one sheet, then 90 lines over two
  EXPECT_TRUE(read.text.contains("CALYXEN first page"));
  for (int i = 1; i <= 90; ++i) EXPECT_TRUE(read.text.contains(QString("line %1 of the long page").arg(i))) << i;
}

TEST(QtPrinter, ReportsWhatCannotBePrinted) {
  testing::TempDir dir;
  QtPrinter printer;
  EXPECT_THROW(printer.StartJob({"Report", "Courier New", 11.5, dir / "no-such-folder/report.pdf"}), PrinterError);
  EXPECT_THROW(printer.PrintPage("no job"), PrinterError);
  try {
    printer.CopyToPort(dir / "REPORT.PRN", "");
    ADD_FAILURE() << "no port set, yet the copy went somewhere";
  } catch (const PrinterError& e) {
    EXPECT_NE(std::string(e.what()).find("PrinterPort"), std::string::npos) << e.what();
  }
  // A device file (here an ordinary file standing in for one) gets the bytes unchanged, after
  // whatever it held.
  const std::string report = "report\r\n\f\r\n";
  testing::WriteBytes(dir / "REPORT.PRN", report);
  testing::WriteBytes(dir / "lp0", "earlier job|");
  printer.CopyToPort(dir / "REPORT.PRN", dir / "lp0");
  EXPECT_EQ(testing::ReadBytes(dir / "lp0"), "earlier job|" + report);
  // A port that does not exist is never created: the message names it and says why.
  try {
    printer.CopyToPort(dir / "REPORT.PRN", dir / "lp1");
    ADD_FAILURE() << "a missing port took the report";
  } catch (const PrinterError& e) {
    EXPECT_FALSE(e.unreachable());
    EXPECT_EQ(std::string(e.what()),
              "The printer port " + std::string(dir / "lp1") + " cannot be opened: No such file or directory");
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "lp1"));
}

// The PDF appears under its name only when the job has ended well; until then, and after a
// failure, nothing but the old file is there.
TEST(QtPrinter, APdfTakesItsNameOnlyWhenWhole) {
  testing::TempDir dir;
  const std::string pdf = dir / "filed.pdf";
  testing::WriteBytes(pdf, "old report");
  QtPrinter printer;
  printer.StartJob({"Report", "Courier New", 11.5, pdf});
  printer.PrintPage("       CALYXEN\r\n");
  EXPECT_EQ(testing::ReadBytes(pdf), "old report");
  printer.EndJob();
  EXPECT_EQ(ReadPdf(pdf).pages, 1);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"filed.pdf"});
  EXPECT_EQ(std::filesystem::status(pdf).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  // A job abandoned half way (the printer object goes) leaves the finished PDF as it was.
  const std::string before = testing::ReadBytes(pdf);
  {
    QtPrinter abandoned;
    abandoned.StartJob({"Report", "Courier New", 11.5, pdf});
    abandoned.PrintPage("half a report\r\n");
  }
  EXPECT_EQ(testing::ReadBytes(pdf), before);
  names.clear();
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"filed.pdf"});
}

// A report of three pages through Qt printing: three sheets, each with its page's text.
TEST(QtPrinter, AThreePageReportGivesThreeSheets) {
  testing::TempDir dir;
  const std::string pdf = dir / "report.pdf";
  std::string report;
  for (int page = 1; page <= 3; ++page) {
    if (page > 1) report += "\f\r\n";
    for (int line = 1; line <= 40; ++line)
      report += "       Page " + std::to_string(page) + " line " + std::to_string(line) + " \xe9tude\r\n";
  }
  QtPrinter printer;
  PrintReportText(printer, report, {"Report", "Courier New", 11.5, pdf});
  const PdfText read = ReadPdf(pdf);
  EXPECT_EQ(read.pages, 3);
  const QStringList sheets = read.text.split('\f');
  ASSERT_GE(sheets.size(), 3);
  for (int page = 1; page <= 3; ++page) {
    EXPECT_TRUE(sheets[page - 1].contains(QString("Page %1 line 1 \u00e9tude").arg(page))) << page;
    EXPECT_TRUE(sheets[page - 1].contains(QString("Page %1 line 40 \u00e9tude").arg(page))) << page;
  }
}

// A sheet from Qt printing holds its report page as the PDF writer lays it: the 80 columns
// centred inside half-inch margins on the paper asked for, all 60 lines of a full page on it.
TEST(QtPrinter, APageIsCentredOnItsPaperInsideHalfInchMargins) {
  for (const char* name : {"A4", "Letter"}) {
    SCOPED_TRACE(name);
    const PaperSize paper = *PaperSizeNamed(name);
    testing::TempDir dir;
    const std::string pdf = dir / "sheet.pdf";
    std::string page;
    for (int i = 0; i < 60; ++i) page += std::string(80, static_cast<char>('A' + i % 26)) + "\r\n";
    QtPrinter printer;
    PrintReportText(printer, page, {"Report", "Courier New", 11.5, pdf, paper});
    const testing::PdfSheets sheets = testing::ReadPdfWords(pdf);
    ASSERT_EQ(sheets.sizes.size(), 1u);
    EXPECT_NEAR(sheets.sizes[0].first, paper.width, 0.5);  // Qt gives the sheet in whole points
    EXPECT_EQ(sheets.words.size(), 60u);
    const auto [sheet, xMin, yMin, xMax, yMax] = testing::SheetTextBox(sheets, 1);
    EXPECT_GE(xMin, 36 - 0.1);
    EXPECT_LE(xMax, paper.width - 36 + 0.1);
    EXPECT_NEAR(xMin, paper.width - xMax, 0.5);
    // The font's box reaches a little above its capitals and below its descenders: the band of
    // lines is centred and its letters stay inside the half inch.
    EXPECT_NEAR(yMin, paper.height - yMax, 1.0);
    EXPECT_GE(yMin, 36 - 1.5);
  }
}

// A printer queue gets the file through "lp -o raw"; a queue that refuses it is named with the
// print server's own words. A stand-in lp on the PATH plays the print server.
TEST(QtPrinter, ARawQueueGetsTheFileThroughLpAndItsRefusalIsReported) {
  testing::TempDir dir;
  const std::string bin = dir / "bin";
  std::filesystem::create_directories(bin);
  testing::WriteBytes(
      bin + "/lp",
      "#!/bin/sh\n"
      "printf '%s\\n' \"$@\" > \"" +
          dir / "args" +
          "\"\n"
          "for last; do :; done\n"
          "cp \"$last\" \"" +
          dir / "received" +
          "\"\n"
          "if [ \"$2\" = closed ]; then echo 'lp: Destination \"closed\" is not accepting jobs.' >&2; exit 1; fi\n");
  std::filesystem::permissions(bin + "/lp", std::filesystem::perms::owner_all);
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", QByteArray::fromStdString(bin) + ":" + path);
  const std::string report = "report\r\n\f\r\n";
  testing::WriteBytes(dir / "REPORT.PRN", report);
  QtPrinter printer;
  printer.CopyToPort(dir / "REPORT.PRN", "office");
  EXPECT_EQ(testing::ReadBytes(dir / "args"),
            "-d\noffice\n-o\nraw\n-t\nCalyxen client report\n--\n" + std::string(dir / "REPORT.PRN") + "\n");
  EXPECT_EQ(testing::ReadBytes(dir / "received"), report);
  try {
    printer.CopyToPort(dir / "REPORT.PRN", "closed");
    ADD_FAILURE() << "a refused job was taken for printed";
  } catch (const PrinterError& e) {
    EXPECT_FALSE(e.unreachable());
    EXPECT_EQ(std::string(e.what()),
              "The printer queue closed refused the report: lp: Destination \"closed\" is not accepting jobs.");
  }
  // An lp that cannot be run is named, not taken for a printer that is off.
  testing::WriteBytes(bin + "/lp", "#!/nonexistent/sh\n");
  try {
    printer.CopyToPort(dir / "REPORT.PRN", "office");
    ADD_FAILURE() << "a print command that cannot start took the report";
  } catch (const PrinterError& e) {
    EXPECT_FALSE(e.unreachable());
    EXPECT_EQ(std::string(e.what()).rfind("The print command " + bin + "/lp could not be started: ", 0), 0u)
        << e.what();
  }
  qputenv("PATH", path);
}

TEST(QtSoundPlayer, AMissingFileIsASoundError) {
  QtSoundPlayer player;
  try {
    player.Start("/nonexistent/Inst0.wav");
    ADD_FAILURE() << "a missing file started";
  } catch (const SoundError& e) {
    EXPECT_EQ(e.number(), 53);
  }
}

TEST(QtSoundPlayer, StartReturnsAtOnceAndTheLastWishIsPlayed) {
  testing::TempDir dir;
  for (const char* f : {"a.wav", "b.wav"}) testing::WriteBytes(dir / f, "RIFF");
  QtSoundPlayer player;
  auto source = [&] {
    auto* media = player.findChild<QMediaPlayer*>();
    return media ? media->source().toLocalFile().toStdString() : std::string("(no player yet)");
  };
  player.Start(dir / "a.wav");
  player.Start(dir / "b.wav");
  EXPECT_EQ(source(), "(no player yet)");  // nothing waited on the media player
  QApplication::processEvents();
  EXPECT_EQ(source(), dir / "b.wav");
  player.Start(dir / "a.wav");
  player.Stop();
  QApplication::processEvents();
  EXPECT_EQ(source(), dir / "b.wav");  // stopped before a.wav was ever given to the player
  EXPECT_NE(player.findChild<QMediaPlayer*>()->playbackState(), QMediaPlayer::PlayingState);
}

}  // namespace
}  // namespace calyxen
