/*
 * Tests the screen conventions on a small dialog. Tab focus lights one menu choice at a time: it
 * bolds that choice's button, paints its panel and puts its help in the message panel. Return,
 * keypad Enter, Space and mouse clicks emit chosen with the choice's index, while other keys do
 * nothing. The other tests select and reset choices by index, find them by object name, centre
 * frames and top-level forms, select a focused field's text, check InRange's bounds and clear info
 * labels by index.
 */
#include <QDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>

#include "app/screen_conventions.h"
#include "gui_support.h"

namespace calyxen {
namespace {

using testing::Child;

// A form with three menu choices, a text field and the help line, as every screen has.
struct ChoiceForm : QDialog {
  // Members initialise in declaration order, so conventions must come before msg, which is taken
  // from it.
  FormConventions* conventions = new FormConventions(this);
  MsgPanel* msg = conventions->msgPanel();
  QLineEdit* field = new QLineEdit(this);
  MenuChoice* choices[3];
  ChoiceForm() {
    setObjectName("frmTest");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(field);
    for (int i = 0; i < 3; ++i) {
      choices[i] = conventions->AddChoice(i, QString("Choice %1").arg(i), QString("Help for choice %1.").arg(i));
      layout->addWidget(choices[i]);
    }
    layout->addWidget(msg);
  }
  QPushButton* Button(int i) { return choices[i]->button(); }
};

// The panel's colour as drawn, inside its bevel beside the button.
QColor DrawnPanelColor(MenuChoice* c) {
  const QImage image = c->grab().toImage();
  // Sampling the grabbed image rather than PanelColor() checks that the colour actually reaches
  // the painted widget. The x offset lands 3 pixels past half of 120 twips.
  return image.pixelColor(Twips(120) / 2 + 3, image.height() / 2);
}

TEST(ScreenConventions, TabLightsTheNextChoiceAndOtherKeysDoNothing) {
  ChoiceForm form;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  QSignalSpy chosen1(form.choices[1], &MenuChoice::chosen);

  // The Tab focus reason makes this first focus take the same path as keyboard navigation.
  form.Button(0)->setFocus(Qt::TabFocusReason);
  EXPECT_TRUE(form.choices[0]->IsSelected());
  EXPECT_TRUE(form.Button(0)->font().bold());
  EXPECT_EQ(form.msg->text(), "Help for choice 0.");

  QTest::keyClick(form.Button(0), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), form.Button(1));
  EXPECT_TRUE(form.choices[1]->IsSelected());
  EXPECT_TRUE(form.Button(1)->font().bold());
  EXPECT_FALSE(form.choices[0]->IsSelected());
  EXPECT_FALSE(form.Button(0)->font().bold());
  EXPECT_EQ(form.choices[1]->PanelColor(), kSelectedColor);
  EXPECT_EQ(form.choices[0]->PanelColor(), kUnselectedColor);
  EXPECT_EQ(DrawnPanelColor(form.choices[1]), kSelectedColor);
  EXPECT_EQ(DrawnPanelColor(form.choices[0]), kUnselectedColor);
  EXPECT_EQ(form.msg->text(), "Help for choice 1.");

  for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Right, Qt::Key_A, Qt::Key_X})  // Esc is the form's
    QTest::keyClick(form.Button(1), key);
  EXPECT_EQ(QApplication::focusWidget(), form.Button(1));
  EXPECT_TRUE(form.choices[1]->IsSelected());
  // Arrows and letters neither move the focus nor emit chosen on a menu choice.
  EXPECT_EQ(chosen1.count(), 0);
  EXPECT_TRUE(form.isVisible());

  QTest::keyClick(form.Button(1), Qt::Key_Return);
  ASSERT_EQ(chosen1.count(), 1);
  // The signal's first argument is the choice's own index.
  EXPECT_EQ(chosen1.front().front().toInt(), 1);
  QTest::keyClick(form.Button(1), Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(chosen1.count(), 2);
  QTest::keyClick(form.Button(1), Qt::Key_Space);
  EXPECT_EQ(chosen1.count(), 3);

  QTest::keyClick(form.Button(1), Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), form.Button(0));
  EXPECT_TRUE(form.choices[0]->IsSelected());
  EXPECT_FALSE(form.choices[1]->IsSelected());
  QSignalSpy chosen2(form.choices[2], &MenuChoice::chosen);
  QTest::mouseClick(form.Button(2), Qt::LeftButton);
  EXPECT_EQ(chosen2.count(), 1);
}

