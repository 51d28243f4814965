#include <QSignalSpy>

#include "app/frmMainMenu.h"
#include "app/single_instance.h"
#include "gui_support.h"

namespace calyxen {
namespace {

TEST(SingleInstance, SecondCopyIsRefusedAndRestoresTheFirst) {
  testing::TempDir runtime;
  SingleInstance first(QString::fromStdString(runtime.path()));
  ASSERT_TRUE(first.BecomePrimary());

  testing::GuiWorld world;
  frmMainMenu menu(world.state);
  QObject::connect(&first, &SingleInstance::restoreRequested, &menu, &frmMainMenu::RestoreFromOtherCopy);
  menu.showMinimized();
  ASSERT_TRUE(QTest::qWaitFor([&] { return menu.isMinimized(); }));

  SingleInstance second(QString::fromStdString(runtime.path()));
  EXPECT_FALSE(second.BecomePrimary());
  QSignalSpy restored(&first, &SingleInstance::restoreRequested);
  EXPECT_TRUE(second.NotifyPrimary());
  ASSERT_TRUE(restored.wait(5000));
  EXPECT_EQ(restored.count(), 1);
  EXPECT_FALSE(menu.isMinimized());
  EXPECT_TRUE(menu.isVisible());
}

TEST(SingleInstance, LockOfACopyThatEndedIsTakenOver) {
  testing::TempDir runtime;
  {
    SingleInstance ended(QString::fromStdString(runtime.path()));
    ASSERT_TRUE(ended.BecomePrimary());
  }
  SingleInstance next(QString::fromStdString(runtime.path()));
  EXPECT_TRUE(next.BecomePrimary());
}

}  // namespace
}  // namespace calyxen
