/*
 * Implements the Qt-backed services: message boxes, the clock, printing, sound and file choosers.
 * QtPrinter draws every job into a scratch PDF with a QPainter. StartJob opens the job, PrintPage
 * and NewPage draw into it, and EndJob either hands the PDF to the default printer through lp or
 * syncs it and renames it over the PDF that was asked for; calls without an open job throw.
 * CopyToPort bypasses all of that and sends a file raw to a device file or a printer queue.
 * QtSoundPlayer defers each change to one queued Apply, so several calls in one event turn end in
 * the last one's effect.
 */
#include "app/qt_services.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QAudioDevice>
#include <QAudioOutput>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTransform>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace calyxen {

// Puts a carriage return between lines and none after the last, the break Show turns into a
// newline: {"a","b"} gives "a\rb", and an empty list gives "".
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
  // CRLF pairs are replaced first, then lone CRs, so "a\r\nb" gives one line break rather than
  // two.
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
    case MsgButtons::YesNoDefaultNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      box.setDefaultButton(QMessageBox::No);
      break;
  }
  // Taken before exec because the box becomes the active window while it is shown; the QPointer
  // turns null if that window is destroyed meanwhile.
  QPointer<QWidget> owner = QApplication::activeWindow();
  const int chosen = box.exec();
  // Without a window manager nobody hands the activation back to the window the box came from,
  // and its focused control would stay unlit.
  if (owner && !QApplication::activeWindow()) owner->activateWindow();
  switch (chosen) {
    case QMessageBox::Cancel: return MsgResult::Cancel;
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    case QMessageBox::Ok: return MsgResult::Ok;
    default: break;
  }
  // Closed from the title bar: the answer that goes nowhere.
  return buttons == MsgButtons::Ok         ? MsgResult::Ok
         : buttons == MsgButtons::OkCancel ? MsgResult::Cancel
                                           : MsgResult::No;
}

void QtMessages::Beep() { QApplication::beep(); }

std::chrono::year_month_day SystemClock::Today() {
  const QDate d = QDate::currentDate();
  // QDate months and days are 1-based like chrono's, so they pass over unchanged.
  return std::chrono::year_month_day{std::chrono::year{d.year()}, std::chrono::month{static_cast<unsigned>(d.month())},
                                     std::chrono::day{static_cast<unsigned>(d.day())}};
}

std::chrono::local_seconds SystemClock::Now() {
  const QDateTime now = QDateTime::currentDateTime();
  const QDate d = now.date();
  const QTime t = now.time();
  using namespace std::chrono;
  // Local wall-clock time with no time zone attached; milliseconds are dropped.
  return local_days{year{d.year()} / static_cast<unsigned>(d.month()) / static_cast<unsigned>(d.day())} +
         hours{t.hour()} + minutes{t.minute()} + seconds{t.second()};
}

// ---- Printer ------------------------------------------------------------------------------------

QtPrinter::QtPrinter() = default;
QtPrinter::~QtPrinter() {
  // A job left open is ended before its scratch file is unlinked.
  if (painter_ && painter_->isActive()) painter_->end();
  DropPdfTemp();
}

void QtPrinter::DropPdfTemp() {
  // Clears both names, so a second call does nothing.
  if (!pdfTemp_.empty()) ::unlink(pdfTemp_.c_str());
  pdfTemp_.clear();
  pdfTarget_.clear();
}

// Tears down painter, printer and scratch file, then throws; it never returns, so no caller needs
// to return after it.
void QtPrinter::Abort(const PrinterError& error) {
  if (painter_ && painter_->isActive()) painter_->end();
  painter_.reset();
  printer_.reset();
  DropPdfTemp();
  throw error;
}

