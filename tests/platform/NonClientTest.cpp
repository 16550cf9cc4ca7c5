// Frameless forms: client area from WM_NCCALCSIZE, non-client mouse messages, the move and size
// loop of the default window procedure, the frame canvas and the window shape.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <vector>

#include "Forms.h"

namespace {

// A frameless form with a 10-pixel frame all round (20 at the top) whose hit test answers
// edges within 4 pixels of the window's border.
struct TFramedForm {
  std::vector<unsigned> messages;
  std::vector<TMessage> ncMouse;
  TForm form{nullptr};
  TPoint minTrack{60, 50};

  TFramedForm() {
    form.WindowProc = [this](TMessage& m) {
      messages.push_back(m.Msg);
      switch (m.Msg) {
        case WM_NCCALCSIZE: {
          TRect& r = reinterpret_cast<TNCCalcSizeParams*>(m.LParam)->rgrc[0];
          r.Left += 10; r.Top += 20; r.Right -= 10; r.Bottom -= 10;
          return;
        }
        case WM_NCHITTEST: {
          const int x = LoWord(m.LParam) - form.Left(), y = HiWord(m.LParam) - form.Top();
          const int w = form.Width(), h = form.Height();
          const bool l = x < 4, r = x >= w - 4, t = y < 4, b = y >= h - 4;
          m.Result = t && l ? HTTOPLEFT : t && r ? HTTOPRIGHT : b && l ? HTBOTTOMLEFT : b && r ? HTBOTTOMRIGHT
                   : l ? HTLEFT : r ? HTRIGHT : t ? HTTOP : b ? HTBOTTOM : y < 20 ? HTCAPTION : HTCLIENT;
          return;
        }
        case WM_GETMINMAXINFO:
          reinterpret_cast<TMinMaxInfo*>(m.LParam)->ptMinTrackSize = minTrack;
          break;
        case WM_NCMOUSEMOVE: case WM_NCLBUTTONDOWN: case WM_NCLBUTTONUP: case WM_NCRBUTTONDOWN:
          ncMouse.push_back(m);
          break;
        default: break;
      }
      static_cast<TControl&>(form).WndProc(m);
    };
    form.SetBounds(100, 80, 200, 150);
    form.SetWindowStyle(form.WindowStyle() & ~unsigned(WS_CAPTION));
  }

  // Mouse input on the window at a window point, as the toolkit delivers it.
  void Mouse(QEvent::Type type, TPoint windowPoint, Qt::MouseButton button = Qt::LeftButton) {
    QPointF local(windowPoint.X, windowPoint.Y);
    QPointF global(form.Left() + windowPoint.X, form.Top() + windowPoint.Y);
    Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, local, global, type == QEvent::MouseMove ? Qt::NoButton : button, buttons, Qt::NoModifier);
    QApplication::sendEvent(form.Widget(), &e);
  }
  // A drag from a window point by (dx, dy), in two steps.
  void Drag(TPoint from, int dx, int dy) {
    const TPoint origin{form.Left(), form.Top()};
    Mouse(QEvent::MouseButtonPress, from);
    auto at = [&](int fx, int fy) {  // window point relative to where the window was at the press
      return TPoint{origin.X + from.X + fx - form.Left(), origin.Y + from.Y + fy - form.Top()};
    };
    Mouse(QEvent::MouseMove, at(dx / 2, dy / 2));
    Mouse(QEvent::MouseMove, at(dx, dy));
    Mouse(QEvent::MouseButtonRelease, at(dx, dy));
  }
};

}  // namespace

TEST(NonClient, ClientAreaComesFromNCCalcSizeAndFollowsTheWindow) {
  TFramedForm f;
  EXPECT_TRUE(f.form.Frameless());
  EXPECT_EQ(f.form.WindowClientRect(), Rect(10, 20, 190, 140));
  EXPECT_EQ(f.form.ClientWidth(), 180);
  EXPECT_EQ(f.form.ClientHeight(), 120);
  const QRect g = f.form.ClientWidget()->geometry();
  EXPECT_EQ(g, QRect(10, 20, 180, 120));
  EXPECT_EQ(f.form.ClientToScreen(Point(0, 0)), Point(110, 100));

  f.messages.clear();
  f.form.SetBounds(100, 80, 300, 100);
  EXPECT_EQ(f.form.WindowClientRect(), Rect(10, 20, 290, 90));
  // The client size message carries the client's size, after the new client area is known.
  auto calc = std::find(f.messages.begin(), f.messages.end(), WM_NCCALCSIZE);
  auto size = std::find(f.messages.begin(), f.messages.end(), WM_SIZE);
  ASSERT_NE(calc, f.messages.end());
  ASSERT_NE(size, f.messages.end());
  EXPECT_LT(calc, size);

  // A window smaller than its frame gets an empty client, never a negative one.
  f.form.SetBounds(100, 80, 15, 12);
  EXPECT_EQ(f.form.ClientWidth(), 0);
  EXPECT_EQ(f.form.ClientHeight(), 0);

  // Giving the system frame back makes the whole window client again.
  f.form.SetBounds(100, 80, 200, 150);
  f.form.SetWindowStyle(f.form.WindowStyle() | WS_CAPTION);
  EXPECT_EQ(f.form.WindowClientRect(), Rect(0, 0, 200, 150));
}

