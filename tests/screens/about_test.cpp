/*
 * Checks the about form in its two modes: as a splash screen and as a modal about box. The fixture
 * sets both tick intervals to 1 ms, so the logo reveal and the closing run quickly. A QSignalSpy
 * counts the timer's timeouts, which checks that the reveal takes ten ticks and that Unload adds
 * four more before the form hides. The logo variant decides which publisher lines are shown.
 */
#include <QLabel>
#include <QSignalSpy>
#include <QTimer>

#include "app/screen_conventions.h"
#include "calyxen_version.h"
#include "screen_support.h"
#include "screens/frmAbout.h"

namespace calyxen {
namespace {

using testing::Child;
using testing::ScreenTest;

struct AboutTest : ScreenTest {
  AboutTest() {
    // One-millisecond ticks keep both animations short enough for qWaitFor. The tests count ticks,
    // so the interval only affects how long they run.
    state.RevealTickMs = 1;
    state.ClosingTickMs = 1;
  }
};

TEST_F(AboutTest, SplashRevealsTheLogoInTenTicksAndClosesAfterFourMore) {
  // A lower-case 'b' selects the second set of publisher lines, whose web line is expected in
  // SSPanel4.
  state.Location.LogoVariant = 'b';
  frmAbout splash(state);
  // Splash is set before show(), since the title and the hidden OK and menu-choice widgets are
  // checked right after showing.
  splash.Splash = true;
  auto* timer = Child<QTimer>(&splash, "Timer1");
  // The spy is attached before show(), so the first timeout is counted too.
  QSignalSpy ticks(timer, &QTimer::timeout);
  splash.show();
  EXPECT_EQ(splash.windowTitle(), "Initializing...");
  EXPECT_FALSE(Child<QWidget>(&splash, "cmdOK")->isVisible());
  EXPECT_FALSE(Child<QWidget>(&splash, "sspMenuChoice")->isVisible());
  EXPECT_EQ(Child<QLabel>(&splash, "pnlTitle")->text().toStdString(), "Calyxen v" + std::string(kVersion));
  EXPECT_EQ(Child<QLabel>(&splash, "SSPanel4")->text().toStdString(), PublisherLinesFor('b').web);

  ASSERT_TRUE(QTest::qWaitFor([&] { return splash.FadeDone(); }));
  EXPECT_EQ(ticks.count(), 10);
  EXPECT_EQ(splash.BarHeights()[0], 60);
  for (int i = 0; i < 6; ++i)
    EXPECT_FALSE(Child<QWidget>(&splash, QString("Picture2_%1").arg(i).toLatin1())->isVisible());
  EXPECT_TRUE(Child<QWidget>(&splash, "imgLogo")->isVisible());
  EXPECT_FALSE(timer->isActive());

  // Unload keeps the same timer running at the closing interval for four more ticks, so the count
  // goes from 10 to 14 before the form is hidden.
  splash.Unload();
  EXPECT_EQ(ticks.count(), 14);
  EXPECT_EQ(timer->interval(), state.ClosingTickMs);
  EXPECT_FALSE(splash.isVisible());
}

TEST_F(AboutTest, AboutBoxHasItsOkChoiceAndTheOtherPublisherLines) {
  state.Location.LogoVariant = 'B';  // only a lower-case b selects the second picture
  frmAbout about(state);
  about.Splash = false;
  // The checks run once exec() has opened the form. OK is pressed only after FadeDone, so the
  // reveal finishes before the dialog closes.
  testing::WhenModal("frmAbout", [&](QWidget* form) {
    EXPECT_EQ(form->windowTitle(), "About Calyxen");
    EXPECT_EQ(Child<QLabel>(form, "SSPanel1")->text().toStdString(), PublisherLinesFor('a').name);
    EXPECT_EQ(Child<QLabel>(form, "SSPanel5")->text().toStdString(), PublisherLinesFor('a').mail);
    EXPECT_NE(PublisherLinesFor('a').mail, std::string(PublisherLinesFor('b').mail));
    auto* panel = Child<MenuChoice>(form, "sspMenuChoice");
    EXPECT_EQ(panel->PanelColor(), kSelectedColor);
    // The reveal runs in the about box too; OK once it has finished.
    testing::WhenTrue([&] { return about.FadeDone(); },
                      [form] {
                        QWidget* ok = Child<QWidget>(form, "cmdOK");
                        ok->setFocus();
                        QTest::keyClick(ok, Qt::Key_Return);
                      });
  });
  about.exec();
  EXPECT_FALSE(about.isVisible());
  EXPECT_TRUE(about.FadeDone());
}

}  // namespace
}  // namespace calyxen