void QtPrinter::StartJob(const PrintJob& job) {
  // Whatever a previous job left behind is dropped first, so a new job never inherits a half-made
  // one.
  painter_.reset();
  DropPdfTemp();
  queue_.clear();
  jobTitle_ = job.title;
  printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer_->setDocName(QString::fromStdString(job.title));
  QString scratchTemplate;
  if (!job.pdfFile.empty()) {
    // The pages go to an owner-only scratch file in the same folder (a report is confidential),
    // renamed over the PDF asked for once the job has ended well.
    const QFileInfo target(QString::fromStdString(job.pdfFile));
    scratchTemplate =
        target.absolutePath() + QStringLiteral("/.") + target.completeBaseName() + QStringLiteral("-XXXXXX.pdf");
  } else {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
      // Abort throws, so the second message is reached only when printers exist but none is the
      // default.
      if (QPrinterInfo::availablePrinters().isEmpty())
        Abort(PrinterError(false, "No printer is installed on this computer."));
      Abort(PrinterError(false, "No printer is chosen as the default printer."));
    }
    // Only these states are flagged unreachable, which ShowPrintError turns into the standing text
    // about the printer's connection.
    if (info.state() == QPrinter::Error || info.state() == QPrinter::Aborted)
      Abort(PrinterError(true, "The printer " + info.printerName().toStdString() + " is not ready."));
    queue_ = info.printerName().toStdString();
    // The default printer's sheet is used only when the job names no paper; a named paper is set
    // further down.
    if (!job.paper) printer_->setPageSize(info.defaultPageSize());
    scratchTemplate = QDir::tempPath() + QStringLiteral("/calyxen-job-XXXXXX.pdf");
  }
  QTemporaryFile scratch(scratchTemplate);
  // The file must outlive this QTemporaryFile; from here on pdfTemp_ holds it and DropPdfTemp
  // removes it.
  scratch.setAutoRemove(false);
  if (!scratch.open()) {
    Abort(PrinterError(false,
                       job.pdfFile.empty()
                           ? "The print job cannot be prepared: " + scratch.errorString().toStdString()
                           : "The file " + job.pdfFile + " cannot be written: " + scratch.errorString().toStdString()));
  }
  pdfTemp_ = QFile::encodeName(scratch.fileName()).toStdString();
  pdfTarget_ = job.pdfFile;
  scratch.close();
  printer_->setOutputFileName(scratch.fileName());
  printer_->setOutputFormat(QPrinter::PdfFormat);
  if (job.paper)
    printer_->setPageSize(QPageSize(QSizeF(job.paper->width, job.paper->height), QPageSize::Point,
                                    QString::fromStdString(job.paper->name)));
  // The layout places every line itself, margins included, from the sheet's corner.
  printer_->setFullPage(true);
  // The layout is worked out in points from the whole sheet and the report's extent, and gives the
  // line count, left edge, baselines and the largest font that fits.
  const QSizeF sheet = printer_->pageLayout().fullRect(QPageLayout::Point).size();
  layout_ = LayOutReportPage(
      {printer_->pageLayout().pageSize().name().toStdString(), sheet.width(), sheet.height()}, job.extent);
  // Converts points to device pixels: at a resolution of 600, one point is 600 / 72 ≈ 8.33 pixels.
  unit_ = printer_->resolution() / 72.0;
  painter_ = std::make_unique<QPainter>();
  if (!painter_->begin(printer_.get())) {
    Abort(PrinterError(false, job.pdfFile.empty() ? "The printer refused the print job."
                                                  : "The file " + job.pdfFile + " cannot be written."));
  }
  QFont font(QString::fromStdString(job.fontName));
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  // The smaller of the asked size and the layout's, so a small sheet shrinks the type instead of
  // cutting lines short.
  font.setPointSizeF(std::min(job.pointSize, layout_.fontSize));
  font.setKerning(false);
  painter_->setFont(font);
  // The font found for the report's may be a little wider or narrower than 0.6 of its size (and
  // its advances are rounded at the printer's resolution): each line is drawn squeezed or
  // stretched by the difference, so the columns are exactly as wide as the layout says and stay
  // centred on the sheet.
  const qreal advance = QFontMetricsF(font, printer_.get()).horizontalAdvance(QString(kReportColumns, QChar('M')));
  // For example, with 80 columns at 10 points and a unit of 10, the target width is 0.6 × 10 × 10
  // × 80 = 4800 pixels; a measured advance of 5000 gives a stretch of 0.96. A zero advance leaves
  // the lines unscaled.
  stretch_ = advance > 0 ? 0.6 * font.pointSizeF() * unit_ * kReportColumns / advance : 1.0;
  line_ = 0;
}

void QtPrinter::PrintPage(const std::string& text) {
  if (!painter_) throw PrinterError(false, "No print job is open.");
  for (const std::string& line : PrintedLines(text)) {
    // A report page longer than the sheet goes on over the next sheet instead of being cut.
    if (line_ >= layout_.lines) {  // the rest flows onto the next sheet
      if (!printer_->newPage()) Abort(PrinterError(false, "The printer could not start a new sheet."));
      line_ = 0;
    }
    painter_->setTransform(QTransform::fromScale(stretch_, 1.0));
    // The x position is divided by stretch_ because the transform scales x again, so the left edge
    // stays where the layout put it and only the glyph widths change.
    painter_->drawText(QPointF(layout_.left * unit_ / stretch_, layout_.Baseline(line_) * unit_),
                       QString::fromStdString(line));
    ++line_;
  }
}

void QtPrinter::NewPage() {
  if (!painter_) throw PrinterError(false, "No print job is open.");
  if (!printer_->newPage()) Abort(PrinterError(false, "The printer could not start a new sheet."));
  line_ = 0;
}