TEST(NonClient, MouseOutsideTheClientArrivesAsNonClientMessagesWithScreenPoints) {
  TFramedForm f;
  f.Mouse(QEvent::MouseMove, Point(100, 147));
  f.Mouse(QEvent::MouseButtonPress, Point(50, 10), Qt::RightButton);
  ASSERT_EQ(f.ncMouse.size(), 2u);
  EXPECT_EQ(f.ncMouse[0].Msg, unsigned(WM_NCMOUSEMOVE));
  EXPECT_EQ(int(f.ncMouse[0].WParam), HTBOTTOM);
  EXPECT_EQ(LoWord(f.ncMouse[0].LParam), 200);
  EXPECT_EQ(HiWord(f.ncMouse[0].LParam), 227);
  EXPECT_EQ(f.ncMouse[1].Msg, unsigned(WM_NCRBUTTONDOWN));
  EXPECT_EQ(int(f.ncMouse[1].WParam), HTCAPTION);
  // The default procedure shows the sizing cursor over an edge.
  f.Mouse(QEvent::MouseMove, Point(199, 70));
  EXPECT_EQ(f.form.Widget()->cursor().shape(), Qt::SizeHorCursor);
}

TEST(NonClient, TheDefaultProcedureMovesAndSizesTheWindowWithinItsTrackingLimits) {
  struct Case {
    const char* what;
    TPoint from;
    int dx, dy;
    TRect bounds;  // afterwards
    bool moves = false;
  } cases[] = {
      {"caption moves", {50, 10}, 30, -20, Bounds(130, 60, 200, 150), true},
      {"right edge", {198, 70}, 40, 0, Bounds(100, 80, 240, 150)},
      {"bottom-right corner", {198, 148}, 25, 35, Bounds(100, 80, 225, 185)},
      {"left edge", {1, 70}, -20, 0, Bounds(80, 80, 220, 150)},
      {"top-left corner", {1, 1}, 10, 5, Bounds(110, 85, 190, 145)},
      {"left edge stops at the minimum width", {1, 70}, 500, 0, Bounds(240, 80, 60, 150)},
      {"top edge stops at the minimum height", {100, 1}, 0, 400, Bounds(100, 180, 200, 50)},
  };
  for (const Case& c : cases) {
    TFramedForm f;
    f.messages.clear();
    f.Drag(c.from, c.dx, c.dy);
    EXPECT_EQ(f.form.BoundsRect(), c.bounds) << c.what;
    EXPECT_FALSE(f.form.InSizeMoveLoop()) << c.what;
    auto first = [&](unsigned m) { return std::find(f.messages.begin(), f.messages.end(), m) - f.messages.begin(); };
    EXPECT_LT(first(WM_NCLBUTTONDOWN), first(WM_ENTERSIZEMOVE)) << c.what;
    EXPECT_LT(first(WM_ENTERSIZEMOVE), first(WM_GETMINMAXINFO)) << c.what;
    EXPECT_LT(first(c.moves ? WM_MOVING : WM_SIZING), first(WM_EXITSIZEMOVE))
        << c.what;
    EXPECT_LT(first(WM_EXITSIZEMOVE), std::ptrdiff_t(f.messages.size())) << c.what;
  }
}

TEST(NonClient, FrameCanvasShapeActivationAndCaption) {
  TFramedForm f;
  // WM_NCPAINT of the default procedure fills the frame, never the client.
  f.form.RedrawFrame();
  const TBitmap& img = f.form.FrameImage();
  ASSERT_GE(img.Width(), 200);
  EXPECT_EQ(img.Pixel(0, 0), ColorToRGB(clBtnFace));
  EXPECT_NE(img.Pixel(100, 80), ColorToRGB(clBtnFace));

  // A region becomes the window's shape; an empty one removes it.
  TRegion shape = TRegion(Rect(2, 0, 198, 150)).United(TRegion(Rect(0, 2, 200, 148)));
  f.form.SetWindowRgn(shape, true);
  EXPECT_TRUE(f.form.HasWindowRgn());
  EXPECT_EQ(f.form.Widget()->mask(), shape.ToQRegion());
  f.form.SetWindowRgn(TRegion(), false);
  EXPECT_FALSE(f.form.HasWindowRgn());
  EXPECT_TRUE(f.form.Widget()->mask().isEmpty());

  // The non-client activation message comes before WM_ACTIVATE; the default answer is 1.
  EXPECT_EQ(f.form.Perform(WM_NCACTIVATE, 1), 1);
  f.messages.clear();
  f.form.SetCaption("Frame");
  EXPECT_NE(std::find(f.messages.begin(), f.messages.end(), WM_SETTEXT), f.messages.end());

  // Recreating the window keeps bounds and client and tells the old window it is gone.
  f.messages.clear();
  f.form.RecreateWnd();
  EXPECT_EQ(f.messages.front(), unsigned(WM_DESTROY));
  EXPECT_EQ(f.form.BoundsRect(), Bounds(100, 80, 200, 150));
  EXPECT_EQ(f.form.WindowClientRect(), Rect(10, 20, 190, 140));
}
