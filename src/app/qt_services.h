#pragma once
// The desktop implementations of the platform services.
#include <QObject>
#include <memory>

#include "app/services.h"
#include "report/page_layout.h"

class QAudioOutput;
class QMediaPlayer;
class QPainter;
class QPrinter;

namespace calyxen {

class QtMessages : public Messages {
 public:
  MsgResult Show(const std::string& title, const std::string& text, MsgIcon icon, MsgButtons buttons) override;
  void Beep() override;
};

class SystemClock : public Clock {
 public:
  std::chrono::year_month_day Today() override;
  std::chrono::local_seconds Now() override;
};

// The system printer through Qt printing, or a PDF file written beside its final name and renamed
// over it when the job ends, so a failed job never leaves half a PDF. Pages are laid on the
// sheet as LayOutReportPage says, on the paper of the job or else the printer's own. A job for the system printer
// is laid out the same way as a PDF on the printer's paper and handed to the print server with
// "lp", so a printer that refuses it says so in its own words. The raw port is an existing device
// file appended to, or a printer queue fed with "lp -o raw".
class QtPrinter : public PrinterService {
 public:
  QtPrinter();
  ~QtPrinter() override;
  void StartJob(const PrintJob& job) override;
  void PrintPage(const std::string& text) override;
  void NewPage() override;
  void EndJob() override;
  void CopyToPort(const std::string& file, const std::string& port) override;

 private:
  [[noreturn]] void Abort(const PrinterError& error);
  void DropPdfTemp();
  void Spool();
  std::unique_ptr<QPrinter> printer_;
  std::string pdfTarget_;  // the PDF asked for; the pages go to pdfTemp_ beside it until EndJob
  std::string pdfTemp_;
  std::string queue_;  // the system printer a job goes to (empty: a PDF file)
  std::string jobTitle_;
  std::unique_ptr<QPainter> painter_;
  ReportPageLayout layout_;  // where the lines go on the sheet, in points
  double unit_ = 1;          // device pixels per point
  double stretch_ = 1;       // widens or narrows the font's columns to the layout's
  int line_ = 0;             // the next line on the current sheet
};

// Wave files through Qt Multimedia. Stopping and starting the media player waits on its own
// threads, so Start and Stop only note what is wanted and return: the player is changed once
// the screen has been updated (the events already queued, such as the repaint of the next item,
// go first). Several calls in one go end as the last one asked.
class QtSoundPlayer : public QObject, public SoundPlayer {
  Q_OBJECT
 public:
  QtSoundPlayer();
  ~QtSoundPlayer() override;
  bool DeviceUsable() override;
  void Start(const std::string& file) override;
  void Stop() override;
  void SetErrorHandler(std::function<void(const SoundError&)> handler) override { handler_ = std::move(handler); }

 private:
  void EnsurePlayer();
  void Schedule();
  void Apply();
  QMediaPlayer* player_ = nullptr;
  QAudioOutput* output_ = nullptr;
  std::function<void(const SoundError&)> handler_;
  QString next_;  // the file to play once the player is changed; empty: silence
  bool scheduled_ = false;
};

class QtFileChooser : public FileChooser {
 public:
  std::optional<std::string> SaveFileName(QWidget* parent, const std::string& caption, const std::string& suggested,
                                          const std::string& filter) override;
  std::optional<std::string> ExistingFolder(QWidget* parent, const std::string& caption,
                                            const std::string& start) override;
};

}  // namespace calyxen