void QtPrinter::EndJob() {
  if (!painter_) throw PrinterError(false, "No print job is open.");
  // A job that ended without error can still be marked Error or Aborted by the printer, so both
  // are checked.
  const bool ended = painter_->end();
  const bool failed =
      !ended || printer_->printerState() == QPrinter::Error || printer_->printerState() == QPrinter::Aborted;
  painter_.reset();
  printer_.reset();
  if (failed) {
    // Copied first, because DropPdfTemp clears pdfTarget_ before the message is built.
    const std::string target = pdfTarget_;
    DropPdfTemp();
    throw PrinterError(false, target.empty() ? "The print job could not be completed."
                                             : "The file " + target + " could not be completed.");
  }
  // A job for a printer goes to lp, and the scratch file is dropped there; only a job written to a
  // PDF file goes on to the rename.
  if (!queue_.empty()) {
    Spool();
    return;
  }
  if (pdfTemp_.empty()) return;
  // The whole PDF reaches the disk before it takes the name asked for.
  const std::string target = pdfTarget_;
  auto fail = [&](int err) {
    DropPdfTemp();
    throw PrinterError(false, "The file " + target + " cannot be written: " + std::strerror(err));
  };
  // Synced before the rename, so a crash can never leave a half-written PDF under the name asked
  // for.
  const int fd = ::open(pdfTemp_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail(errno);
  if (::fsync(fd) != 0) {
    const int err = errno;
    ::close(fd);
    fail(err);
  }
  ::close(fd);
  // The scratch file sits in the target's folder, so the rename stays on one file system and
  // replaces the target in one step.
  if (::rename(pdfTemp_.c_str(), target.c_str()) != 0) fail(errno);
  pdfTemp_.clear();
  pdfTarget_.clear();
  const std::string folder = QFileInfo(QString::fromStdString(target)).absolutePath().toStdString();
  // The folder is synced so the rename itself lasts; a failure here is not reported, since the
  // file is already in place.
  if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

void QtPrinter::Spool() {
  // Cleared before anything can throw, so the job is never spooled twice.
  const std::string queue = queue_;
  queue_.clear();
  const QString lp = QStandardPaths::findExecutable(QStringLiteral("lp"));
  if (lp.isEmpty()) {
    DropPdfTemp();
    throw PrinterError(false, "The lp command is not installed, so the printer " + queue + " cannot be reached.");
  }
  // No shell is involved, so neither the printer's name nor the title can change the command.
  QProcess process;
  // "--" ends the options, so a scratch name that starts with a dash is still taken as a file.
  process.start(lp, {QStringLiteral("-d"), QString::fromStdString(queue), QStringLiteral("-t"),
                     QString::fromStdString(jobTitle_), QStringLiteral("--"), QFile::decodeName(pdfTemp_.c_str())});
  if (!process.waitForStarted(10000)) {
    DropPdfTemp();
    throw PrinterError(false, "The print command " + lp.toStdString() +
                                  " could not be started: " + process.errorString().toStdString());
  }
  const bool answered = process.waitForFinished(30000);
  const bool done = answered && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
  // Read before any kill, so the message can quote whatever lp said.
  const QString why = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
  if (!answered) process.kill();
  // The print server has its own copy once lp has returned.
  DropPdfTemp();
  // A print server that does not answer cannot be reached: staff can see to it and try again.
  if (!answered) throw PrinterError(true, "The printer " + queue + " did not answer within 30 seconds.");
  if (!done)
    throw PrinterError(false, "The printer " + queue + " refused the report" +
                                  (why.isEmpty() ? std::string(".") : ": " + why.toStdString()));
}

void QtPrinter::CopyToPort(const std::string& file, const std::string& port) {
  if (port.empty())
    throw PrinterError(false,
                       "No printer port is set: put the printer's device file or raw printer queue under "
                       "[Settings] PrinterPort in CX.ini, or turn off \"Print to DOS port\" in the Options menu to "
                       "print through the system printer.");
  QFile source(QString::fromStdString(file));
  if (!source.open(QIODevice::ReadOnly)) throw PrinterError(false, file + ": " + source.errorString().toStdString());
  const QByteArray bytes = source.readAll();
  source.close();
  // A leading slash means a device file; any other name is taken as a printer queue.
  if (port.front() == '/') {
    // A device file: the bytes are appended to it as they stand. The port must exist already; it
    // is never created, so a wrong name cannot leave a stray file where a device belongs.
    const int fd = ::open(port.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
      const int err = errno;
      // No device behind the node: the printer is off or unplugged.
      throw PrinterError(err == ENODEV || err == ENXIO || err == EIO,
                         "The printer port " + port + " cannot be opened: " + std::strerror(err));
    }
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    // write may take fewer bytes than asked: the loop advances by what it took and retries after
    // EINTR.
    while (left > 0) {
      const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
      if (n < 0) {
        if (errno == EINTR) continue;
        const int err = errno;
        ::close(fd);
        throw PrinterError(err == EIO || err == ENODEV || err == ENXIO,
                           "The printer port " + port + " did not take the report: " + std::strerror(err));
      }
      p += n;
      left -= n;
    }
    // Errors that appear only on close, such as a device failing to flush, are reported too.
    if (::close(fd) != 0) {
      const int err = errno;
      throw PrinterError(err == EIO, "The printer port " + port + " did not take the report: " + std::strerror(err));
    }
    return;
  }
  // A printer queue: "lp" hands the bytes over unchanged with -o raw. No shell is involved, so a
  // queue name cannot change the command.
  const QString lp = QStandardPaths::findExecutable(QStringLiteral("lp"));
  if (lp.isEmpty())
    throw PrinterError(false, "The lp command is not installed, so the printer queue " + port + " cannot be reached.");
  QProcess process;
  process.start(lp, {QStringLiteral("-d"), QString::fromStdString(port), QStringLiteral("-o"), QStringLiteral("raw"),
                     QStringLiteral("-t"), QStringLiteral("Calyxen client report"), QStringLiteral("--"),
                     QString::fromStdString(file)});
  if (!process.waitForStarted(10000))
    throw PrinterError(false, "The print command " + lp.toStdString() +
                                  " could not be started: " + process.errorString().toStdString());
  if (!process.waitForFinished(30000)) {
    process.kill();
    throw PrinterError(true, "The printer queue " + port + " did not answer within 30 seconds.");
  }
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    const QString why = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    throw PrinterError(false, "The printer queue " + port + " refused the report" +
                                  (why.isEmpty() ? std::string(".") : ": " + why.toStdString()));
  }
}

// ---- Sound --------------------------------------------------------------------------------------

QtSoundPlayer::QtSoundPlayer() = default;
QtSoundPlayer::~QtSoundPlayer() = default;

// True when the system lists at least one audio output.
bool QtSoundPlayer::DeviceUsable() { return !QMediaDevices::audioOutputs().isEmpty(); }

void QtSoundPlayer::EnsurePlayer() {
  if (player_) return;
  // Made on first need, as children of this object, so they are destroyed with it.
  player_ = new QMediaPlayer(this);
  output_ = new QAudioOutput(this);
  player_->setAudioOutput(output_);
  connect(player_, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString& text) {
    // Errors are dropped while no handler is set.
    if (error == QMediaPlayer::NoError || !handler_) return;
    handler_(SoundError(static_cast<int>(error), text.toStdString()));
  });
}