TEST(ScreenConventions, ResetAndSelectMenuChoices) {
  ChoiceForm form;
  form.choices[0]->SetSelected(true);
  form.choices[2]->SetSelected(true);
  // Choices 0 and 2 start lit. Afterwards only choice 1 is lit, so selecting one choice unlights
  // the others.
  SelectMenuChoice(&form, 2, 1);
  EXPECT_FALSE(form.choices[0]->IsSelected());
  EXPECT_TRUE(form.choices[1]->IsSelected());
  EXPECT_TRUE(form.Button(1)->font().bold());
  EXPECT_FALSE(form.choices[2]->IsSelected());
  ResetMenuChoices(&form, 2);
  for (auto* c : form.choices) EXPECT_EQ(c->PanelColor(), kUnselectedColor);
  EXPECT_EQ(FindMenuChoice(&form, 2), form.choices[2]);
  // There is no choice with index 3, so the lookup gives nullptr rather than a wrong widget.
  EXPECT_EQ(FindMenuChoice(&form, 3), nullptr);
  // The button is named cmdMenuChoiceN and the choice itself sspMenuChoiceN, and the choice is
  // found as a QFrame.
  EXPECT_EQ(Child<QPushButton>(&form, "cmdMenuChoice2"), form.Button(2));
  EXPECT_EQ(Child<QFrame>(&form, "sspMenuChoice2"), form.choices[2]);
}

TEST(ScreenConventions, CentringRules) {
  QWidget form;
  form.resize(600, 450);
  QFrame frame(&form);
  frame.resize(200, 100);
  CenterFrame(&frame);
  // The frame is centred across the width: (600 - 200) / 2 = 200.
  EXPECT_EQ(frame.x(), 200);
  EXPECT_EQ(frame.y(), 225 - (100 + Twips(1000)) / 2);  // 500 twips above the true centre

  QWidget top;
  top.resize(300, 200);
  CenterForm(&top);
  const QRect screen = top.screen()->availableGeometry();
  // For a 300 by 200 form, the offsets from the screen's centre are half those sizes: 150 and 100.
  EXPECT_EQ(top.x(), screen.x() + screen.width() / 2 - 150);
  EXPECT_EQ(top.y(), screen.y() + screen.height() / 2 - 100);

  // A form larger than the screen keeps its top left corner on it.
  QWidget huge;
  huge.resize(screen.width() + 400, screen.height() + 300);
  CenterForm(&huge);
  // When centring would push the form off the screen, its position is held at the available area's
  // top left.
  EXPECT_EQ(huge.pos(), screen.topLeft());
}

TEST(ScreenConventions, SelectAllTextAndInRange) {
  ChoiceForm form;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  form.field->setText("Smith");
  form.field->setFocus();
  // With the cursor in mid-word, the check proves that the whole text is selected, not just the
  // text from the cursor on.
  form.field->setCursorPosition(2);
  SelectAllText();
  EXPECT_EQ(form.field->selectedText(), "Smith");
  form.Button(0)->setFocus();
  SelectAllText();  // a button has no text selection: nothing happens

  const struct {
    std::int16_t value, low, high;
    bool in;
  } cases[] = {{5, 1, 9, true},  {1, 1, 9, true},   {9, 1, 9, true},
               {0, 1, 9, false}, {10, 1, 9, false}, {-3, -5, -1, true}};
  for (const auto& c : cases) EXPECT_EQ(InRange(c.value, c.low, c.high), c.in) << c.value;
}

TEST(ScreenConventions, ClearInfoLabelsOnlyTouchesThatForm) {
  QWidget form;
  QLabel a(&form), b(&form);
  a.setObjectName("lblInfo0");
  b.setObjectName("lblInfo1");
  for (QLabel* l : {&a, &b}) {
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
  }
  // Index 0 unbolds only lblInfo0. lblInfo1 keeps its bold.
  ClearInfoLabels(0, &form);
  EXPECT_FALSE(a.font().bold());
  EXPECT_TRUE(b.font().bold());
}

}  // namespace
}  // namespace calyxen
