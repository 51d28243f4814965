#include "screens/frmVerify.h"

#include <QDateTime>
#include <algorithm>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/app_state.h"
#include "app/child_screens.h"
#include "app/error_boundary.h"
#include "inventory/questions.h"
#include "store/data_location.h"
#include "store/verify_log.h"

namespace calyxen {
namespace {

constexpr const char* kKeyingHelp = "Enter response data from answer sheet. Press Backspace for previous question.";
constexpr const char* kCancelHelp = "Press Enter to Cancel Data Verification and return to Main Menu";

QString QuestionCaption(int item) { return QStringLiteral("Question #") + QString::number(item); }

QLabel* CaptionLabel(const char* name, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  QFont f = label->font();
  f.setPointSize(14);
  f.setBold(true);
  label->setFont(f);
  label->setMinimumWidth(Twips(2200));
  return label;
}

QLineEdit* AnswerBox(const char* name, QWidget* parent) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(QString::fromLatin1(name));
  QFont f = box->font();
  f.setPointSize(16);
  box->setFont(f);
  box->setAlignment(Qt::AlignCenter);
  box->setFixedWidth(Twips(900));
  return box;
}

}  // namespace

std::string NotSavedText() {
  return JoinLines({"The verified answers are not saved yet.",
                    "Put the data disk back and press OK to save them, or Cancel to give them up."});
}

namespace {

std::chrono::local_seconds LocalNow() {
  const QDateTime now = QDateTime::currentDateTime();
  const QDate d = now.date();
  const QTime t = now.time();
  using namespace std::chrono;
  return local_days{year{d.year()} / static_cast<unsigned>(d.month()) / static_cast<unsigned>(d.day())} +
         hours{t.hour()} + minutes{t.minute()} + seconds{t.second()};
}

}  // namespace

frmVerify::frmVerify(AppState& state, const CodeLimits& limits, QWidget* parent)
    : CalyxenForm(state, QStringLiteral("frmVerify"), QStringLiteral("Test Data Input Verification"), parent),
      limits_(limits),
      session_(StartVerify(state.Clients[static_cast<std::size_t>(state.CurrentClient)].Responses.view())) {
  msgPanel()->setObjectName(QStringLiteral("pnlMessage"));

  frAll_ = new QGroupBox(QStringLiteral("Data Verification"), this);
  frAll_->setObjectName(QStringLiteral("frAll"));
  QFont ff = frAll_->font();
  ff.setPointSize(12);
  ff.setBold(true);
  frAll_->setFont(ff);

  auto* Frame2 = new QGroupBox(QStringLiteral("Current Question"), frAll_);
  Frame2->setObjectName(QStringLiteral("Frame2"));
  lblCurQuestion_ = CaptionLabel("lblCurQuestion", Frame2);
  txtCurQuestion_ = AnswerBox("txtCurQuestion", Frame2);
  txtCurQuestion_->installEventFilter(this);
  auto* current = new QHBoxLayout(Frame2);
  current->setContentsMargins(Twips(240), Twips(240), Twips(240), Twips(240));
  current->addWidget(lblCurQuestion_);
  current->addWidget(txtCurQuestion_);
  AttachHelp(txtCurQuestion_, QString::fromLatin1(kKeyingHelp));

  Frame1_ = new QGroupBox(QStringLiteral("Previous Question"), frAll_);
  Frame1_->setObjectName(QStringLiteral("Frame1"));
  lblPrevQuestion_ = CaptionLabel("lblPrevQuestion", Frame1_);
  txtPrevQuestion_ = AnswerBox("txtPrevQuestion", Frame1_);
  txtPrevQuestion_->setReadOnly(true);
  txtPrevQuestion_->setFocusPolicy(Qt::NoFocus);
  auto* previous = new QHBoxLayout(Frame1_);
  previous->setContentsMargins(Twips(240), Twips(240), Twips(240), Twips(240));
  previous->addWidget(lblPrevQuestion_);
  previous->addWidget(txtPrevQuestion_);
  // The frame keeps its place while hidden, so the screen does not jump on the first item.
  QSizePolicy keep = Frame1_->sizePolicy();
  keep.setRetainSizeWhenHidden(true);
  Frame1_->setSizePolicy(keep);

  // Where the operator is in the pass: the correction pass lists only some items.
  lblProgress_ = new QLabel(frAll_);
  lblProgress_->setObjectName(QStringLiteral("lblProgress"));
  lblProgress_->setAlignment(Qt::AlignCenter);
  QFont pf = lblProgress_->font();
  pf.setPointSize(11);
  pf.setBold(false);
  lblProgress_->setFont(pf);

  MenuChoice* cancel = AddChoice(0, QStringLiteral("Cancel"), QString::fromLatin1(kCancelHelp), frAll_,
                                 {.buttonName = QStringLiteral("cmdCancel")});
  cancel->setMinimumWidth(Twips(2400));
  SetEscapeChoice(0);

  auto* layout = new QVBoxLayout(frAll_);
  layout->setContentsMargins(Twips(360), Twips(360), Twips(360), Twips(300));
  layout->setSpacing(Twips(240));
  layout->addWidget(Frame2);
  layout->addWidget(Frame1_);
  layout->addWidget(lblProgress_);
  layout->addWidget(cancel, 0, Qt::AlignHCenter);
  frAll_->setMinimumWidth(Twips(5400));
  SetMainFrame(frAll_);
  // Wide enough for the whole help line.
  msgPanel()->ensurePolished();
  const int helpWidth = msgPanel()->fontMetrics().horizontalAdvance(QString::fromLatin1(kKeyingHelp)) + Twips(600);
  setMinimumSize(std::max(Twips(9000), helpWidth), Twips(6600));
  adjustSize();
  RefreshLabels();
}