void QtSoundPlayer::Start(const std::string& file) {
  // The file is opened only to prove it is readable; if it is not, any sound playing is stopped
  // and a SoundError with code 53 is thrown.
  QFile probe(QString::fromStdString(file));
  if (!probe.open(QIODevice::ReadOnly)) {
    Stop();
    throw SoundError(53, probe.errorString().toStdString());
  }
  next_ = QString::fromStdString(file);
  Schedule();
}

void QtSoundPlayer::Stop() {
  // Without a player nothing is playing, so no player is made just to stop it.
  next_.clear();
  if (player_) Schedule();
}

void QtSoundPlayer::Schedule() {
  // Only one Apply is queued at a time, and it acts on whatever next_ holds when it runs: Start(a)
  // then Start(b) in one turn plays only b.
  if (scheduled_) return;
  scheduled_ = true;
  QMetaObject::invokeMethod(this, &QtSoundPlayer::Apply, Qt::QueuedConnection);
}

void QtSoundPlayer::Apply() {
  scheduled_ = false;
  // A Stop with no player yet needs no work.
  if (next_.isEmpty() && !player_) return;
  EnsurePlayer();
  player_->stop();
  if (next_.isEmpty()) return;
  player_->setSource(QUrl::fromLocalFile(next_));
  // Cleared so a later Apply from Stop only stops, and does not replay the file.
  next_.clear();
  player_->play();
}

// ---- File chooser -------------------------------------------------------------------------------

std::optional<std::string> QtFileChooser::SaveFileName(QWidget* parent, const std::string& caption,
                                                       const std::string& suggested, const std::string& filter) {
  const QString name = QFileDialog::getSaveFileName(parent, QString::fromStdString(caption),
                                                    QString::fromStdString(suggested), QString::fromStdString(filter));
  // An empty name means the dialog was cancelled.
  if (name.isEmpty()) return std::nullopt;
  return name.toStdString();
}

std::optional<std::string> QtFileChooser::ExistingFolder(QWidget* parent, const std::string& caption,
                                                         const std::string& start) {
  const QString folder =
      QFileDialog::getExistingDirectory(parent, QString::fromStdString(caption), QString::fromStdString(start));
  if (folder.isEmpty()) return std::nullopt;
  return folder.toStdString();
}

}  // namespace calyxen
