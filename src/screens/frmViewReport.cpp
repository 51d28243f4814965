/*
 * Shows the current client's report in a read-only, fixed-pitch text box with Print, Save as PDF
 * and Close buttons. Each time the form is activated, LoadReport composes the report afresh inside
 * Guard and reads its text. If that fails, the box is emptied and the Print and Save as PDF
 * choices are disabled. Key presses on the buttons pass through eventFilter, which hands the
 * scrolling keys on to the report box. Run shows the form modally and answers Shown or NotMade
 * from the last load.
 */
#include "screens/frmViewReport.h"

#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "app/app_state.h"
#include "app/error_boundary.h"
#include "app/print_report.h"
#include "report/report.h"
#include "store/cp1252.h"
#include "store/site_files.h"

namespace calyxen {
namespace {

// These indices are the ones handed to AddChoice, looked up by Choice(i) and switched on in
// cmdMenuChoice_Click; kClose is also the Escape choice.
enum Choice { kPrint = 0, kSavePdf = 1, kClose = 2 };

// The report as the text box shows it: each CR LF a line break, and without the half line end the
// file's last character leaves behind.
QString ViewText(const std::string& reportText) {
  // The report file is CP1252 and fromStdString reads UTF-8, so the text is converted first. For
  // example, "A\r\nB\r" becomes "A\nB" after the next two lines.
  QString text = QString::fromStdString(Cp1252ToUtf8(reportText));
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // Only one trailing CR is dropped; a CR LF pair has already become a single LF.
  if (text.endsWith(QChar('\r'))) text.chop(1);
  return text;
}

// Only these four keys are redirected; Left, Right, Tab and Space stay with the focused button.
bool ScrollKey(int key) {
  return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
}

}  // namespace

frmViewReport::frmViewReport(AppState& state, QWidget* parent)
    : CalyxenForm(state, QStringLiteral("frmViewReport"), QStringLiteral("Client Report"), parent) {
  auto* frame = new QWidget(this);
  frame->setObjectName(QStringLiteral("fraAll"));

  reportView_ = new QPlainTextEdit(frame);
  reportView_->setObjectName(QStringLiteral("Text1"));
  reportView_->setReadOnly(true);
  // Read-only, yet the caret moves with the keys so the report scrolls from the keyboard.
  reportView_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
  reportView_->setTabChangesFocus(true);
  reportView_->setLineWrapMode(QPlainTextEdit::NoWrap);
  reportView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  reportView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QFont font(QString::fromLatin1(kReportFontName));
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  font.setPointSize(9);
  reportView_->setFont(font);
  const QFontMetrics metrics(font);
  // Sized for 84 characters of the fixed-pitch font plus a margin in width, and 34 lines in
  // height.
  reportView_->setMinimumSize(metrics.horizontalAdvance(QString(84, 'M')) + 40, metrics.lineSpacing() * 34);
  AttachHelp(reportView_, QStringLiteral("Use the arrow keys, Page Up and Page Down to read the report."));

  auto* row = new QHBoxLayout;
  row->setSpacing(Twips(300));
  row->addStretch();
  MenuChoice* choices[3] = {
      AddChoice(kPrint, QStringLiteral("&Print Report"), QStringLiteral("Print this report."), frame,
                {.buttonName = QStringLiteral("cmdPrintReport")}),
      AddChoice(kSavePdf, QStringLiteral("Save as P&DF..."),
                QStringLiteral("Save this report as a PDF file, page for page as it prints."), frame,
                {.buttonName = QStringLiteral("cmdSavePdf")}),
      AddChoice(kClose, QStringLiteral("&Close"), QStringLiteral("Close the report and return."), frame,
                {.buttonName = QStringLiteral("cmdCancel")}),
  };
  for (MenuChoice* c : choices) {
    c->setMinimumWidth(Twips(2800));
    // Installing the filter lets eventFilter see key presses aimed at each button before the
    // button acts on them.
    c->button()->installEventFilter(this);
    row->addWidget(c);
  }
  row->addStretch();
  SetEscapeChoice(kClose);

  auto* column = new QVBoxLayout(frame);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(Twips(200));
  column->addWidget(reportView_, 1);
  column->addLayout(row);
  SetMainFrame(frame);
  // Tab moves from the report box to Print, then Save as PDF, then Close.
  setTabOrder(reportView_, choices[0]->button());
  setTabOrder(choices[0]->button(), choices[1]->button());
  setTabOrder(choices[1]->button(), choices[2]->button());
  adjustSize();
}

void frmViewReport::Activated() {
  // The box takes focus first so the arrow keys scroll it at once. The report is rebuilt on every
  // activation.
  reportView_->setFocus(Qt::OtherFocusReason);
  LoadReport();
}

bool frmViewReport::LoadReport() {
  // The busy pointer is paired with the MouseDefault call below; Guard reports any failure under
  // the "Report Error" title and yields false.
  MouseBusy();
  std::string text;
  const bool made = Guard(
      state_,
      [&] {
        const ProducedReport produced =
            ProduceReport(state_.ProgramDir, state_.Table, state_.Table.CurrentClient, state_.fs);
        text = ReadReportText(produced.path, state_.fs);
      },
      "Report Error");
  // Without this client's report there is nothing to print: REPORT.PRN may hold another's.
  reportText_ = made ? text : std::string();
  reportView_->setPlainText(made ? ViewText(text) : QString());
  // Close stays enabled either way, so the form can always be left.
  for (int i : {kPrint, kSavePdf}) Choice(i)->button()->setEnabled(made);
  made_ = made;
  MouseDefault();
  return made;
}

bool frmViewReport::eventFilter(QObject* watched, QEvent* event) {
  // The form sees the scrolling keys before its buttons: they take the reader to the report.
  if (event->type() == QEvent::KeyPress && watched != reportView_ && ScrollKey(static_cast<QKeyEvent*>(event)->key())) {
    auto* key = static_cast<QKeyEvent*>(event);
    reportView_->setFocus(Qt::OtherFocusReason);
    // A copy with the same key and modifiers goes straight to the report box; returning true keeps
    // the button from also acting on the key.
    QKeyEvent again(QEvent::KeyPress, key->key(), key->modifiers());
    QCoreApplication::sendEvent(reportView_, &again);
    return true;
  }
  return CalyxenForm::eventFilter(watched, event);
}

void frmViewReport::cmdMenuChoice_Click(int index) {
  switch (index) {
    case kPrint: PrintReport(state_); break;
    case kSavePdf: SaveAsPdf(); break;
    // This handles kClose, and any other index also closes the form.
    default: accept();
  }
}

void frmViewReport::SaveAsPdf() {
  // For example, client 12 gets "Client 12 report.pdf" in the home folder.
  const QString suggested =
      QDir(QDir::homePath()).filePath(QStringLiteral("Client %1 report.pdf").arg(state_.Table.CurrentClient));
  const auto chosen =
      state_.files.SaveFileName(this, "Save Report as PDF", suggested.toStdString(), "PDF files (*.pdf)");
  // No name is returned when the save dialog is cancelled, and then nothing is written.
  if (!chosen) return;
  std::string file = *chosen;
  // "report" becomes "report.pdf", while "x.PDF" is kept as it is.
  if (!QString::fromStdString(file).endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) file += ".pdf";
  try {
    // The PDF is built from reportText_, the CP1252 text as loaded, not the converted view text.
    SaveReportAsPdf(state_, reportText_, file);
    state_.messages.Show("Save as PDF", JoinLines({"The report was saved as", file}), MsgIcon::Information,
                         MsgButtons::Ok);
  } catch (const std::exception& e) {
    // The normal pointer is restored before the error box is shown.
    MouseDefault();
    state_.messages.Show("Save as PDF", JoinLines({"The report was not saved.", ErrorText(e)}), MsgIcon::Critical,
                         MsgButtons::Ok);
  }
}

ReportViewOutcome frmViewReport::Run(AppState& state, QWidget* parent) {
  frmViewReport form(state, parent);
  form.exec();
  // made_ holds the result of the last LoadReport, so a failed load answers NotMade.
  return form.made_ ? ReportViewOutcome::Shown : ReportViewOutcome::NotMade;
}

}  // namespace calyxen
