// The desktop implementations of the printer and sound services, where they can run unattended:
// printing to a PDF file, and the player's refusals.
#include <QFile>
#include <QProcess>

#include "app/qt_services.h"
#include "gui_support.h"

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
  // A device file (here an ordinary file standing in for one) gets the bytes unchanged.
  const std::string report = "report\r\n\f\r\n";
  testing::WriteBytes(dir / "REPORT.PRN", report);
  printer.CopyToPort(dir / "REPORT.PRN", dir / "lp0");
  EXPECT_EQ(testing::ReadBytes(dir / "lp0"), report);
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

}  // namespace
}  // namespace calyxen
