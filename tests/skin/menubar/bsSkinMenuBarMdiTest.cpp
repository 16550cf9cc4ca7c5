// The main menu bar on an MDI main form: the buttons of a maximized child (placed at the ends of
// the bar, enabled by the child's border icons, acting on the child), and the active child's
// menu merged into the bar by group.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <string>
#include <vector>

#include "Forms.h"
#include "Input.h"
#include "Mdi.h"
#include "Menus.h"
#include "SkinTestSupport.h"
#include "StdCtrls.h"
#include "SysInfo.h"
#include "TestSupport.h"
#include "Timers.h"
#include "bsSkinData.h"
#include "bsSkinForm.h"
#include "bsSkinMenu.h"
#include "bsSkinMenuBar.h"

namespace {

// A skinned MDI main form with a bar (File, Window, Help in groups 0, 5, 9) and its children.
struct TMdiBarProgram {
  TForm* previousMain = Application()->MainForm();
  TForm main{nullptr};
  TbsSkinForm* sf = nullptr;
  TbsSkinData* data = nullptr;
  TMainMenu* menu = nullptr;
  TbsSkinMainMenuBar* bar = nullptr;

  explicit TMdiBarProgram(bool skinned) {
    Application()->SetMainForm(&main);
    main.SetBounds(100, 100, 640, 480);
    main.SetFormStyle(fsMDIForm);
    sf = new TbsSkinForm(&main);
    if (skinned) {
      data = DressWithProductSkin(sf, &main);
    }
    menu = new TMainMenu(&main);
    Top(menu, "&File", 0);
    Top(menu, "&Window", 5);
    Top(menu, "&Help", 9);
    bar = new TbsSkinMainMenuBar(&main);
    bar->SetParent(&main);
    bar->SetSkinData(data);
    bar->SetSkinForm(sf);
    bar->SetMainMenu(menu);
    main.Show();
    QApplication::processEvents();
  }
  ~TMdiBarProgram() {
    sf->SkinMenu()->CloseFrom(0);
    while (main.MDIChildCount() > 0) delete main.MDIChildren(0);
    Application()->SetMainForm(previousMain);
  }
  TMenuItem* Top(TMenu* m, const std::string& caption, int group) {
    auto* item = new TMenuItem(m->Owner());
    item->Caption = caption;
    item->GroupIndex = group;
    auto* sub = new TMenuItem(m->Owner());
    sub->Caption = "Inside " + caption;
    item->Add(sub);
    m->Items()->Add(item);
    return item;
  }
  TbsSkinForm* Child(const std::string& name) { return NewSkinnedMdiChild(&main, name, Bounds(10, 10, 200, 150), data); }
  std::vector<std::string> Captions() const {
    std::vector<std::string> out;
    for (int i = 0; i < bar->ObjectCount(); ++i)
      if (auto* item = bar->Item(i)) out.push_back(item->SourceItem()->Caption);
    return out;
  }
  void Click(TbsMenuBarObject* obj) {
    const TPoint p = Point((obj->Bounds.Left + obj->Bounds.Right) / 2, (obj->Bounds.Top + obj->Bounds.Bottom) / 2);
    SimulateMouse(bar, WM_MOUSEMOVE, p);
    SimulateMouse(bar, WM_LBUTTONDOWN, p);
    SimulateMouse(bar, WM_LBUTTONUP, p);
  }
};

TEST(MainMenuBarMdi, MaximizedChildButtonsComeIntoTheBarAndAct) {
  for (bool skinned : {true, false}) {
    SCOPED_TRACE(skinned ? "skinned" : "plain");
    TMdiBarProgram p(skinned);
    TbsSkinForm* a = p.Child("A");
    EXPECT_EQ(p.bar->ButtonCount(), 0);
    const int firstItemLeft = p.bar->Object(0)->Bounds.Left;
    a->SetSkinWindowState(wsMaximized);
    EXPECT_TRUE(a->Maximized);
    ASSERT_EQ(p.bar->ButtonCount(), 4);
    // List order: system menu, close, restore, minimize; system menu at the left end, the
    // others from the right end leftwards.
    const int commands[] = {3, 0, 1, 2};
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(static_cast<TbsSkinMainMenuBarButton*>(p.bar->Object(i))->ButtonCommand(), commands[i]);
    p.bar->Layout();
    const TRect sys = p.bar->Object(0)->Bounds, close = p.bar->Object(1)->Bounds;
    const TRect restore = p.bar->Object(2)->Bounds, minimize = p.bar->Object(3)->Bounds;
    EXPECT_EQ(sys.Left, firstItemLeft);
    EXPECT_EQ(p.bar->Object(4)->Bounds.Left, sys.Right + bsMenuBarMetrics::kButtonGap);  // the items follow it
    EXPECT_GT(close.Left, restore.Left);
    EXPECT_GT(restore.Left, minimize.Left);
    EXPECT_EQ(p.bar->ItemArea().Right, minimize.Left - bsMenuBarMetrics::kButtonGap);
    // The child fills the MDI client and has no frame: all of it is client.
    EXPECT_EQ(a->Form()->BoundsRect(), Rect(0, 0, p.main.ClientHandle()->ClientWidth(),
                                            p.main.ClientHandle()->ClientHeight()));
    EXPECT_EQ(a->Form()->ClientWidth(), a->Form()->Width());
    EXPECT_EQ(a->Form()->ClientHeight(), a->Form()->Height());
    // Restore brings the child back and the buttons go.
    p.Click(p.bar->Object(2));
    EXPECT_FALSE(a->Maximized);
    EXPECT_EQ(a->Form()->WindowState(), wsNormal);
    EXPECT_EQ(p.bar->ButtonCount(), 0);
    EXPECT_EQ(p.bar->Object(0)->Bounds.Left, firstItemLeft);
  }
}

TEST(MainMenuBarMdi, ButtonsFollowTheChildsBorderIconsAndMinimizeAndSystemMenuWork) {
  TMdiBarProgram p(false);
  TbsSkinForm* a = p.Child("A");
  a->SetBorderIcons(biSystemMenu | biMaximize);
  a->SetSkinWindowState(wsMaximized);
  ASSERT_EQ(p.bar->ButtonCount(), 4);
  EXPECT_FALSE(p.bar->Button(2)->Enabled);  // minimize
  EXPECT_TRUE(p.bar->Button(0)->Enabled);
  TBitmap disabledLook;
  p.bar->ComposeLook(disabledLook);
  // The system-menu button opens the child's system menu under itself and stays down.
  p.Click(p.bar->Button(3));
  ASSERT_TRUE(p.sf->SkinMenu()->IsOpen());
  EXPECT_EQ(p.sf->SkinMenu()->Window(0)->Row(0)->SourceItem()->Parent(), a->SystemMenuItems());
  EXPECT_TRUE(p.bar->Button(3)->Pressed);
  p.sf->SkinMenu()->CloseAll();
  QApplication::processEvents();
  EXPECT_FALSE(p.bar->Button(3)->Pressed);
  EXPECT_FALSE(p.sf->MenuOpen());
  // With the minimize icon back, the button is enabled (its glyph no longer in the shadow
  // colour) and minimizes the child; the buttons go.
  a->SetBorderIcons(biSystemMenu | biMinimize | biMaximize);
  p.bar->ChildMaximized();
  EXPECT_TRUE(p.bar->Button(2)->Enabled);
  TBitmap enabledLook;
  p.bar->ComposeLook(enabledLook);
  const TRect m = p.bar->Button(2)->Bounds;
  int differing = 0;
  for (int y = m.Top; y < m.Bottom; ++y)
    for (int x = m.Left; x < m.Right; ++x)
      differing += disabledLook.Canvas()->Pixel(x, y) != enabledLook.Canvas()->Pixel(x, y);
  EXPECT_GT(differing, 0);
  p.Click(p.bar->Button(2));
  EXPECT_TRUE(a->Minimized);
  EXPECT_EQ(p.bar->ButtonCount(), 0);
}

TEST(MainMenuBarMdi, AltAndAcceleratorOpensTheDropDownWhileAChildHasTheKeyboard) {
  TMdiBarProgram p(true);
  TbsSkinForm* a = p.Child("A");
  auto* edit = new TMemo(a->Form());
  edit->SetParent(a->Form());
  edit->SetFocus();
  QApplication::processEvents();
  ASSERT_EQ(GetFocusControl(), edit);
  SimulateKey('W', ssAlt);
  ASSERT_TRUE(p.sf->SkinMenu()->IsOpen());
  EXPECT_EQ(p.sf->SkinMenu()->Window(0)->Row(0)->SourceItem()->Caption, "Inside &Window");
}

TEST(MainMenuBarMdi, ActiveChildMenuMergesByGroup) {
  TMdiBarProgram p(true);
  TbsSkinForm* a = p.Child("A");
  EXPECT_FALSE(p.bar->ChildMenuMerged());
  EXPECT_EQ(p.Captions(), (std::vector<std::string>{"&File", "&Window", "&Help"}));
  // A child with a menu: its File (group 0) replaces the main File, its Edit (1) goes after it.
  TForm* bf = new TForm(&p.main);
  bf->SetBounds(30, 30, 200, 150);
  bf->SetFormStyle(fsMDIChild);
  new TbsSkinForm(bf);
  auto* childMenu = new TMainMenu(bf);
  p.Top(childMenu, "&Edit", 1);
  p.Top(childMenu, "Child &File", 0);
  bf->Show();
  QApplication::processEvents();
  EXPECT_EQ(p.main.ActiveMDIChild(), bf);
  EXPECT_TRUE(p.bar->ChildMenuMerged());
  EXPECT_FALSE(p.bar->ScrollMenu);
  EXPECT_EQ(p.Captions(), (std::vector<std::string>{"Child &File", "&Edit", "&Window", "&Help"}));
  // Back to a child without a menu: the main menu alone.
  p.main.ClientHandle()->Perform(WM_MDIACTIVATE, reinterpret_cast<WPARAM>(a->Form()), 0);
  QApplication::processEvents();
  EXPECT_EQ(p.main.ActiveMDIChild(), a->Form());
  EXPECT_FALSE(p.bar->ChildMenuMerged());
  EXPECT_EQ(p.Captions(), (std::vector<std::string>{"&File", "&Window", "&Help"}));
}

TEST(MainMenuBarMdi, SkinnedButtonMorphsToItsHotLookOnTheMorphTimer) {
  TTestClock clock;
  TMdiBarProgram p(true);
  auto* d = p.bar->BarDescription();
  ASSERT_NE(d, nullptr);
  auto* skin = dynamic_cast<TbsDataSkinMainMenuBarButton*>(
      p.data->SkinObjects[std::size_t(p.data->GetIndexByName(d->CloseButton))].get());
  ASSERT_NE(skin, nullptr);
  skin->Morphing = true;
  p.data->EnableSkinEffects = true;
  TbsSkinForm* a = p.Child("A");
  a->SetSkinWindowState(wsMaximized);
  TbsSkinMainMenuBarButton* close = p.bar->Button(0);
  ASSERT_NE(close, nullptr);
  ASSERT_TRUE(close->CanMorph());
  p.bar->Layout();
  const TRect b = close->Bounds;
  ASSERT_EQ(b.Width(), skin->SkinRect.Width());
  TBitmap* picture = p.data->ActivePicture(skin->ActivePictureIndex);
  // The pixel of the button whose red differs most between its normal and hot pictures.
  int bx = 0, by = 0, best = -1;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      const int n = int(picture->Canvas()->Pixel(skin->SkinRect.Left + x, skin->SkinRect.Top + y) & 0xFF);
      const int h = int(picture->Canvas()->Pixel(skin->ActiveSkinRect.Left + x, skin->ActiveSkinRect.Top + y) & 0xFF);
      if (std::abs(n - h) > best) best = std::abs(n - h), bx = x, by = y;
    }
  ASSERT_GT(best, 10);
  const int normal = int(picture->Canvas()->Pixel(skin->SkinRect.Left + bx, skin->SkinRect.Top + by) & 0xFF);
  const int hot = int(picture->Canvas()->Pixel(skin->ActiveSkinRect.Left + bx, skin->ActiveSkinRect.Top + by) & 0xFF);
  auto red = [&] {
    TBitmap look;
    p.bar->ComposeLook(look);
    return int(look.Canvas()->Pixel(b.Left + bx, b.Top + by) & 0xFF);
  };
  const TPoint c = Point((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
  SetCursorPos(p.bar->ClientToScreen(c));
  SimulateMouse(p.bar, WM_MOUSEMOVE, c);
  ASSERT_TRUE(close->Hot);
  EXPECT_EQ(red(), normal);
  clock.Advance(60);  // three steps
  EXPECT_NEAR(red(), normal + (hot - normal) * 0.6, 1.5);
  clock.Advance(60);
  EXPECT_EQ(red(), hot);
}

}  // namespace
