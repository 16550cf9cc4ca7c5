// The MDI tabs bar: tabs follow the skinned children being opened, activated and closed; their
// layout; a left click activates, dragging reorders, a right click opens the child's system
// menu; long captions are shortened; the product skin's tab look.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <string>
#include <vector>

#include "Forms.h"
#include "Input.h"
#include "Mdi.h"
#include "SkinTestSupport.h"
#include "TestSupport.h"
#include "bsSkinData.h"
#include "bsSkinForm.h"
#include "bsSkinMDITabs.h"
#include "bsSkinMenu.h"

namespace {

struct TTabsProgram {
  TForm* previousMain = Application()->MainForm();
  TForm main{nullptr};
  TbsSkinForm* sf = nullptr;
  TbsSkinData* data = nullptr;
  TbsSkinMDITabsBar* tabs = nullptr;

  explicit TTabsProgram(bool skinned = false) {
    Application()->SetMainForm(&main);
    main.SetBounds(100, 100, 640, 480);
    main.SetFormStyle(fsMDIForm);
    sf = new TbsSkinForm(&main);
    if (skinned) {
      data = DressWithProductSkin(sf, &main);
    }
    tabs = new TbsSkinMDITabsBar(&main);
    tabs->SetParent(&main);
    tabs->SetAlign(alTop);
    tabs->SetSkinData(data);
    tabs->SetSkinForm(sf);
    main.Show();
    QApplication::processEvents();
  }
  ~TTabsProgram() {
    sf->SkinMenu()->CloseFrom(0);
    while (main.MDIChildCount() > 0) delete main.MDIChildren(0);
    Application()->SetMainForm(previousMain);
  }
  TForm* Child(const std::string& name) {
    return NewSkinnedMdiChild(&main, name, Bounds(10, 10, 200, 150), data)->Form();
  }
  std::vector<std::string> Order() const {
    std::vector<std::string> out;
    for (int i = 0; i < tabs->TabCount(); ++i) out.push_back(tabs->Tab(i)->Child->Caption());
    return out;
  }
  std::string ActiveTab() const {
    for (int i = 0; i < tabs->TabCount(); ++i)
      if (tabs->Tab(i)->Active) return tabs->Tab(i)->Child->Caption();
    return "";
  }
  TPoint Centre(int i) const {
    const TRect b = tabs->Tab(i)->Bounds;
    return Point((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
  }
};

TEST(MDITabs, TabsFollowChildrenOpenedActivatedAndClosed) {
  TTabsProgram p;
  TForm* a = p.Child("A");
  TForm* b = p.Child("B");
  TForm* c = p.Child("C");
  EXPECT_EQ(p.Order(), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(p.ActiveTab(), "C");
  // A click on a tab activates its child.
  p.tabs->Layout();
  SimulateMouse(p.tabs, WM_LBUTTONDOWN, p.Centre(0));
  SimulateMouse(p.tabs, WM_LBUTTONUP, p.Centre(0));
  EXPECT_EQ(p.main.ActiveMDIChild(), a);
  EXPECT_EQ(p.ActiveTab(), "A");
  // Closing a child (freed) takes its tab away.
  delete b;
  QApplication::processEvents();
  EXPECT_EQ(p.Order(), (std::vector<std::string>{"A", "C"}));
  // A minimized child comes back to its normal state from its tab.
  TbsSkinForm* csf = TbsSkinForm::SkinFormOf(c);
  csf->SetSkinWindowState(wsMinimized);
  EXPECT_TRUE(csf->Minimized);
  p.tabs->Layout();
  SimulateMouse(p.tabs, WM_LBUTTONDOWN, p.Centre(1));
  SimulateMouse(p.tabs, WM_LBUTTONUP, p.Centre(1));
  EXPECT_FALSE(csf->Minimized);
  EXPECT_EQ(p.ActiveTab(), "C");
}

TEST(MDITabs, LayoutSharesTheWidthUpToTheDefaultTabWidth) {
  TTabsProgram p;
  p.tabs->SetAlign(alNone);
  p.tabs->SetBounds(0, 0, 300, 21);
  p.Child("A");
  p.Child("B");
  p.tabs->Layout();
  EXPECT_EQ(p.tabs->Tab(0)->Bounds, Rect(0, 0, 100, 21));
  EXPECT_EQ(p.tabs->Tab(1)->Bounds, Rect(100, 0, 200, 21));  // free space to the right
  for (const char* n : {"C", "D", "E"}) p.Child(n);
  p.tabs->Layout();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(p.tabs->Tab(i)->Bounds, Rect(i * 60, 0, i * 60 + 60, 21));
  p.Child("F");  // 300 / 6 = 50 each
  p.tabs->Layout();
  EXPECT_EQ(p.tabs->Tab(5)->Bounds.Right, 300);
}

TEST(MDITabs, DraggingPastTheNeighboursMiddleSwapsAndShortOfItDoesNot) {
  struct Case {
    int dx;
    std::vector<std::string> order;
  };
  // Tabs of 100: dragging A's right edge (100) past B's middle (150) needs more than 50.
  for (const Case& k : {Case{60, {"B", "A", "C"}}, Case{40, {"A", "B", "C"}}, Case{160, {"B", "C", "A"}}}) {
    SCOPED_TRACE(k.dx);
    TTabsProgram p;
    for (const char* n : {"A", "B", "C"}) p.Child(n);
    p.tabs->Layout();
    const TPoint start = p.Centre(0);
    SimulateMouse(p.tabs, WM_LBUTTONDOWN, start);
    SimulateMouse(p.tabs, WM_MOUSEMOVE, Point(start.X + k.dx, start.Y));
    EXPECT_TRUE(p.tabs->Dragging());
    SimulateMouse(p.tabs, WM_LBUTTONUP, Point(start.X + k.dx, start.Y));
    EXPECT_FALSE(p.tabs->Dragging());
    EXPECT_EQ(p.Order(), k.order);
  }
}

TEST(MDITabs, RightClickOpensTheChildsSystemMenu) {
  TTabsProgram p(true);
  TForm* a = p.Child("A");
  p.Child("B");
  p.tabs->Layout();
  SimulateMouse(p.tabs, WM_RBUTTONDOWN, p.Centre(0));
  ASSERT_TRUE(p.sf->SkinMenu()->IsOpen());
  EXPECT_EQ(p.sf->SkinMenu()->Window(0)->Row(0)->SourceItem()->Parent(),
            TbsSkinForm::SkinFormOf(a)->SystemMenuItems());
  const TPoint at = p.tabs->ClientToScreen(p.Centre(0));
  EXPECT_EQ(p.sf->SkinMenu()->Window(0)->Left(), at.X);
  SimulateMouse(p.tabs, WM_RBUTTONUP, p.Centre(0));
  p.sf->SkinMenu()->CloseAll();
}

TEST(MDITabs, LongCaptionIsShortenedAndSkinnedActiveTabUsesTheFocusColour) {
  TTabsProgram p(true);
  auto* d = p.tabs->TabDescription();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(p.tabs->Height(), d->TabRect.Height());
  TForm* a = p.Child("A");
  a->SetCaption(std::string(80, 'W'));
  TBitmap look;
  p.tabs->ComposeLook(look);
  // The text stays inside its tab: nothing of it is drawn past the tab's right edge.
  const TRect t = p.tabs->Tab(0)->Bounds;
  TBitmap empty;
  a->SetCaption("");
  p.tabs->ComposeLook(empty);
  for (int x = t.Right; x < look.Width(); ++x)
    for (int y = 0; y < look.Height(); ++y)
      ASSERT_EQ(look.Canvas()->Pixel(x, y), empty.Canvas()->Pixel(x, y)) << x << "," << y;
  // Some text is drawn inside the tab, in the focus colour of the description (the tab is active).
  a->SetCaption(std::string(80, 'W'));
  p.tabs->ComposeLook(look);
  int focusPixels = 0;
  for (int x = t.Left; x < t.Right; ++x)
    for (int y = t.Top; y < t.Bottom; ++y)
      focusPixels += look.Canvas()->Pixel(x, y) == d->FocusFontColor && empty.Canvas()->Pixel(x, y) != d->FocusFontColor;
  EXPECT_GT(focusPixels, 0);
}

TEST(MDITabs, BarAtTheBottomShowsTheTabImagesUpsideDown) {
  struct Case {
    const char* name;
    bool useSkinSize;
  };
  for (const Case& k : {Case{"skin size", true}, Case{"own height", false}}) {
    SCOPED_TRACE(k.name);
    TTabsProgram p(true);
    auto* d = p.tabs->TabDescription();
    ASSERT_NE(d, nullptr);
    if (!k.useSkinSize) {
      p.tabs->UseSkinSize = false;
      p.tabs->SetDefaultHeight(d->TabRect.Height());
    }
    p.Child("A");
    p.Child("B");  // A normal, B active
    TBitmap top;
    p.tabs->ComposeLook(top);
    p.tabs->SetAlign(alBottom);
    TBitmap bottom;
    p.tabs->ComposeLook(bottom);
    const int h = p.tabs->Height();
    for (int i = 0; i < 2; ++i) {
      // The tab's left edge (no text there) is the top bar's, mirrored.
      const TRect t = p.tabs->Tab(i)->Bounds;
      int asymmetric = 0;
      for (int x = t.Left; x < t.Left + d->TabLeftOffset; ++x)
        for (int y = 0; y < h; ++y) {
          ASSERT_EQ(bottom.Canvas()->Pixel(x, y), top.Canvas()->Pixel(x, h - 1 - y)) << i << ": " << x << "," << y;
          asymmetric += top.Canvas()->Pixel(x, y) != top.Canvas()->Pixel(x, h - 1 - y);
        }
      EXPECT_GT(asymmetric, 0) << "the skin's tab looks the same upside down";
    }
  }
}

bool Near(TColor a, TColor b) {
  for (int shift : {0, 8, 16})
    if (std::abs(int((unsigned(a) >> shift) & 0xFF) - int((unsigned(b) >> shift) & 0xFF)) > 8) return false;
  return true;
}

TEST(MDITabs, ButtonKindDrawsTabsFromTheResizeButtonByState) {
  TTabsProgram p(true);
  const int bi = p.data->GetControlIndexByName("resizebutton");
  ASSERT_GE(bi, 0);
  auto* b = dynamic_cast<TbsDataSkinButtonControl*>(p.data->SkinControls[std::size_t(bi)].get());
  ASSERT_NE(b, nullptr);
  const TColor normal = TColor(0x0000C0), hot = TColor(0x00C000), down = TColor(0xC00000);
  b->FontColor = normal;
  b->ActiveFontColor = hot;
  b->DownFontColor = down;
  for (const char* n : {"HHHH", "IIII", "LLLL"}) p.Child(n);  // upright strokes cover whole pixels
  TBitmap tabLook;
  p.tabs->ComposeLook(tabLook);
  p.tabs->SetTabKind(bstkButton);
  p.tabs->Layout();
  SimulateMouse(p.tabs, WM_MOUSEMOVE, p.Centre(0));  // A hot, B normal, C active
  TBitmap look;
  p.tabs->ComposeLook(look);
  TBitmap* picture = p.data->ActivePicture(b->PictureIndex);
  ASSERT_NE(picture, nullptr);
  const TRect hotRect = IsRectEmpty(b->ActiveSkinRect) ? b->SkinRect : b->ActiveSkinRect;
  const TRect downRect = IsRectEmpty(b->DownSkinRect) ? hotRect : b->DownSkinRect;
  struct Case {
    int tab;
    TRect source;
    TColor text;
  };
  for (const Case& k : {Case{0, hotRect, hot}, Case{1, b->SkinRect, normal}, Case{2, downRect, down}}) {
    SCOPED_TRACE(k.tab);
    const TRect t = p.tabs->Tab(k.tab)->Bounds;
    ASSERT_EQ(t.Height(), b->SkinRect.Height());
    // The corners come from the state's rectangle of the button's picture, unscaled.
    EXPECT_EQ(look.Canvas()->Pixel(t.Left, t.Top), picture->Canvas()->Pixel(k.source.Left, k.source.Top));
    EXPECT_EQ(look.Canvas()->Pixel(t.Right - 1, t.Bottom - 1),
              picture->Canvas()->Pixel(k.source.Right - 1, k.source.Bottom - 1));
    // The text (smoothed: its inner pixels within a few steps of the colour) in the state's colour.
    for (TColor c : {normal, hot, down}) {
      int n = 0;
      for (int x = t.Left; x < t.Right; ++x)
        for (int y = t.Top; y < t.Bottom; ++y) n += Near(look.Canvas()->Pixel(x, y), c);
      if (c == k.text) EXPECT_GT(n, 0) << std::hex << c;
      else EXPECT_EQ(n, 0) << std::hex << c;
    }
  }
  // A skin without the button description keeps the tab look.
  b->IDName = "notaresizebutton";
  SimulateMouse(p.tabs, WM_MOUSEMOVE, Point(p.tabs->Width() - 1, 0));  // nothing hot, as before
  p.tabs->ComposeLook(look);
  for (int x = 0; x < look.Width(); ++x)
    for (int y = 0; y < look.Height(); ++y) ASSERT_EQ(look.Canvas()->Pixel(x, y), tabLook.Canvas()->Pixel(x, y));
}

TEST(MDITabs, DropMarkerInvertsWhatIsUnderIt) {
  TTabsProgram p(true);
  for (const char* n : {"A", "B", "C"}) p.Child(n);
  p.tabs->Layout();
  const TPoint start = p.Centre(0);
  SimulateMouse(p.tabs, WM_LBUTTONDOWN, start);
  TBitmap before;
  p.tabs->ComposeLook(before);
  // A dragged past B's middle: the marker stands at B's right edge (x = 200).
  SimulateMouse(p.tabs, WM_MOUSEMOVE, Point(start.X + 60, start.Y));
  TBitmap during;
  p.tabs->ComposeLook(during);
  const int x = p.tabs->Tab(1)->Bounds.Right;
  for (int dx = -1; dx <= 1; ++dx)
    for (int y = 0; y < during.Height(); ++y)
      ASSERT_EQ(during.Canvas()->Pixel(x + dx, y), TColor(~unsigned(before.Canvas()->Pixel(x + dx, y)) & 0xFFFFFFu))
          << x + dx << "," << y;
  EXPECT_EQ(during.Canvas()->Pixel(x + 10, 1), before.Canvas()->Pixel(x + 10, 1));  // C itself untouched
  SimulateMouse(p.tabs, WM_LBUTTONUP, Point(start.X + 60, start.Y));
}

// Counts the bar's paints.
class TCountingTabsBar : public TbsSkinMDITabsBar {
 public:
  using TbsSkinMDITabsBar::TbsSkinMDITabsBar;
  void ComposeLook(TBitmap& bitmap) override {
    ++composed;
    TbsSkinMDITabsBar::ComposeLook(bitmap);
  }
  int composed = 0;
};

TEST(MDITabs, TabIsDrawnAgainWhenItsChildsCaptionChanges) {
  TTabsProgram p;
  delete p.tabs;
  auto* tabs = new TCountingTabsBar(&p.main);
  tabs->SetParent(&p.main);
  tabs->SetAlign(alTop);
  tabs->SetSkinForm(p.sf);
  p.tabs = tabs;
  TForm* a = p.Child("A");
  p.Child("B");
  QApplication::processEvents();
  const int before = tabs->composed;
  a->SetCaption("Renamed");
  QApplication::processEvents();
  EXPECT_GT(tabs->composed, before);
  EXPECT_EQ(p.Order(), (std::vector<std::string>{"Renamed", "B"}));
}

}  // namespace
