// The main menu bar on the product's skin and without a skin: item rectangles, the plain and
// skinned looks, the overflow, drop-downs by click and by the keyboard (Alt + accelerator, the
// menu key, Left and Right between drop-downs, Escape).
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <string>
#include <vector>

#include "Forms.h"
#include "Graphics.h"
#include "Input.h"
#include "Menus.h"
#include "SysInfo.h"
#include "TestSupport.h"
#include "Timers.h"
#include "bsSkinData.h"
#include "bsSkinForm.h"
#include "bsSkinMenu.h"
#include "bsSkinMenuBar.h"

namespace {

std::string ProductSkinIni() { return std::string(POINTZERO_FIXTURES) + "/../../assets/skin/SKIN.INI"; }

// A shown skinned form with a main menu (File: New, Exit; Edit: Copy; Help: About) and a bar.
struct TBarWindow {
  TForm form{nullptr};
  TbsSkinForm* sf = nullptr;
  TbsSkinData* data = nullptr;
  TMainMenu* menu = nullptr;
  TbsSkinMainMenuBar* bar = nullptr;
  TMenuItem *file = nullptr, *edit = nullptr, *help = nullptr;
  std::vector<std::string> clicked;

  explicit TBarWindow(bool skinned = true, int width = 400) {
    form.SetBounds(200, 150, width, 300);
    sf = new TbsSkinForm(&form);
    if (skinned) {
      data = new TbsSkinData(&form);
      auto* stored = new TbsCompressedStoredSkin(&form);
      stored->PackFromIniFile(ProductSkinIni());
      sf->SetSkinData(data);
      data->LoadCompressedStoredSkin(stored);
    }
    menu = new TMainMenu(&form);
    file = Add(menu->Items(), "&File");
    Add(file, "&New");
    Add(file, "E&xit");
    edit = Add(menu->Items(), "&Edit");
    Add(edit, "&Copy");
    help = Add(menu->Items(), "&Help");
    Add(help, "&About");
    bar = new TbsSkinMainMenuBar(&form);
    bar->SetParent(&form);
    bar->SetSkinData(data);
    bar->SetSkinForm(sf);
    bar->SetMainMenu(menu);
    form.Show();
    form.Widget()->activateWindow();
    QApplication::processEvents();
  }
  ~TBarWindow() {
    sf->SkinMenu()->CloseFrom(0);
    form.Hide();
  }
  TMenuItem* Add(TMenuItem* parent, const std::string& caption) {
    auto* item = new TMenuItem(&form);
    item->Caption = caption;
    item->SetName("mi" + std::to_string(reinterpret_cast<std::uintptr_t>(item)));
    item->OnClick = [this, caption](TComponent*) { clicked.push_back(caption); };
    parent->Add(item);
    return item;
  }
  TbsSkinMenu* Engine() const { return sf->SkinMenu(); }
  // The menu item listed by the open drop-down's root window (null when none is open).
  TMenuItem* OpenDropDown() const {
    if (!Engine()->IsOpen() || Engine()->WindowCount() == 0) return nullptr;
    TbsSkinPopupWindow* w = Engine()->Window(0);
    return w->ItemCount() > 0 ? w->Row(0)->SourceItem()->Parent() : nullptr;
  }
  TPoint Centre(int i) const {
    const TRect b = bar->Object(i)->Bounds;
    return Point((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
  }
};

int TextWidthOf(const TFont& font, const std::string& text) {
  TBitmap b;
  b.SetSize(1, 1);
  b.Canvas()->Font = font;
  return b.Canvas()->TextWidth(text);
}

TEST(MainMenuBarLayout, ItemRectsOnTheProductSkinAndPlain) {
  struct Case {
    bool skinned;
    int height, areaLeft, areaTop, extra;
  };
  // Product skin: the bar is as high as its skin (19), items start at itemsrect.left (2), top 0,
  // each is its text width + 6 wide and 19 high. Plain: 22 high, a 2-pixel margin, text + 12.
  for (const Case& k : {Case{true, 19, 2, 0, 6}, Case{false, 22, 2, 2, 12}}) {
    SCOPED_TRACE(k.skinned ? "skinned" : "plain");
    TBarWindow w(k.skinned);
    ASSERT_EQ(w.bar->ObjectCount(), 3);
    EXPECT_EQ(w.bar->Height(), k.height);
    w.bar->Layout();
    TFont font = w.bar->DefItemFont();
    if (k.skinned) {
      auto* d = w.data->SkinObjects[std::size_t(w.data->GetIndexByName("mainmenubaritem"))].get();
      auto* item = dynamic_cast<TbsDataSkinMainMenuItem*>(d);
      ASSERT_NE(item, nullptr);
      font = w.bar->ItemFont(item);
    }
    int x = k.areaLeft;
    const char* texts[] = {"File", "Edit", "Help"};
    for (int i = 0; i < 3; ++i) {
      const TRect b = w.bar->Object(i)->Bounds;
      EXPECT_EQ(b.Left, x) << texts[i];
      EXPECT_EQ(b.Top, k.areaTop) << texts[i];
      EXPECT_EQ(b.Width(), TextWidthOf(font, texts[i]) + k.extra) << texts[i];
      EXPECT_EQ(b.Height(), k.skinned ? 19 : k.height - 4) << texts[i];
      x = b.Right;
    }
    EXPECT_FALSE(w.bar->Overflow());
  }
}

TEST(MainMenuBarLayout, NarrowBarHidesAndDisablesWhatDoesNotFit) {
  TBarWindow w(false);
  w.bar->SetAlign(alNone);
  w.bar->SetBounds(0, 0, 2 + w.bar->Object(0)->Bounds.Width() + 20, 22);
  TBitmap look;
  w.bar->ComposeLook(look);
  EXPECT_TRUE(w.bar->Overflow());
  EXPECT_TRUE(w.bar->Item(0)->Fits);
  EXPECT_FALSE(w.bar->Item(1)->Fits);
  EXPECT_FALSE(w.bar->Item(1)->Enabled);
  // Wide again: the items come back with their own enabled state.
  w.bar->SetBounds(0, 0, 400, 22);
  w.bar->ComposeLook(look);
  EXPECT_FALSE(w.bar->Overflow());
  EXPECT_TRUE(w.bar->Item(1)->Fits);
  EXPECT_TRUE(w.bar->Item(1)->Enabled);
}

TEST(MainMenuBarLook, PlainHotAndPressedFills) {
  TBarWindow w(false);
  TBitmap look;
  w.bar->ComposeLook(look);
  const TRect b = w.bar->Object(0)->Bounds;
  EXPECT_EQ(look.Canvas()->Pixel(b.Left + 1, b.Top + 1), ColorToRGB(clBtnFace));
  SimulateMouse(w.bar, WM_MOUSEMOVE, w.Centre(0));
  EXPECT_TRUE(w.bar->Object(0)->Hot);
  w.bar->ComposeLook(look);
  EXPECT_EQ(look.Canvas()->Pixel(b.Left, b.Top), TColor(0x00800000));       // frame
  EXPECT_EQ(look.Canvas()->Pixel(b.Left + 1, b.Top + 1), TColor(0x00D2BDB6));  // hot fill
  SimulateMouse(w.bar, WM_LBUTTONDOWN, w.Centre(0));
  EXPECT_TRUE(w.bar->Object(0)->Pressed);
  w.bar->ComposeLook(look);
  EXPECT_EQ(look.Canvas()->Pixel(b.Left + 1, b.Top + 1), TColor(0x00B59385));  // pressed fill
}

TEST(MainMenuBarLook, SkinnedItemUsesItsStateImages) {
  TBarWindow w(true);
  auto* item = dynamic_cast<TbsDataSkinMainMenuItem*>(
      w.data->SkinObjects[std::size_t(w.data->GetIndexByName("mainmenubaritem"))].get());
  ASSERT_NE(item, nullptr);
  TBitmap* pic = w.data->ActivePicture(item->ActivePictureIndex);
  ASSERT_NE(pic, nullptr);
  TBitmap look;
  w.bar->ComposeLook(look);
  const TRect b = w.bar->Object(0)->Bounds;
  // The left edge of the item (inside itemleftoffset) is copied from the state's rectangle.
  EXPECT_EQ(look.Canvas()->Pixel(b.Left, b.Top + 1), pic->Canvas()->Pixel(item->SkinRect.Left, item->SkinRect.Top + 1));
  SimulateMouse(w.bar, WM_MOUSEMOVE, w.Centre(0));
  w.bar->ComposeLook(look);
  const TRect hot = IsRectEmpty(item->ActiveSkinRect) ? item->SkinRect : item->ActiveSkinRect;
  EXPECT_EQ(look.Canvas()->Pixel(b.Left, b.Top + 1), pic->Canvas()->Pixel(hot.Left, hot.Top + 1));
}

TEST(MainMenuBarMouse, ClickOpensTheDropDownAndMovingAlongTheBarMovesIt) {
  for (bool skinned : {true, false}) {
    SCOPED_TRACE(skinned ? "skinned" : "plain");
    TBarWindow w(skinned);
    SimulateMouse(w.bar, WM_MOUSEMOVE, w.Centre(0));
    SimulateMouse(w.bar, WM_LBUTTONDOWN, w.Centre(0));
    SimulateMouse(w.bar, WM_LBUTTONUP, w.Centre(0));
    EXPECT_TRUE(w.bar->MenuMode());
    EXPECT_TRUE(w.sf->MenuOpen());
    EXPECT_EQ(w.OpenDropDown(), w.file);
    // The drop-down sits under the item.
    const TPoint itemScreen = w.bar->ClientToScreen(Point(w.bar->Object(0)->Bounds.Left, w.bar->Object(0)->Bounds.Bottom));
    EXPECT_EQ(w.Engine()->Window(0)->Left(), itemScreen.X);
    EXPECT_GE(w.Engine()->Window(0)->Top(), itemScreen.Y);
    // The mouse over the next item takes the drop-down with it.
    SimulateMouse(w.bar, WM_MOUSEMOVE, w.Centre(1));
    EXPECT_FALSE(w.bar->Object(0)->Pressed);
    EXPECT_TRUE(w.bar->Object(1)->Pressed);
    EXPECT_EQ(w.OpenDropDown(), w.edit);
    // A command of the drop-down runs and ends menu mode.
    w.Engine()->HandleKey(VK_RETURN);
    QApplication::processEvents();
    EXPECT_EQ(w.clicked, std::vector<std::string>{"&Copy"});
    EXPECT_FALSE(w.Engine()->IsOpen());
    EXPECT_FALSE(w.bar->MenuMode());
    EXPECT_FALSE(w.sf->MenuOpen());
    EXPECT_FALSE(w.bar->Object(1)->Pressed);
  }
}

TEST(MainMenuBarMouse, ItemWithoutChildrenRunsItsCommand) {
  TBarWindow w(false);
  w.help->Clear();
  SimulateMouse(w.bar, WM_LBUTTONDOWN, w.Centre(2));
  SimulateMouse(w.bar, WM_LBUTTONUP, w.Centre(2));
  EXPECT_EQ(w.clicked, std::vector<std::string>{"&Help"});
  EXPECT_FALSE(w.Engine()->IsOpen());
  EXPECT_FALSE(w.sf->MenuOpen());
}

TEST(MainMenuBarKeyboard, AltAndAcceleratorOpensThatDropDown) {
  TBarWindow w(true);
  SimulateKey('E', ssAlt);
  EXPECT_EQ(w.OpenDropDown(), w.edit);
  EXPECT_TRUE(w.bar->Object(1)->Pressed);
  // Right and Left move the drop-down along the bar, wrapping at the ends.
  SimulateKey(VK_RIGHT);
  EXPECT_EQ(w.OpenDropDown(), w.help);
  SimulateKey(VK_RIGHT);
  EXPECT_EQ(w.OpenDropDown(), w.file);
  SimulateKey(VK_LEFT);
  EXPECT_EQ(w.OpenDropDown(), w.help);
  SimulateKey(VK_LEFT);
  EXPECT_EQ(w.OpenDropDown(), w.edit);
  // Escape closes the drop-down and keeps the item hot in menu mode; a second one leaves.
  SimulateKey(VK_ESCAPE);
  EXPECT_FALSE(w.Engine()->IsOpen());
  EXPECT_TRUE(w.bar->MenuMode());
  EXPECT_TRUE(w.bar->Object(1)->Hot);
  SimulateKey(VK_ESCAPE);
  EXPECT_FALSE(w.bar->MenuMode());
  EXPECT_FALSE(w.sf->MenuOpen());
  EXPECT_FALSE(w.bar->Object(1)->Hot);
  // An Alt key that no item claims is left to the form.
  SimulateKey('Q', ssAlt);
  EXPECT_FALSE(w.bar->MenuMode());
}

TEST(MainMenuBarKeyboard, MenuKeyEntersMenuModeThenArrowsAndEnter) {
  TBarWindow w(false);
  SimulateKey(VK_F10);
  EXPECT_TRUE(w.bar->MenuMode());
  EXPECT_TRUE(w.bar->Object(0)->Hot);
  EXPECT_FALSE(w.Engine()->IsOpen());
  SimulateKey(VK_RIGHT);
  EXPECT_FALSE(w.bar->Object(0)->Hot);
  EXPECT_TRUE(w.bar->Object(1)->Hot);
  SimulateKey(VK_DOWN);
  EXPECT_EQ(w.OpenDropDown(), w.edit);
  // A letter in the drop-down goes to the drop-down, not to the bar.
  SimulateKey(VK_RETURN);
  EXPECT_EQ(w.clicked, std::vector<std::string>{"&Copy"});
  EXPECT_FALSE(w.bar->MenuMode());
  // In menu mode without a drop-down, a plain letter is an accelerator.
  SimulateKey(VK_F10);
  SimulateKey('H');
  EXPECT_EQ(w.OpenDropDown(), w.help);
  SimulateKey(VK_ESCAPE);
  SimulateKey(VK_F10);  // the menu key again leaves menu mode
  EXPECT_FALSE(w.bar->MenuMode());
}

TEST(MainMenuBarKeyboard, DisabledItemIsSkippedByArrowsAndAccelerators) {
  TBarWindow w(false);
  w.edit->Enabled = false;
  w.bar->Rebuild();
  SimulateKey('E', ssAlt);
  EXPECT_FALSE(w.Engine()->IsOpen());
  SimulateKey(VK_F10);
  SimulateKey(VK_RIGHT);
  EXPECT_TRUE(w.bar->Object(2)->Hot);
  SimulateKey(VK_ESCAPE);
}

TEST(MainMenuBarLifetime, MenuAndFormGoingAwayAreForgotten) {
  TBarWindow w(false);
  delete w.menu;
  w.menu = nullptr;
  EXPECT_EQ(w.bar->MainMenu(), nullptr);
  EXPECT_EQ(w.bar->ObjectCount(), 0);
  TBitmap look;
  w.bar->ComposeLook(look);  // paints the empty bar
  EXPECT_EQ(look.Canvas()->Pixel(5, 5), ColorToRGB(clBtnFace));
}

}  // namespace
