// The scroll box: the content moves as a whole, the wheel scrolls it (only while there is
// something to scroll), a control taking the focus comes into view, the background is the form's.
#include <gtest/gtest.h>

#include <QApplication>
#include <vector>

#include "Forms.h"
#include "Input.h"
#include "ScrollBox.h"
#include "StdCtrls.h"
#include "Toolkit.h"

namespace {

// A form 300 x 200 (plain frame) filled by a box whose content is 600 high, with a button near
// the top, one in the middle and one at the bottom.
struct TBoxForm {
  TForm form{nullptr};
  TScrollBox* box = nullptr;
  std::vector<TButton*> buttons;
  int scrolls = 0;

  TBoxForm() {
    form.SetWindowStyle(form.WindowStyle() & ~unsigned(WS_CAPTION));
    form.SetBounds(50, 50, 300, 200);
    box = new TScrollBox(&form);
    box->SetParent(&form);
    box->SetAlign(alClient);
    box->SetContentHeight(600);
    box->OnScroll = [this](TComponent*) { ++scrolls; };
    for (int top : {10, 280, 560}) {
      auto* b = new TButton(&form);
      b->SetParent(box->Content());
      b->SetBounds(10, top, 80, 25);
      b->SetTabStop(true);
      buttons.push_back(b);
    }
    form.Show();
    ActivateForm(&form);
    QApplication::processEvents();
  }
  // Where a button shows in the form's client.
  int ShownTop(TControl* c) { return c->ClientToScreen(TPoint{0, 0}).Y - form.ClientToScreen(TPoint{0, 0}).Y; }
};

}  // namespace

TEST(ScrollBox, TheWheelMovesTheContentAsAWholeWithinItsRange) {
  TBoxForm f;
  ASSERT_EQ(f.box->Height(), 200);
  EXPECT_EQ(f.box->MaxScroll(), 400);
  SimulateWheel(f.box->Content(), TPoint{150, 100}, -120);  // towards the user: down the content
  EXPECT_EQ(f.box->ScrollPos(), f.box->WheelStep);
  EXPECT_EQ(f.buttons[1]->Top(), 280) << "the controls keep their bounds";
  EXPECT_EQ(f.ShownTop(f.buttons[1]), 280 - f.box->WheelStep);
  // Over a button (which passes the wheel on) as well; never past the end.
  for (int i = 0; i < 20; ++i) SimulateWheel(f.buttons[0], TPoint{5, 5}, -120);
  EXPECT_EQ(f.box->ScrollPos(), 400);
  EXPECT_EQ(f.ShownTop(f.buttons[2]), 160);
  SimulateWheel(f.box->Content(), TPoint{150, 500}, 3 * 120);
  EXPECT_EQ(f.box->ScrollPos(), 400 - 3 * f.box->WheelStep);
  EXPECT_GT(f.scrolls, 0);

  // A taller box holds all of it: nothing to scroll, the position goes back to 0.
  f.form.SetBounds(50, 50, 300, 700);
  EXPECT_EQ(f.box->MaxScroll(), 0);
  EXPECT_EQ(f.box->ScrollPos(), 0);
  SimulateWheel(f.box->Content(), TPoint{150, 100}, -120);
  EXPECT_EQ(f.box->ScrollPos(), 0);
}

TEST(ScrollBox, AControlTakingTheFocusComesIntoView) {
  TBoxForm f;
  f.buttons[0]->SetFocus();
  EXPECT_EQ(f.box->ScrollPos(), 0);
  // Tab to the middle button: its bottom edge comes to the box's bottom.
  SimulateKey(VK_TAB);
  ASSERT_TRUE(f.buttons[1]->Focused());
  EXPECT_EQ(f.box->ScrollPos(), 280 + 25 - 200);
  SimulateKey(VK_TAB);
  ASSERT_TRUE(f.buttons[2]->Focused());
  EXPECT_EQ(f.box->ScrollPos(), 560 + 25 - 200);
  // Back to the first: its top edge comes to the box's top.
  SimulateKey(VK_TAB);
  ASSERT_TRUE(f.buttons[0]->Focused());
  EXPECT_EQ(f.box->ScrollPos(), 10);
  f.box->ScrollInView(f.buttons[2]);
  EXPECT_EQ(f.box->ScrollPos(), 560 + 25 - 200);
  f.box->ScrollInView(f.buttons[2]);
  EXPECT_EQ(f.box->ScrollPos(), 560 + 25 - 200) << "in view already: it stays";
}

TEST(ScrollBox, TheFormsBackgroundShowsBehindTheContent) {
  TBoxForm f;
  f.form.SetColor(clRed);
  f.box->ScrollTo(100);
  const QImage shown = f.form.GrabWindow();
  EXPECT_EQ(QColor(shown.pixel(200, 150)), QColor(Qt::red));
  f.box->ParentBackground = false;
  f.box->Content()->SetColor(clLime);
  const QImage own = f.form.GrabWindow();
  EXPECT_EQ(QColor(own.pixel(200, 150)), QColor(Qt::green));
}
