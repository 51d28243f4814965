// The base form, the answer-choice keys and the error boundary, on small forms of their own.
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QVBoxLayout>

#include "app/calyxen_form.h"
#include "app/error_boundary.h"
#include "gui_support.h"
#include "report/report_texts.h"

namespace calyxen {
namespace {

using testing::Child;
using testing::FocusName;
using testing::GuiTest;
using testing::Press;
using testing::Site;
using testing::Type;
using testing::WhenModal;

// Two fields with captions, three answer choices that follow the arrows and a "Cancel".
struct SampleForm : CalyxenForm {
  QLineEdit* txtName = new QLineEdit(this);
  QLineEdit* txtAge = new QLineEdit(this);
  QLabel* lblName = new QLabel("Client Name:", this);
  std::vector<int> chosen;
  int activations = 0;
  std::vector<std::pair<int, int>> pastEnd;

  explicit SampleForm(AppState& state) : CalyxenForm(state, "frmSample", "Sample", nullptr) {
    auto* frame = new QWidget(this);
    auto* layout = new QVBoxLayout(frame);
    txtName->setObjectName("txtName");
    txtAge->setObjectName("txtAge");
    layout->addWidget(lblName);
    layout->addWidget(txtName);
    layout->addWidget(txtAge);
    for (int i = 0; i < 3; ++i)
      layout->addWidget(AddChoice(i, QString("Answer %1").arg(i + 1), QString("Choose answer %1.").arg(i + 1), frame,
                                  {.keys = ChoiceKeys::ArrowsMove}));
    layout->addWidget(AddChoice(3, "Cancel", "Leave the form.", frame));
    AttachHelp(txtName, QString("Type the client's name."), lblName);
    int calls = 0;
    AttachHelp(txtAge, std::function<QString()>([calls]() mutable { return QString("Age help %1").arg(++calls); }));
    SetMainFrame(frame);
    connect(&conventions(), &FormConventions::arrowPastEnd, this,
            [this](int index, int delta) { pastEnd.emplace_back(index, delta); });
  }
  void cmdMenuChoice_Click(int index) override {
    chosen.push_back(index);
    if (index == 3) accept();
  }
  void Activated() override {
    if (++activations == 1) txtName->setFocus();
  }
};

TEST_F(GuiTest, FieldHelpAndCaptionFollowTheFocus) {
  SampleForm form(state);
  WhenModal("frmSample", [&](QWidget*) {
    EXPECT_EQ(form.activations, 1);
    EXPECT_EQ(FocusName(), "txtName");
    EXPECT_TRUE(form.lblName->font().bold());
    EXPECT_EQ(form.msgPanel()->text(), "Type the client's name.");
    Press(Qt::Key_Tab);
    EXPECT_FALSE(form.lblName->font().bold());
    EXPECT_EQ(form.msgPanel()->text(), "Age help 1");
    Press(Qt::Key_Tab);  // onto the first answer choice
    EXPECT_EQ(FocusName(), "cmdMenuChoice0");
    EXPECT_EQ(form.msgPanel()->text(), "Choose answer 1.");
    EXPECT_TRUE(form.Choice(0)->IsSelected());
    Press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(form.msgPanel()->text(), "Age help 2");  // worked out afresh
    EXPECT_FALSE(form.Choice(0)->IsSelected());
    form.Choice(3)->button()->setFocus();
    Press(Qt::Key_Return);
  });
  form.exec();
  EXPECT_EQ(form.chosen, std::vector<int>{3});
}

TEST_F(GuiTest, AnswerChoicesFollowTheArrowsAndMenuChoicesDoNot) {
  SampleForm form(state);
  form.Choice(1)->button()->hide();  // an item with fewer choices
  WhenModal("frmSample", [&](QWidget*) {
    form.Choice(0)->button()->setFocus();
    Press(Qt::Key_Down);
    EXPECT_EQ(FocusName(), "cmdMenuChoice2");  // the hidden choice is passed over
    EXPECT_TRUE(form.Choice(2)->IsSelected());
    EXPECT_FALSE(form.Choice(0)->IsSelected());
    Press(Qt::Key_Down);  // the last answer choice: the menu choice below does not take the arrow
    EXPECT_EQ(FocusName(), "cmdMenuChoice2");
    Press(Qt::Key_Up);
    Press(Qt::Key_Up);
    EXPECT_EQ(FocusName(), "cmdMenuChoice0");
    EXPECT_EQ(form.pastEnd, (std::vector<std::pair<int, int>>{{2, 1}, {0, -1}}));
    form.Choice(3)->button()->setFocus();
    Press(Qt::Key_Up);  // a menu choice swallows the arrows
    EXPECT_EQ(FocusName(), "cmdMenuChoice3");
    Press(Qt::Key_Space);
  });
  form.exec();
  EXPECT_EQ(form.chosen, std::vector<int>{3});
}

TEST_F(GuiTest, EscAndTheCloseButtonRunOnlyAnEscapeChoice) {
  SampleForm form(state);
  WhenModal("frmSample", [&](QWidget*) {
    Press(Qt::Key_Escape);
    form.close();
    EXPECT_TRUE(form.isVisible());  // no escape choice: the form stays
    EXPECT_TRUE(form.chosen.empty());
    form.SetEscapeChoice(3);
    form.Choice(1)->button()->setFocus();  // Esc on a choice belongs to the form as well
    Press(Qt::Key_Escape);
  });
  form.exec();
  EXPECT_EQ(form.chosen, std::vector<int>{3});
}

TEST_F(GuiTest, ReactivationResetsTheChoicesButTheFocusedOneStaysLit) {
  SampleForm form(state);
  WhenModal("frmSample", [&](QWidget*) {
    form.Choice(1)->button()->setFocus();
    form.Choice(2)->SetSelected(true);  // left lit by a child form, say
    form.Reactivate();
    EXPECT_EQ(form.activations, 2);
    EXPECT_EQ(FocusName(), "cmdMenuChoice1");
    EXPECT_TRUE(form.Choice(1)->IsSelected());
    EXPECT_FALSE(form.Choice(2)->IsSelected());
    EXPECT_FALSE(form.Choice(0)->IsSelected());
    form.accept();
  });
  form.exec();
}

// One Enter is one action: a choice taken again while it is still at work (a key delivered in
// the middle of a slow step), or once it has closed the form, does nothing.
TEST_F(GuiTest, AChoiceAtWorkOrAfterTheFormClosedIsNotRunAgain) {
  struct SlowForm : SampleForm {
    using SampleForm::SampleForm;
    int runs = 0;
    bool atWork = false;
    void cmdMenuChoice_Click(int index) override {
      if (index != 0) return SampleForm::cmdMenuChoice_Click(index);
      ++runs;
      if (atWork) return;  // taken again in the middle of the step: the fault this test is about
      atWork = true;
      QTest::keyClick(Choice(0)->button(), Qt::Key_Return);  // the second Enter, mid-step
      accept();
      QTest::keyClick(Choice(0)->button(), Qt::Key_Return);  // and one after the form closed
      atWork = false;
    }
  };
  SlowForm form(state);
  WhenModal("frmSample", [&](QWidget*) {
    form.Choice(0)->button()->setFocus();
    Press(Qt::Key_Return);
  });
  form.exec();
  EXPECT_EQ(form.runs, 1);

  // Shown again, the form takes its choices again.
  form.setProperty("stepped", false);
  WhenModal("frmSample", [&](QWidget*) {
    form.Choice(0)->button()->setFocus();
    Press(Qt::Key_Return);
  });
  form.exec();
  EXPECT_EQ(form.runs, 2);
}

struct BoundaryTest : GuiTest {
  Site site;
  BoundaryTest() { OpenDisk(site); }
};

TEST_F(BoundaryTest, GuardShowsTheFileAndTheErrorAndStopsTheException) {
  const std::string missing = site.prog + "/CXB.TXT";
  EXPECT_FALSE(Guard(
      state, [&] { throw FileErrorFromErrno(ENOENT, missing, "open"); }, "Report Error"));
  EXPECT_FALSE(Guard(state, [] { throw ReportTextError("CXAL.TXT", 12, "missing END line"); }));
  EXPECT_TRUE(Guard(state, [] {}));
  ASSERT_EQ(messages.boxes.size(), 2u);
  EXPECT_TRUE(testing::BoxShown(messages, 0, "Report Error", "Error 53:File not found\r" + missing, MsgIcon::Critical));
  EXPECT_TRUE(testing::BoxShown(messages, 1, "", "CXAL.TXT:12: missing END line", MsgIcon::Critical));
}

TEST_F(BoundaryTest, DiskStepRetriesAfterTheMediumIsPutRightOrGivesUp) {
  int tries = 0;
  medium.writeProtected = true;
  messages.answers = {MsgResult::Ok};
  messages.onShow = [&](const ScriptedMessages::Box&) { medium.writeProtected = false; };
  EXPECT_TRUE(RunDiskStep(state, [&] {
    ++tries;
    medium.WriteAt(site.disk + "/DATA401.CX", 0, "Changed");
  }));
  EXPECT_EQ(tries, 2);
  EXPECT_TRUE(testing::BoxShown(messages, 0, "Data Disk Error", DiskWriteProtectedText(), MsgIcon::Critical));
  EXPECT_EQ(testing::ReadBytes(site.disk + "/DATA401.CX").substr(0, 7), "Changed");

  // Cancel gives the step up; the file keeps what it had.
  messages.boxes.clear();
  messages.onShow = nullptr;
  medium.writeProtected = true;
  messages.answers = {MsgResult::Cancel};
  EXPECT_FALSE(RunDiskStep(state, [&] { medium.WriteAt(site.disk + "/DATA401.CX", 0, "Again"); }));
  EXPECT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(testing::ReadBytes(site.disk + "/DATA401.CX").substr(0, 7), "Changed");

  // A missing medium: "Data disk not found!"; other errors are shown and give up at once.
  messages.boxes.clear();
  EXPECT_FALSE(RunDiskStep(state, [&] { throw FileErrorFromErrno(ENOENT, site.disk + "/DATA401.CX"); }));
  EXPECT_TRUE(testing::BoxShown(messages, 0, "Data Disk Error", DiskNotFoundText(), MsgIcon::Critical));
  EXPECT_FALSE(RunDiskStep(state, [&] { throw FileErrorFromErrno(ENOSPC, site.disk + "/DATA401.CX"); }));
  EXPECT_TRUE(testing::BoxShown(messages, 1, "", "Error 61:Disk full\r" + site.disk + "/DATA401.CX", MsgIcon::None));
}

TEST_F(BoundaryTest, DataDiskCheckShowsItsTwoBoxes) {
  EXPECT_TRUE(DataDiskStillThere(state));
  EXPECT_TRUE(messages.boxes.empty());
  testing::WriteBytes(site.disk + "/DATA401.CX", testing::DataFileOf({"Ann", "Bo", "Cy"}));
  EXPECT_FALSE(DataDiskStillThere(state));
  ASSERT_EQ(messages.boxes.size(), 2u);
  EXPECT_EQ(messages.boxes[0].title, "Data Disk Changed");
  EXPECT_EQ(messages.boxes[1].title, "Data Disk Not Found");
}

// A control a form adds once it knows its data (after it was built) is in view when it opens.
TEST_F(GuiTest, ControlAddedAfterBuildingIsInViewWhenTheFormOpens) {
  SampleForm form(state);
  form.adjustSize();  // sizes worked out before the control came
  auto* late = new QWidget(form.txtName->parentWidget());
  late->setFixedSize(300, 300);
  static_cast<QVBoxLayout*>(form.txtName->parentWidget()->layout())->insertWidget(0, late);
  WhenModal("frmSample", [&](QWidget*) {
    const QRect shown(late->mapTo(&form, QPoint(0, 0)), late->size());
    EXPECT_TRUE(form.rect().contains(shown));
    form.Choice(3)->button()->setFocus();
    Press(Qt::Key_Return);
  });
  form.exec();
}

// A form whose content is larger than the screen: it stays on the screen with its help line in
// view, and the content scrolls to the control that takes the focus.
TEST_F(GuiTest, FormLargerThanTheScreenScrollsInsteadOfLeavingIt) {
  SampleForm form(state);
  form.txtAge->setMinimumSize(3000, 3000);
  WhenModal("frmSample", [&](QWidget*) {
    const QRect screen = form.screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(form.frameGeometry()))
        << "form " << form.frameGeometry().width() << "x" << form.frameGeometry().height();
    const QRect help(form.msgPanel()->mapTo(&form, QPoint(0, 0)), form.msgPanel()->size());
    EXPECT_TRUE(form.rect().contains(help));
    for (int i = 0; i < 8 && FocusName() != "cmdMenuChoice3"; ++i) Press(Qt::Key_Tab);
    ASSERT_EQ(FocusName(), "cmdMenuChoice3");
    const QWidget* cancel = form.Choice(3)->button();
    const QRect shown(cancel->mapTo(&form, QPoint(0, 0)), cancel->size());
    EXPECT_TRUE(form.rect().intersects(shown)) << "the focused choice was scrolled out of sight";
    Press(Qt::Key_Return);
  });
  form.exec();
  EXPECT_EQ(form.chosen, std::vector<int>{3});
}

}  // namespace
}  // namespace calyxen
