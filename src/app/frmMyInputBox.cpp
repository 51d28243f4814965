/*
 * A modal one-line input dialog. The caller sets InputLength, HelpMessage and PasswordInput, then
 * calls exec(). showEvent copies those settings into the label and the field, and the two choices
 * end the dialog. The caller then reads InputValue on "Information OK" or Cancelled otherwise.
 * Password() builds a fresh box for each try and checks the typed text with CheckAccessCode
 * against the settings file.
 */
#include "app/frmMyInputBox.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <stdexcept>

#include "app/app_state.h"
#include "app/screen_conventions.h"
#include "store/access_code.h"

namespace calyxen {

frmMyInputBox::frmMyInputBox(AppState& state, QWidget* parent) : QDialog(parent), state_(state) {
  setObjectName(QStringLiteral("frmMyInputBox"));
  setModal(true);
  lblHelpMsg_ = new QLabel(this);
  lblHelpMsg_->setObjectName(QStringLiteral("lblHelpMsg"));
  lblHelpMsg_->setWordWrap(true);
  lblHelpMsg_->setMinimumHeight(Twips(700));
  QFont lf = lblHelpMsg_->font();
  lf.setPointSize(11);
  lblHelpMsg_->setFont(lf);
  txtInput_ = new QLineEdit(this);
  txtInput_->setObjectName(QStringLiteral("txtInput"));
  QFont tf = txtInput_->font();
  tf.setPointSize(14);
  txtInput_->setFont(tf);
  // The access code shows one "*" per character typed.
  txtInput_->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
  txtInput_->installEventFilter(this);

  auto* choicesRow = new QHBoxLayout;
  const QString captions[2] = {QStringLiteral("Information OK"), QStringLiteral("Cancel Input")};
  for (int i = 0; i < 2; ++i) {
    choices_[i] = new MenuChoice(i, captions[i], this);
    choices_[i]->SetSelectsExclusively(true);
    choices_[i]->setMinimumWidth(Twips(2800));
    connect(choices_[i], &MenuChoice::chosen, this, &frmMyInputBox::cmdMenuChoice_Click);
    choicesRow->addWidget(choices_[i]);
  }
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(Twips(300), Twips(240), Twips(300), Twips(240));
  layout->setSpacing(Twips(180));
  layout->addWidget(lblHelpMsg_);
  layout->addWidget(txtInput_);
  layout->addLayout(choicesRow);
  setMinimumWidth(Twips(7200));
  adjustSize();
}

// Clears Cancelled and closing_ first, so a box that is shown again does not keep the previous
// run's outcome.
int frmMyInputBox::exec() {
  Cancelled = false;
  closing_ = false;
  adjustSize();
  CenterForm(this);
  return QDialog::exec();
}

void frmMyInputBox::showEvent(QShowEvent* event) {
  // Zero or a negative length falls back to 32767, which is QLineEdit's own default; Password()
  // sets 8, so at most 8 characters can be typed.
  txtInput_->setMaxLength(InputLength > 0 ? InputLength : 32767);
  lblHelpMsg_->setText(HelpMessage);
  txtInput_->setEchoMode(PasswordInput ? QLineEdit::Password : QLineEdit::Normal);
  ResetMenuChoices(this, 1);
  QDialog::showEvent(event);
  // Focus is set after the base showEvent, once the field is visible.
  txtInput_->setFocus(Qt::OtherFocusReason);
}

void frmMyInputBox::closeEvent(QCloseEvent* event) {
  // Closed from the title bar: as "Cancel Input".
  if (!closing_) Cancelled = true;
  // PasswordInput is cleared on every close, so a caller reusing the box must set it again before
  // the next exec().
  PasswordInput = false;
  QDialog::closeEvent(event);
}

// Only key presses in the text field are filtered; every other event goes to the base class.
bool frmMyInputBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == txtInput_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Enter moves on to "Information OK" rather than submitting.
      choices_[0]->button()->setFocus(Qt::TabFocusReason);
      return true;
    }
    // Escape is swallowed while the field has focus, so it never reaches the dialog.
    if (key == Qt::Key_Escape) return true;
  }
  return QDialog::eventFilter(watched, event);
}

// Index 0 accepts and any other index cancels. An empty field is refused with a message, and the
// box stays open with focus back in the field.
void frmMyInputBox::cmdMenuChoice_Click(int index) {
  if (index == 0) {
    if (txtInput_->text().isEmpty()) {
      state_.messages.Show("Input required",
                           PasswordInput ? "Please enter the required password." : "Please enter the required data.",
                           MsgIcon::Question, MsgButtons::Ok);
      txtInput_->setFocus(Qt::OtherFocusReason);
      return;
    }
    InputValue = txtInput_->text();
    // closing_ marks the close as made by a choice, so closeEvent does not turn an accepted close
    // into a cancel.
    closing_ = true;
    PasswordInput = false;
    accept();
    return;
  }
  Cancelled = true;
  closing_ = true;
  PasswordInput = false;
  reject();
}

// Loops until the typed code matches (true) or the prompt is cancelled (false); a wrong code shows
// a message and opens a new box.
bool Password(AppState& state, QWidget* parent) {
  for (;;) {
    frmMyInputBox box(state, parent);
    box.InputLength = 8;
    box.HelpMessage = QStringLiteral("Enter the Secret Code to continue.  For security, asterisks (*) will show as you type.");
    box.setWindowTitle(QStringLiteral("Secret Code"));
    box.PasswordInput = true;
    box.exec();
    if (box.Cancelled) return false;
    bool right = false;
    try {
      right = CheckAccessCode(state.SettingsFile, box.InputValue.toStdString(), state.fs);
    } catch (const std::exception& e) {
      state.messages.Show("Secret Code", e.what(), MsgIcon::Critical, MsgButtons::Ok);
      return false;
    }
    if (right) return true;
    state.messages.Show("Secret Code", "Incorrect Secret Code.  Please try again.", MsgIcon::Critical, MsgButtons::Ok);
  }
}

}  // namespace calyxen
