// Monitors and window opacity through the platform.
#include <gtest/gtest.h>

#include <QWidget>

#include "Forms.h"
#include "Screens.h"

namespace {

TEST(Screens, MonitorAreasAndTheMonitorOfAWindow) {
  ASSERT_GE(MonitorCount(), 1);
  TRect all{1, 2, 3, 4}, work{1, 2, 3, 4};
  ASSERT_TRUE(PrimaryMonitorRect(false, all));
  ASSERT_TRUE(PrimaryMonitorRect(true, work));
  EXPECT_FALSE(IsRectEmpty(all));
  TRect inside;
  EXPECT_TRUE(IntersectRect(inside, all, work));
  EXPECT_EQ(inside, work);  // the work area lies within the monitor

  TForm form(nullptr);
  form.SetBounds(all.Left + 10, all.Top + 10, 100, 80);
  TRect mine{7, 7, 7, 7};
  ASSERT_TRUE(WindowMonitorRect(&form, false, mine));
  EXPECT_EQ(mine, all);
  // No window: the rect stays as it was.
  TControl windowless(nullptr);
  TRect untouched{7, 7, 9, 9};
  EXPECT_FALSE(WindowMonitorRect(&windowless, true, untouched));
  EXPECT_EQ(untouched, (TRect{7, 7, 9, 9}));
}

TEST(Screens, WindowOpacityIsClampedAndAppliesToTheTopLevelWindow) {
  TForm form(nullptr);
  TControl child(nullptr);
  struct Case {
    int alpha;
    double opacity;
  } cases[] = {{255, 1.0}, {0, 0.0}, {200, 200 / 255.0}, {300, 1.0}, {-5, 0.0}};
  for (const Case& c : cases) {
    SetWindowOpacity(&form, c.alpha);
    EXPECT_NEAR(form.Widget()->windowOpacity(), c.opacity, 0.01) << c.alpha;
  }
  SetWindowOpacity(&child, 10);  // no window: nothing happens
  SetWindowOpacity(nullptr, 10);
}

}  // namespace
