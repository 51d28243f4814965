/*
 * Runs a second keying of a client's answers from the answer sheet and compares it with what is
 * stored. Run checks that a current client exists and reads the codes each item accepts from the
 * question table; the constructor starts a verify session from that client's stored responses.
 * Every key pressed in the answer box goes through eventFilter to KeyTyped or Backspace, which
 * step the session and refresh the current and previous question labels. The end of a pass either
 * starts a correction pass or saves the final answers and logs the corrections, and outcome_ tells
 * Run whether the record reached the data disk.
 */
#include "screens/frmVerify.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "app/app_state.h"
#include "app/client_save.h"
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
  SetFontSize(label, 14, true);
  label->setMinimumWidth(Twips(2200));
  return label;
}

QLineEdit* AnswerBox(const char* name, QWidget* parent) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(QString::fromLatin1(name));
  SetFontSize(box, 16);
  box->setAlignment(Qt::AlignCenter);
  box->setFixedWidth(Twips(900));
  return box;
}

}  // namespace

// This is the text SaveClientRecord is given for when the verified record cannot be written.
std::string NotSavedText() {
  return JoinLines({"The verified answers are not saved yet.",
                    "Put the data disk back and press OK to save them, or Cancel to give them up."});
}

frmVerify::frmVerify(AppState& state, const CodeLimits& limits, QWidget* parent)
    : CalyxenForm(state, QStringLiteral("frmVerify"), QStringLiteral("Test Data Input Verification"), parent),
      limits_(limits),
      session_(StartVerify(state.Table.Clients[static_cast<std::size_t>(state.Table.CurrentClient)].Responses.view())) {
  msgPanel()->setObjectName(QStringLiteral("pnlMessage"));

  auto* frame = new QGroupBox(QStringLiteral("Data Verification"), this);
  frame->setObjectName(QStringLiteral("frAll"));
  SetFontSize(frame, 12, true);

  auto* currentFrame = new QGroupBox(QStringLiteral("Current Question"), frame);
  currentFrame->setObjectName(QStringLiteral("Frame2"));
  currentCaption_ = CaptionLabel("lblCurQuestion", currentFrame);
  currentAnswer_ = AnswerBox("txtCurQuestion", currentFrame);
  // The filter sends every key pressed in the answer box to eventFilter.
  currentAnswer_->installEventFilter(this);
  auto* current = new QHBoxLayout(currentFrame);
  current->setContentsMargins(Twips(240), Twips(240), Twips(240), Twips(240));
  current->addWidget(currentCaption_);
  current->addWidget(currentAnswer_);
  AttachHelp(currentAnswer_, QString::fromLatin1(kKeyingHelp));

  previousFrame_ = new QGroupBox(QStringLiteral("Previous Question"), frame);
  previousFrame_->setObjectName(QStringLiteral("Frame1"));
  previousCaption_ = CaptionLabel("lblPrevQuestion", previousFrame_);
  previousAnswer_ = AnswerBox("txtPrevQuestion", previousFrame_);
  previousAnswer_->setReadOnly(true);
  // The previous answer is for display only and is never reached by Tab.
  previousAnswer_->setFocusPolicy(Qt::NoFocus);
  auto* previous = new QHBoxLayout(previousFrame_);
  previous->setContentsMargins(Twips(240), Twips(240), Twips(240), Twips(240));
  previous->addWidget(previousCaption_);
  previous->addWidget(previousAnswer_);
  // The frame keeps its place while hidden, so the screen does not jump on the first item.
  QSizePolicy keep = previousFrame_->sizePolicy();
  keep.setRetainSizeWhenHidden(true);
  previousFrame_->setSizePolicy(keep);

  // Where the operator is in the pass: the correction pass lists only some items.
  progress_ = new QLabel(frame);
  progress_->setObjectName(QStringLiteral("lblProgress"));
  progress_->setAlignment(Qt::AlignCenter);
  SetFontSize(progress_, 11, false);

  MenuChoice* cancel = AddChoice(0, QStringLiteral("Cancel"), QString::fromLatin1(kCancelHelp), frame,
                                 {.buttonName = QStringLiteral("cmdCancel")});
  cancel->setMinimumWidth(Twips(2400));
  SetEscapeChoice(0);

  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(Twips(360), Twips(360), Twips(360), Twips(300));
  layout->setSpacing(Twips(240));
  layout->addWidget(currentFrame);
  layout->addWidget(previousFrame_);
  layout->addWidget(progress_);
  layout->addWidget(cancel, 0, Qt::AlignHCenter);
  frame->setMinimumWidth(Twips(5400));
  SetMainFrame(frame);
  // Wide enough for the whole help line.
  msgPanel()->ensurePolished();
  // The form is the wider of 9000 twips and the help text's width plus 600 twips of margin.
  const int helpWidth = msgPanel()->fontMetrics().horizontalAdvance(QString::fromLatin1(kKeyingHelp)) + Twips(600);
  setMinimumSize(std::max(Twips(9000), helpWidth), Twips(6600));
  adjustSize();
  // Fills the labels for the first item before the form is shown.
  RefreshLabels();
}

void frmVerify::Activated() {
  currentAnswer_->clear();
  currentAnswer_->setFocus(Qt::OtherFocusReason);
}