void frmVerify::Activated() {
  txtCurQuestion_->clear();
  txtCurQuestion_->setFocus(Qt::OtherFocusReason);
}

void frmVerify::RefreshLabels() {
  lblCurQuestion_->setText(QuestionCaption(CurrentItem(session_)));
  lblProgress_->setText((session_.correctionMode ? QStringLiteral("Correction %1 of %2") : QStringLiteral("Item %1 of %2"))
                            .arg(session_.position)
                            .arg(session_.questions.size()));
  const int previous = PreviousItem(session_);
  if (previous == 0) {
    lblPrevQuestion_->clear();
    txtPrevQuestion_->clear();
    Frame1_->hide();
    return;
  }
  lblPrevQuestion_->setText(QuestionCaption(previous));
  txtPrevQuestion_->setText(QString(QChar::fromLatin1(KeyedCode(session_, previous))));
  Frame1_->show();
}

bool frmVerify::eventFilter(QObject* watched, QEvent* event) {
  if (watched == txtCurQuestion_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
      case Qt::Key_Tab:
      case Qt::Key_Backtab:
      case Qt::Key_Escape: return CalyxenForm::eventFilter(watched, event);
      case Qt::Key_Backspace: Backspace(); return true;
      default: break;
    }
    // The box never holds more than the digit being typed: every character is taken here.
    const QString text = key->text();
    if (text.size() == 1 && text[0].isPrint() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
      KeyTyped(text[0].toLatin1());
    else if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
      state_.messages.Beep();
    return true;
  }
  return CalyxenForm::eventFilter(watched, event);
}

void frmVerify::Backspace() {
  if (VerifyBackspace(session_) == VerifyStep::Refused) {
    state_.messages.Beep();
    return;
  }
  RefreshLabels();
}

void frmVerify::KeyTyped(char key) {
  const VerifyStep step = VerifyKey(session_, key, limits_);
  switch (step) {
    case VerifyStep::Refused: state_.messages.Beep(); return;
    case VerifyStep::Stored:
    case VerifyStep::MovedBack: RefreshLabels(); return;
    default: PassEnded(step);
  }
}

void frmVerify::PassEnded(VerifyStep step) {
  if (step == VerifyStep::CorrectionsNeeded) {
    RefreshLabels();  // the first item to correct shows behind the box
    state_.messages.Show("Data Corrections", "Data Correction needed. Please correct the following questions.",
                         MsgIcon::None, MsgButtons::Ok);
    txtCurQuestion_->clear();
    txtCurQuestion_->setFocus(Qt::OtherFocusReason);
    return;
  }
  // The record is saved before the screen says the verification is complete, so it never says so
  // of answers that did not reach the data disk.
  const bool unchanged = step == VerifyStep::NoDifferences;
  if (SaveAndLog(unchanged ? session_.stored : session_.keyed)) {
    if (unchanged)
      state_.messages.Show("Data Verification.", "Data Verification complete. No corrections needed.", MsgIcon::None,
                           MsgButtons::Ok);
    else
      state_.messages.Show("Data Verification", "Data Verification complete.", MsgIcon::None, MsgButtons::Ok);
    state_.ProceedFlag = true;
  }
  accept();
}

bool frmVerify::SaveAndLog(const std::string& final) {
  const auto slot = static_cast<std::size_t>(state_.CurrentClient);
  ClientRecord& record = state_.Clients[slot];
  const ClientRecord before = record;
  // Written only to the disk the program started with; until it is there the staff may put the
  // disk back (or make it writable) and try again, so the keying is not lost to a slip.
  for (;;) {
    record.Responses.SetStored(final);
    if (DataDiskStillThere(state_) && SaveClientStep(state_, state_.CurrentClient)) break;
    record = before;  // the table mirrors the data file
    if (state_.messages.Show(kDataDiskErrorTitle, NotSavedText(), MsgIcon::Critical, MsgButtons::OkCancel) ==
        MsgResult::Cancel)
      return false;
  }
  const VerifyLogEntry entry{LocalNow(), state_.CurrentClient, before.TestDate.str(),
                             CorrectionsMade(session_.stored, final)};
  RunDiskStep(state_, [&] { AppendVerifyLog(state_.DataPath, entry, state_.fs, kVerifySaved); });
  return true;
}

void frmVerify::cmdMenuChoice_Click(int index) {
  if (index == 0) reject();  // nothing is saved
}

void ShowVerify(AppState& state, QWidget* parent) {
  if (state.standIns.Verify) return state.standIns.Verify(state, parent);
  state.ProceedFlag = false;
  if (state.CurrentClient < 1 || state.CurrentClient > state.ClientCount) {
    state.messages.Show("Data Verification", "There is no client to verify on this data disk.", MsgIcon::Information,
                        MsgButtons::Ok);
    return;
  }
  // The codes each item accepts come from the question table, as on the answer sheet.
  CodeLimits limits{};
  if (!Guard(state, [&] {
        Database db = Database::Open(state.DatabasePath, true);
        limits = CodeLimitsOf(db, state.SectionBounds);
      }, "Test Data Input Verification"))
    return;
  frmVerify(state, limits, parent).exec();
}

}  // namespace calyxen
