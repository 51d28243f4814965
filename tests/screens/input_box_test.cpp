/*
 * Tests of the prompt box, used both as the Secret Code prompt behind `screens.Password` and as a
 * plain data field. Each test first registers with `WhenModal` what to do once a box of that name
 * is shown, then makes the call that opens it; the keys are sent from inside that handler while
 * the box runs. A wrong code opens the prompt again, so those tests register a second handler from
 * inside the first, before the Enter that triggers the retry.
 */
#include <QLabel>
#include <QLineEdit>

#include "app/screen_conventions.h"
#include "screen_support.h"
#include "screens/frmMyInputBox.h"
#include "store/access_code.h"

namespace calyxen {
namespace {

using testing::Child;
using testing::ScreenTest;
using testing::Site;
using testing::WhenModal;

// Each test gets its own Site, handed to `UseSite` before any screen opens.
struct AccessCodeTest : ScreenTest {
  Site site;
  AccessCodeTest() { UseSite(site); }
};

// Types `text` into the prompt's field, then Enter (to "Information OK") and Enter again.
void TypeAndConfirm(QWidget* box, const QString& text) {
  auto* field = Child<QLineEdit>(box, "txtInput");
  QTest::keyClicks(field, text);
  QTest::keyClick(field, Qt::Key_Return);
  QWidget* ok = Child<QWidget>(box, "cmdMenuChoice0");
  // Enter in the field does not close the box; if the focus went anywhere but "OK", the next Enter
  // would land on the wrong widget.
  EXPECT_EQ(QApplication::focusWidget(), ok);
  QTest::keyClick(ok, Qt::Key_Return);
}

// The focus moves to Cancel before Enter, as when a user tabs there; focusing a choice is also
// what marks it selected.
void CancelInput(QWidget* box) {
  QWidget* cancel = Child<QWidget>(box, "cmdMenuChoice1");
  cancel->setFocus(Qt::TabFocusReason);
  QTest::keyClick(cancel, Qt::Key_Return);
}

TEST_F(AccessCodeTest, LowerCaseDefaultCodeIsAccepted) {
  WhenModal("frmMyInputBox", [](QWidget* box) {
    EXPECT_EQ(box->windowTitle(), "Secret Code");
    EXPECT_EQ(Child<QLabel>(box, "lblHelpMsg")->text(),
              "Enter the Secret Code to continue.  For security, asterisks (*) will show as you type.");
    auto* field = Child<QLineEdit>(box, "txtInput");
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    EXPECT_EQ(field->maxLength(), 8);
    // A single lower-case letter is accepted where the test name speaks of the default code; no
    // box is shown.
    TypeAndConfirm(box, "k");
  });
  EXPECT_TRUE(screens.Password(nullptr));
  EXPECT_TRUE(messages.boxes.empty());
}

// "OK" on an empty field shows a Question box, keeps the prompt open and puts the focus back in
// the field.
TEST_F(AccessCodeTest, EmptyFieldKeepsThePromptOpenAndCancelGivesFalse) {
  WhenModal("frmMyInputBox", [this](QWidget* box) {
    QWidget* ok = Child<QWidget>(box, "cmdMenuChoice0");
    ok->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(FindMenuChoice(box, 0)->IsSelected());
    QTest::keyClick(ok, Qt::Key_Return);
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].title, "Input required");
    EXPECT_EQ(messages.boxes[0].text, "Please enter the required password.");
    EXPECT_EQ(messages.boxes[0].icon, MsgIcon::Question);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), Child<QWidget>(box, "txtInput"));
    CancelInput(box);
  });
  EXPECT_FALSE(screens.Password(nullptr));
  EXPECT_EQ(messages.boxes.size(), 1u);  // no "Incorrect Secret Code."
}

TEST_F(AccessCodeTest, AtMostEightCharactersThenAWrongCodeAsksAgain) {
  WhenModal("frmMyInputBox", [this](QWidget* box) {
    auto* field = Child<QLineEdit>(box, "txtInput");
    QTest::keyClicks(field, "abcdefghij");
    EXPECT_EQ(field->text(), "abcdefgh");
    EXPECT_EQ(field->displayText(), "********");
    // Registered before the Enter below, because the wrong code reopens the prompt while this
    // handler is still running.
    WhenModal("frmMyInputBox", [](QWidget* second) { CancelInput(second); });
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  });
  EXPECT_FALSE(screens.Password(nullptr));
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(messages.boxes[0].title, "Secret Code");
  EXPECT_EQ(messages.boxes[0].text, "Incorrect Secret Code.  Please try again.");
  EXPECT_EQ(messages.boxes[0].icon, MsgIcon::Critical);
}

TEST_F(AccessCodeTest, CodeSetForTheSiteReplacesTheDefault) {
  SetAccessCode(state.SettingsFile, "Blue7");
  WhenModal("frmMyInputBox", [](QWidget* box) {
    WhenModal("frmMyInputBox", [](QWidget* second) { TypeAndConfirm(second, "bLUE7"); });
    // Once a site code is set, the letter accepted in the first test gets the "Incorrect" box, and
    // "bLUE7" then matches "Blue7", so case is ignored.
    TypeAndConfirm(box, "K");
  });
  EXPECT_TRUE(screens.Password(nullptr));
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(messages.boxes[0].text, "Incorrect Secret Code.  Please try again.");
}

// `InputLength` caps the field, so "202456" is kept as "2024". An empty field gets the "required
// data" text, not the password one.
TEST_F(AccessCodeTest, InputBoxForDataKeepsItsValueAfterClosing) {
  frmMyInputBox box(state);
  box.InputLength = 4;
  box.HelpMessage = "Enter the year.";
  box.setWindowTitle("Year");
  WhenModal("frmMyInputBox", [this](QWidget* form) {
    auto* field = Child<QLineEdit>(form, "txtInput");
    EXPECT_EQ(field->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(Child<QLabel>(form, "lblHelpMsg")->text(), "Enter the year.");
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // empty: refused
    EXPECT_EQ(messages.boxes.at(0).text, "Please enter the required data.");
    TypeAndConfirm(form, "202456");
  });
  // `exec` blocks until the handler closes the box; `Cancelled` and `InputValue` are read after
  // that.
  box.exec();
  EXPECT_FALSE(box.Cancelled);
  EXPECT_EQ(box.InputValue, "2024");
}

}  // namespace
}  // namespace calyxen