void frmVerify::RefreshLabels() {
  currentCaption_->setText(QuestionCaption(CurrentItem(session_)));
  // For example "Item 3 of 120" in the first pass or "Correction 2 of 5" in a correction pass,
  // built from the session's position and the number of questions in the pass.
  progress_->setText((session_.correctionMode ? QStringLiteral("Correction %1 of %2") : QStringLiteral("Item %1 of %2"))
                         .arg(session_.position)
                         .arg(session_.questions.size()));
  const int previous = PreviousItem(session_);
  // A previous item of 0 means there is none, so the frame hides but keeps its space.
  if (previous == 0) {
    previousCaption_->clear();
    previousAnswer_->clear();
    previousFrame_->hide();
    return;
  }
  previousCaption_->setText(QuestionCaption(previous));
  // The previous item's keyed code is a single Latin-1 character.
  previousAnswer_->setText(QString(QChar::fromLatin1(KeyedCode(session_, previous))));
  previousFrame_->show();
}

bool frmVerify::eventFilter(QObject* watched, QEvent* event) {
  if (watched == currentAnswer_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
      case Qt::Key_Tab:
      case Qt::Key_Backtab:
      // Tab, Shift+Tab and Escape are passed on to the base filter unchanged.
      case Qt::Key_Escape: return CalyxenForm::eventFilter(watched, event);
      case Qt::Key_Backspace: Backspace(); return true;
      default: break;
    }
    // The box never holds more than the digit being typed: every character is taken here.
    const QString text = key->text();
    // Ctrl and Alt combinations are not taken as answers even when they carry printable text.
    if (text.size() == 1 && text[0].isPrint() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
      KeyTyped(text[0].toLatin1());
    else if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
      state_.messages.Beep();
    // Returning true for every other key keeps its character out of the box.
    return true;
  }
  return CalyxenForm::eventFilter(watched, event);
}

void frmVerify::Backspace() {
  // A refused backspace beeps and leaves the labels as they were.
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
    // Any other step ends a pass: either corrections are needed, or the keying is finished with or
    // without differences.
    default: PassEnded(step);
  }
}

void frmVerify::PassEnded(VerifyStep step) {
  if (step == VerifyStep::CorrectionsNeeded) {
    RefreshLabels();  // the first item to correct shows behind the box
    state_.messages.Show("Data Corrections", "Data Correction needed. Please correct the following questions.",
                         MsgIcon::None, MsgButtons::Ok);
    // The box is cleared and focused so the first correction can be keyed at once.
    currentAnswer_->clear();
    currentAnswer_->setFocus(Qt::OtherFocusReason);
    return;
  }
  // The record is saved before the screen says the verification is complete, so it never says so
  // of answers that did not reach the data disk.
  const bool unchanged = step == VerifyStep::NoDifferences;
  // With no differences the stored answers are saved again unchanged; otherwise the answers keyed
  // in this session are saved.
  if (SaveAndLog(unchanged ? session_.stored : session_.keyed)) {
    if (unchanged)
      state_.messages.Show("Data Verification.", "Data Verification complete. No corrections needed.", MsgIcon::None,
                           MsgButtons::Ok);
    else
      state_.messages.Show("Data Verification", "Data Verification complete.", MsgIcon::None, MsgButtons::Ok);
    outcome_ = VerifyOutcome::Saved;
  } else {
    outcome_ = VerifyOutcome::NotSaved;
  }
  accept();
}

bool frmVerify::SaveAndLog(const std::string& final) {
  const int slot = state_.Table.CurrentClient;
  // This copy of the record before the change supplies the test date and the old answers for the
  // log.
  const ClientRecord before = state_.Table.Clients[static_cast<std::size_t>(slot)];
  ClientRecord verified = before;
  verified.Responses.SetStored(final);
  // Written only to the disk the program started with; until it is there the staff may put the
  // disk back (or make it writable) and try again, so the keying is not lost to a slip.
  if (SaveClientRecord(state_, {.slot = slot, .record = verified, .notSavedText = NotSavedText()}) !=
      SaveOutcome::Saved)
    return false;
  // The log entry holds the time, the slot, the test date and the corrections between the stored
  // answers and the final ones.
  const VerifyLogEntry entry{state_.clock.Now(), slot, before.TestDate.str(), CorrectionsMade(session_.stored, final)};
  // The log is written only after the record has been saved; RunDiskStep wraps the append.
  RunDiskStep(state_, [&] { AppendVerifyLog(state_.Location.DataPath, entry, state_.fs, kVerifySaved); });
  return true;
}

void frmVerify::cmdMenuChoice_Click(int index) {
  if (index == 0) reject();  // nothing is saved
}

VerifyOutcome frmVerify::Run(AppState& state, QWidget* parent) {
  if (state.Table.CurrentClient < 1 || state.Table.CurrentClient > state.Table.ClientCount) {
    state.messages.Show("Data Verification", "There is no client to verify on this data disk.", MsgIcon::Information,
                        MsgButtons::Ok);
    return VerifyOutcome::NotOpened;
  }
  // The codes each item accepts come from the question table, as on the answer sheet.
  CodeLimits limits{};
  // If Guard reports a failure while the codes are read, verification ends before the form is
  // built.
  if (!Guard(
          state,
          [&] {
            Database db = Database::Open(state.DatabasePath, true);
            limits = CodeLimitsOf(db, state.SectionBounds);
          },
          "Test Data Input Verification"))
    return VerifyOutcome::NotOpened;
  // The limits read above are passed in and used for every key in the session.
  frmVerify form(state, limits, parent);
  form.exec();
  return form.outcome_;
}

}  // namespace calyxen
