// The skinned memo on a shown form: its plain and skinned frames and fonts, the external scroll
// bar kept in step with the text both ways (lines added, the wheel, the bar moved), and its own
// read-only rule through the platform's keys and editing requests.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Clipboard.h"
#include "Forms.h"
#include "Graphics.h"
#include "Input.h"
#include "Menus.h"
#include "bsSkinPopupMenu.h"
#include "SkinTestSupport.h"
#include "Toolkit.h"
#include "bsSkinData.h"
#include "bsSkinMemo.h"
#include "bsUtils.h"

namespace {

constexpr int kControlsPicture = 3;
const TRect kMemoSkinRect = Rect(115, 154, 182, 218);  // the product skin's "memo"

TColor PixelOf(const QImage& img, int x, int y) {
  const QRgb p = img.pixel(x, y);
  return RGB(qRed(p), qGreen(p), qBlue(p));
}

int LineHeight(const TFont& font) {
  TBitmap b;
  b.Canvas()->Font = font;
  return b.Canvas()->TextHeight("Wq");
}

struct TShownMemo {
  TForm form{nullptr};
  TbsSkinMemo* memo;
  TbsSkinScrollBar* bar;
  explicit TShownMemo(int visibleLines = 10) {
    form.SetBounds(40, 40, 400, 400);
    memo = new TbsSkinMemo(&form);
    memo->SetParent(&form);
    // The frame (2 on each side) and one pixel the edit keeps below its last whole line.
    memo->SetBounds(10, 10, 250, visibleLines * LineHeight(memo->Font()) + 4 + 1);
    bar = new TbsSkinScrollBar(&form);
    bar->SetParent(&form);
    bar->SetKind(sbVertical);
    bar->SetBounds(262, 10, 19, 200);
    memo->SetVScrollBar(bar);
    form.Show();
    ActivateForm(&form);
    Application()->ProcessMessages();
  }
  void Lines(int n) {
    for (int i = 0; i < n; ++i) memo->AddLine("line " + std::to_string(i));
    Application()->ProcessMessages();
  }
  QImage Screen() {
    Application()->ProcessMessages();
    return memo->Widget()->grab().toImage();
  }
};

TEST(SkinMemo, WithoutASkinItShowsThePlainFrameAndItsDefaultFont) {
  TShownMemo s;
  EXPECT_EQ(s.memo->TextArea(), Rect(2, 2, s.memo->Width() - 2, s.memo->Height() - 2));
  EXPECT_EQ(s.memo->Font().Name, "Arial");
  EXPECT_EQ(s.memo->Font().Height, 14);
  const QImage img = s.Screen();
  EXPECT_EQ(PixelOf(img, 0, 0), ColorToRGB(clBtnShadow));
  EXPECT_EQ(PixelOf(img, s.memo->Width() - 1, 30), ColorToRGB(clBtnShadow));
  EXPECT_EQ(PixelOf(img, 1, 1), ColorToRGB(clBtnFace));
  EXPECT_EQ(PixelOf(img, 1, s.memo->Height() - 2), ColorToRGB(clBtnFace));
}

TEST(SkinMemo, TheSkinGivesFrameFontAndColours) {
  auto data = ProductSkinData();
  TShownMemo s;
  s.memo->SetSkinData(data.get());
  EXPECT_NE(s.memo->SkinIndex(), -1);
  // clientrect=3,3,64,61 of a 67 x 64 rectangle: 3 on every side.
  EXPECT_EQ(s.memo->TextArea(), Rect(3, 3, s.memo->Width() - 3, s.memo->Height() - 3));
  EXPECT_EQ(s.memo->Font().Height, 12);
  EXPECT_TRUE(s.memo->Font().Style & fsBold);
  const QImage img = s.Screen();
  TBitmap* pic = data->ActivePicture(kControlsPicture);
  EXPECT_EQ(PixelOf(img, 0, 0), pic->Pixel(kMemoSkinRect.Left, kMemoSkinRect.Top));
  EXPECT_EQ(PixelOf(img, s.memo->Width() - 1, s.memo->Height() - 1),
            pic->Pixel(kMemoSkinRect.Right - 1, kMemoSkinRect.Bottom - 1));
  // Back to no skin: the plain frame again.
  s.memo->SetSkinData(nullptr);
  EXPECT_EQ(s.memo->TextArea(), Rect(2, 2, s.memo->Width() - 2, s.memo->Height() - 2));
  EXPECT_EQ(s.memo->Font().Height, 14);
}

TEST(SkinMemo, TheScrollBarFollowsTheTextAndTheTextFollowsTheBar) {
  TShownMemo s;
  s.Lines(5);
  EXPECT_EQ(s.bar->Max(), 0);
  EXPECT_FALSE(s.bar->Enabled());
  s.Lines(25);  // 30 lines, about 10 visible
  EXPECT_TRUE(s.bar->Enabled());
  EXPECT_EQ(s.bar->Min(), 0);
  EXPECT_EQ(s.bar->Max(), 30);
  const int visible = s.memo->VisibleLineCount();
  EXPECT_GE(visible, 9);
  EXPECT_EQ(s.bar->PageSize(), visible + 1);
  EXPECT_EQ(s.bar->Position(), s.memo->FirstVisibleLine());
  // The bar scrolls the memo.
  s.memo->Perform(WM_VSCROLL, SB_TOP, 0);
  Application()->ProcessMessages();
  EXPECT_EQ(s.bar->Position(), 0);
  s.bar->SetPosition(7);
  Application()->ProcessMessages();
  EXPECT_EQ(s.memo->FirstVisibleLine(), 7);
  // The wheel scrolls the memo one line per turn, and the bar follows.
  SimulateWheel(s.memo, Point(50, 20), -120);
  Application()->ProcessMessages();
  EXPECT_EQ(s.memo->FirstVisibleLine(), 8);
  EXPECT_EQ(s.bar->Position(), 8);
  SimulateWheel(s.memo, Point(50, 20), 120);
  SimulateWheel(s.memo, Point(50, 20), 120);
  Application()->ProcessMessages();
  EXPECT_EQ(s.bar->Position(), 6);
  // Dragging the bar's thumb scrolls it too.
  const TRect thumb = s.bar->Layout().thumb;
  const TPoint grip = Point((thumb.Left + thumb.Right) / 2, (thumb.Top + thumb.Bottom) / 2);
  SimulateMouse(s.bar, WM_LBUTTONDOWN, grip);
  SimulateMouse(s.bar, WM_MOUSEMOVE, Point(grip.X, grip.Y + 400));
  SimulateMouse(s.bar, WM_LBUTTONUP, Point(grip.X, grip.Y + 400));
  Application()->ProcessMessages();
  // The last position shows the last line: the bar and the edit agree on it.
  EXPECT_EQ(s.bar->Position(), 30 - visible);
  EXPECT_EQ(s.memo->FirstVisibleLine(), 30 - visible);
  // A line added at the end while the view shows the end: the bar's range grows with it.
  s.Lines(1);
  EXPECT_EQ(s.bar->Max(), 31);
  EXPECT_EQ(s.bar->Position(), s.memo->FirstVisibleLine());
  // Disabled memo: disabled bar.
  s.memo->SetEnabled(false);
  EXPECT_FALSE(s.bar->Enabled());
  EXPECT_EQ(s.memo->Font().Color, clGrayText);
}

TEST(SkinMemo, ReadOnlyKeepsTheTextButCopies) {
  TShownMemo s;
  s.memo->SetText("abc");
  s.memo->SetReadOnly(true);
  s.memo->SetFocus();
  Application()->ProcessMessages();
  ASSERT_TRUE(s.memo->Focused());
  s.memo->SetSelection(1, 1);
  SimulateTyping("xy");
  SimulateKey(VK_BACK);
  SimulateKey(VK_DELETE);
  Clipboard()->SetAsText("pasted");
  SimulateKey('V', ssCtrl);
  s.memo->Perform(WM_PASTE);
  s.memo->Perform(WM_CUT);
  s.memo->Perform(WM_CLEAR);
  Application()->ProcessMessages();
  EXPECT_EQ(s.memo->Text(), "abc");
  EXPECT_FALSE(s.memo->CanUndo());
  SimulateKey('C', ssCtrl);
  Application()->ProcessMessages();
  EXPECT_EQ(Clipboard()->AsText(), "b");
  // Editable again: typing replaces the selection.
  s.memo->SetReadOnly(false);
  SimulateTyping("z");
  Application()->ProcessMessages();
  EXPECT_EQ(s.memo->Text(), "azc");
}

// The items of the memo's edit menu: caption and enabled state, dividers left out.
std::vector<std::pair<std::string, bool>> MenuState(TbsSkinMemo* memo) {
  std::vector<std::pair<std::string, bool>> r;
  TMenuItem* root = memo->EditMenu()->Items();
  for (int i = 0; i < root->Count(); ++i)
    if (!root->Items(i)->IsLine()) r.emplace_back(root->Items(i)->Caption, root->Items(i)->Enabled);
  return r;
}

TMenuItem* MenuItem(TbsSkinMemo* memo, const std::string& caption) {
  TMenuItem* root = memo->EditMenu()->Items();
  for (int i = 0; i < root->Count(); ++i)
    if (root->Items(i)->Caption == caption) return root->Items(i);
  return nullptr;
}

using State = std::vector<std::pair<std::string, bool>>;

TEST(SkinMemo, TheEditMenuFollowsSelectionClipboardAndReadOnlyAndEachItemDoesItsJob) {
  TShownMemo s;
  s.memo->SetText("hello world");
  Clipboard()->Clear();
  s.memo->Perform(WM_CONTEXTMENU, 0, -1);  // from the keyboard
  ASSERT_NE(s.memo->EditMenu(), nullptr);
  ASSERT_EQ(s.memo->EditMenu()->Items()->Count(), 8);  // six items, two dividers
  EXPECT_EQ(MenuState(s.memo), (State{{"Undo", false}, {"Cut", false}, {"Copy", false}, {"Paste", false},
                                      {"Delete", false}, {"Select All", true}}));
  s.memo->SetSelection(0, 5);
  s.memo->Perform(WM_CONTEXTMENU, 0, MakeLParam(100, 100));
  EXPECT_EQ(MenuState(s.memo), (State{{"Undo", false}, {"Cut", true}, {"Copy", true}, {"Paste", false},
                                      {"Delete", true}, {"Select All", true}}));
  MenuItem(s.memo, "Copy")->Click();
  EXPECT_EQ(Clipboard()->AsText(), "hello");
  s.memo->Perform(WM_CONTEXTMENU, 0, -1);
  EXPECT_EQ(MenuState(s.memo)[3], (std::pair<std::string, bool>{"Paste", true}));
  MenuItem(s.memo, "Cut")->Click();
  EXPECT_EQ(s.memo->Text(), " world");
  s.memo->Perform(WM_CONTEXTMENU, 0, -1);
  EXPECT_TRUE(MenuState(s.memo)[0].second);  // undo now possible
  MenuItem(s.memo, "Undo")->Click();
  EXPECT_EQ(s.memo->Text(), "hello world");
  s.memo->SetSelection(0, 6);
  s.memo->Perform(WM_CONTEXTMENU, 0, -1);
  MenuItem(s.memo, "Delete")->Click();
  EXPECT_EQ(s.memo->Text(), "world");
  s.memo->SetSelection(5, 0);
  s.memo->Perform(WM_CONTEXTMENU, 0, -1);
  MenuItem(s.memo, "Paste")->Click();
  EXPECT_EQ(s.memo->Text(), "worldhello");
  s.memo->Perform(WM_CONTEXTMENU, 0, -1);
  MenuItem(s.memo, "Select All")->Click();
  EXPECT_EQ(s.memo->SelText(), "worldhello");
  s.memo->Perform(WM_CONTEXTMENU, 0, -1);
  EXPECT_FALSE(MenuState(s.memo)[5].second);  // all selected already
  // Read-only: cut, paste and delete off, copy on; nothing changes through the items.
  s.memo->SetReadOnly(true);
  s.memo->Perform(WM_CONTEXTMENU, 0, -1);
  EXPECT_EQ(MenuState(s.memo), (State{{"Undo", false}, {"Cut", false}, {"Copy", true}, {"Paste", false},
                                      {"Delete", false}, {"Select All", false}}));
  MenuItem(s.memo, "Cut")->Click();
  MenuItem(s.memo, "Delete")->Click();
  EXPECT_EQ(s.memo->Text(), "worldhello");
}

TEST(SkinMemo, TheSkinsStringsNameTheItems) {
  auto data = ProductSkinData();
  TbsResourceStrData strings(nullptr);
  data->SetResourceStrData(&strings);
  TShownMemo s;
  s.memo->SetSkinData(data.get());
  s.memo->Perform(WM_CONTEXTMENU, 0, -1);
  EXPECT_EQ(s.memo->EditMenu()->Items()->Items(0)->Caption, strings.GetResStr("EDIT_UNDO"));
  EXPECT_EQ(s.memo->EditMenu()->Items()->Items(7)->Caption, strings.GetResStr("EDIT_SELECTALL"));
  data->SetResourceStrData(nullptr);
}

}  // namespace
