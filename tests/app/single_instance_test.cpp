/*
 * Checks that one copy of the program per program folder becomes primary, using lock and socket
 * paths placed in the given runtime folder. A second copy for the same folder is refused and
 * instead asks the primary to restore its window through restoreRequested. A copy whose owner was
 * destroyed leaves its lock free for the next one, and different folders never collide.
 */
#include <QMainWindow>
#include <QSignalSpy>

#include "app/single_instance.h"
#include "gui_support.h"

namespace calyxen {
namespace {

TEST(SingleInstance, SecondCopyIsRefusedAndRestoresTheFirst) {
  testing::TempDir runtime;
  SingleInstance first("/srv/calyxen", QString::fromStdString(runtime.path()));
  ASSERT_TRUE(first.BecomePrimary());

  QMainWindow menu;  // the program's window
  QObject::connect(&first, &SingleInstance::restoreRequested, &menu, [] { RestoreProgramWindow(); });
  menu.showMinimized();
  // Minimizing is asynchronous, so the test waits until the window really reports it; the final
  // checks then prove the restore undid it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return menu.isMinimized(); }));

  // The trailing slash must still name the same program folder, so this copy is expected to lose.
  SingleInstance second("/srv/calyxen/", QString::fromStdString(runtime.path()));
  EXPECT_FALSE(second.BecomePrimary());
  // The spy is attached before NotifyPrimary so a signal delivered during that call is not missed.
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
    // Destroying this object at the end of the block must release its claim.
    SingleInstance ended("/srv/calyxen", QString::fromStdString(runtime.path()));
    ASSERT_TRUE(ended.BecomePrimary());
  }
  SingleInstance next("/srv/calyxen", QString::fromStdString(runtime.path()));
  EXPECT_TRUE(next.BecomePrimary());
}

TEST(SingleInstance, CopiesForOtherProgramFoldersRunSideBySide) {
  testing::TempDir runtime;
  SingleInstance office(QString::fromStdString(runtime / "a"), QString::fromStdString(runtime.path()));
  SingleInstance training(QString::fromStdString(runtime / "b"), QString::fromStdString(runtime.path()));
  EXPECT_TRUE(office.BecomePrimary());
  EXPECT_TRUE(training.BecomePrimary());
  EXPECT_NE(office.LockPath(), training.LockPath());
  EXPECT_NE(office.SocketPath(), training.SocketPath());
}

}  // namespace
}  // namespace calyxen
