/*
 * Shows a modal one-line input box and hands back what was typed. Ask() sets the caption, help
 * text, length limit and echo mode, runs exec(), and reads InputValue unless Cancelled is set.
 * Activated() applies those settings each time the box is shown. "Information OK" refuses an empty
 * field and accepts otherwise; "Cancel Input" and closing the window reject it. Password() repeats
 * Ask() through the navigator until CheckAccessCode confirms the typed code or the prompt is
 * cancelled.
 */
#include "screens/frmMyInputBox.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/app_state.h"
#include "app/error_boundary.h"
#include "store/access_code.h"

namespace calyxen {

frmMyInputBox::frmMyInputBox(AppState& state, QWidget* parent)
    : CalyxenForm(state, QStringLiteral("frmMyInputBox"), QString(), parent) {
  helpLabel_ = new QLabel(this);
  helpLabel_->setObjectName(QStringLiteral("lblHelpMsg"));
  helpLabel_->setWordWrap(true);
  helpLabel_->setMinimumHeight(Twips(700));
  SetFontSize(helpLabel_, 11);
  inputField_ = new QLineEdit(this);
  inputField_->setObjectName(QStringLiteral("txtInput"));
  SetFontSize(inputField_, 14);
  // The access code shows one "*" per character typed.
  inputField_->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
  inputField_->installEventFilter(this);

  auto* choicesRow = new QHBoxLayout;
  const QString captions[2] = {QStringLiteral("Information OK"), QStringLiteral("Cancel Input")};
  for (int i = 0; i < 2; ++i) {
    MenuChoice* choice = AddChoice(i, captions[i], QString(), this, {.exclusive = true});
    choice->setMinimumWidth(Twips(2800));
    choicesRow->addWidget(choice);
  }
  // The box has its own help label and no help line.
  msgPanel()->hide();
  // Closing the window is "Cancel Input".
  SetEscapeChoice(1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(Twips(300), Twips(240), Twips(300), Twips(240));
  layout->setSpacing(Twips(180));
  layout->addWidget(helpLabel_);
  layout->addWidget(inputField_);
  layout->addLayout(choicesRow);
  setMinimumWidth(Twips(7200));
  adjustSize();
}

// Cancelled is cleared on every run, so a box shown twice does not keep an earlier cancel.
int frmMyInputBox::exec() {
  Cancelled = false;
  return CalyxenForm::exec();
}

void frmMyInputBox::Activated() {
  // A length of zero or less leaves the field at 32767 characters; the access-code prompt passes
  // 8.
  inputField_->setMaxLength(InputLength > 0 ? InputLength : 32767);
  helpLabel_->setText(HelpMessage);
  inputField_->setEchoMode(PasswordInput ? QLineEdit::Password : QLineEdit::Normal);
  inputField_->setFocus(Qt::OtherFocusReason);
}

// Enter and Esc are caught before the line edit sees them. Esc in the field does nothing at all,
// so it cannot close the box while text is being typed.
bool frmMyInputBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == inputField_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Enter moves on to "Information OK" rather than submitting.
      Choice(0)->button()->setFocus(Qt::TabFocusReason);
      return true;
    }
    if (key == Qt::Key_Escape) return true;
  }
  return CalyxenForm::eventFilter(watched, event);
}

// Choice 0 with an empty field shows a message and keeps the box open, with the focus back in the
// field. InputValue is written only on accept. Both paths reset PasswordInput to false.
void frmMyInputBox::cmdMenuChoice_Click(int index) {
  if (index == 0) {
    if (inputField_->text().isEmpty()) {
      state_.messages.Show("Input required",
                           PasswordInput ? "Please enter the required password." : "Please enter the required data.",
                           MsgIcon::Question, MsgButtons::Ok);
      inputField_->setFocus(Qt::OtherFocusReason);
      return;
    }
    InputValue = inputField_->text();
    PasswordInput = false;
    accept();
    return;
  }
  Cancelled = true;
  PasswordInput = false;
  reject();
}

std::optional<QString> frmMyInputBox::Ask(AppState& state, QWidget* parent, const InputRequest& request) {
  frmMyInputBox box(state, parent);
  box.setWindowTitle(request.caption);
  box.HelpMessage = request.help;
  box.InputLength = request.length;
  box.PasswordInput = request.password;
  box.exec();
  if (box.Cancelled) return std::nullopt;
  return box.InputValue;
}

// A wrong code shows a message and asks again. A cancelled prompt or a failing check returns
// false.
bool frmMyInputBox::Password(AppState& state, QWidget* parent) {
  for (;;) {
    const auto typed = state.navigator->InputBox(
        parent,
        {QStringLiteral("Secret Code"),
         QStringLiteral("Enter the Secret Code to continue.  For security, asterisks (*) will show as you type."), 8,
         true});
    if (!typed) return false;
    bool right = false;
    if (!Guard(
            state, [&] { right = CheckAccessCode(state.SettingsFile, typed->toStdString(), state.fs); }, "Secret Code"))
      return false;
    if (right) return true;
    state.messages.Show("Secret Code", "Incorrect Secret Code.  Please try again.", MsgIcon::Critical, MsgButtons::Ok);
  }
}

}  // namespace calyxen
