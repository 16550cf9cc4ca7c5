// MDI: the client filling the main form around its bars, child activation and its messages,
// maximizing inside the client, tiling and cascading, and children that keep their own
// non-client messages.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <string>
#include <vector>

#include "Input.h"
#include "Mdi.h"
#include "StdCtrls.h"
#include "Toolkit.h"

namespace {

struct TLogged {
  std::string form;
  TMessage msg;
};

// An MDI main form 640 x 480 at (100, 100) with a menu bar and a tabs bar on top, and a log of
// the MDI messages its children receive. The main form draws no frame, so its client is the
// whole window and screen points are plain.
struct TMdiProgram {
  std::vector<TLogged> log;
  TForm* previousMain = Application()->MainForm();
  TForm main{nullptr};
  TWinControl menuBar{nullptr}, tabsBar{nullptr};

  TMdiProgram() {
    Application()->SetMainForm(&main);
    main.SetWindowStyle(main.WindowStyle() & ~unsigned(WS_CAPTION));
    main.SetBounds(100, 100, 640, 480);
    main.SetFormStyle(fsMDIForm);
    menuBar.SetParent(&main);
    menuBar.SetHeight(20);
    menuBar.SetAlign(alTop);
    tabsBar.SetParent(&main);
    tabsBar.SetHeight(21);
    tabsBar.SetAlign(alTop);
    main.Show();
  }
  ~TMdiProgram() {
    // Children go first (they are owned by the main form, which is going).
    while (main.MDIChildCount() > 0) delete main.MDIChildren(0);
    Application()->SetMainForm(previousMain);
  }

  // A child owned by the main form, logging its activation messages under its name.
  TForm* Child(const std::string& name, TRect bounds) {
    auto* f = new TForm(&main);
    f->SetName(name);
    f->SetCaption(name);
    f->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
    f->WindowProc = [this, f, name](TMessage& m) {
      switch (m.Msg) {
        case WM_MDIACTIVATE: case WM_NCACTIVATE: case WM_MOUSEACTIVATE: case WM_LBUTTONDOWN:
          log.push_back({name, m});
          break;
        default: break;
      }
      static_cast<TControl*>(f)->WndProc(m);
    };
    f->SetFormStyle(fsMDIChild);
    f->Show();
    return f;
  }
  TMDIClient* Client() { return main.ClientHandle(); }
  TRect ClientArea() { return Rect(0, 0, Client()->Width(), Client()->Height()); }
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (const TLogged& l : log) {
      std::string s = l.form + " ";
      switch (l.msg.Msg) {
        case WM_MDIACTIVATE: s += "mdiactivate"; break;
        case WM_NCACTIVATE: s += l.msg.WParam ? "ncactivate" : "ncdeactivate"; break;
        case WM_MOUSEACTIVATE: s += "mouseactivate"; break;
        case WM_LBUTTONDOWN: s += "lbuttondown"; break;
      }
      out.push_back(s);
    }
    return out;
  }
};

// A press of the left button on a widget at a local point, as the toolkit delivers it.
void Press(QWidget* w, QPoint local, QEvent::Type type = QEvent::MouseButtonPress) {
  const QPointF global = w->mapToGlobal(QPointF(local));
  Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent e(type, QPointF(local), global, button, buttons, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

}  // namespace

TEST(Mdi, TheClientFillsTheMainFormAroundItsBarsAndChildrenNeedAnMdiMainForm) {
  TMdiProgram p;
  ASSERT_NE(p.Client(), nullptr);
  EXPECT_EQ(p.Client()->BoundsRect(), Rect(0, 41, 640, 480));
  // A bar added after the client still comes first.
  TWinControl left(nullptr);
  left.SetParent(&p.main);
  left.SetWidth(30);
  left.SetAlign(alLeft);
  EXPECT_EQ(p.Client()->BoundsRect(), Rect(30, 41, 640, 480));
  p.tabsBar.Hide();
  EXPECT_EQ(p.Client()->BoundsRect(), Rect(30, 20, 640, 480));
  p.tabsBar.Show();
  left.SetParent(nullptr);
  EXPECT_EQ(p.Client()->BoundsRect(), Rect(0, 41, 640, 480));
  // The children's widgets live inside the client, so they are clipped to it.
  TForm* a = p.Child("a", Bounds(10, 10, 200, 150));
  EXPECT_EQ(a->Widget()->parentWidget(), p.Client()->Widget());
  EXPECT_EQ(a->ClientToScreen(Point(0, 0)),
            Point(100 + 10 + kMDIFrameBorder, 100 + 41 + 10 + kMDIFrameBorder + kMDICaptionHeight));
  EXPECT_EQ(p.main.MDIChildCount(), 1);
  EXPECT_EQ(p.main.ActiveMDIChild(), a);
  EXPECT_THROW(p.main.SetFormStyle(fsNormal), EInvalidOperation);

  // Without an MDI main form there is nowhere to put a child.
  TForm plainMain(nullptr), orphan(nullptr);
  Application()->SetMainForm(&plainMain);
  EXPECT_THROW(orphan.SetFormStyle(fsMDIChild), EInvalidOperation);
  EXPECT_EQ(orphan.FormStyle(), fsNormal);
  Application()->SetMainForm(&p.main);
}

TEST(Mdi, AMaximizedChildCoversTheClientFollowsItsSizeAndComesBackOnRestore) {
  TMdiProgram p;
  TForm* a = p.Child("a", Bounds(10, 10, 200, 150));
  EXPECT_EQ(a->WindowClientRect(), Rect(kMDIFrameBorder, kMDIFrameBorder + kMDICaptionHeight, 200 - kMDIFrameBorder,
                                        150 - kMDIFrameBorder))
      << "a child keeping WS_CAPTION gets the default frame";

  p.Client()->Perform(WM_MDIMAXIMIZE, WPARAM(a));
  EXPECT_EQ(a->BoundsRect(), p.ClientArea());
  EXPECT_EQ(a->WindowClientRect(), p.ClientArea()) << "maximized, the whole window is client";
  EXPECT_EQ(a->WindowState(), wsMaximized);
  int maximized = 0;
  EXPECT_EQ(p.Client()->Perform(WM_MDIGETACTIVE, 0, LPARAM(&maximized)), LRESULT(a));
  EXPECT_EQ(maximized, 1);

  p.main.SetBounds(100, 100, 700, 500);
  EXPECT_EQ(a->BoundsRect(), Rect(0, 0, 700, 500 - 41));

  p.Client()->Perform(WM_MDIRESTORE, WPARAM(a));
  EXPECT_EQ(a->BoundsRect(), Bounds(10, 10, 200, 150));
  EXPECT_EQ(a->WindowState(), wsNormal);
  EXPECT_EQ(a->WindowClientRect().Top, kMDIFrameBorder + kMDICaptionHeight);

  // The maximized state goes with the activation: one maximized child at a time.
  a->SetWindowState(wsMaximized);
  TForm* b = p.Child("b", Bounds(40, 40, 200, 150));
  EXPECT_EQ(p.main.ActiveMDIChild(), b);
  EXPECT_EQ(b->WindowState(), wsMaximized);
  EXPECT_EQ(b->BoundsRect(), p.ClientArea());
  EXPECT_EQ(a->WindowState(), wsNormal);
  EXPECT_EQ(a->BoundsRect(), Bounds(10, 10, 200, 150));

  // The caption's double click and the system commands take the MDI way too.
  b->Perform(WM_SYSCOMMAND, SC_RESTORE);
  EXPECT_EQ(b->BoundsRect(), Bounds(40, 40, 200, 150));
  b->Perform(WM_NCLBUTTONDBLCLK, HTCAPTION);
  EXPECT_EQ(b->WindowState(), wsMaximized);
}

TEST(Mdi, AClickActivatesAChildAndBothChildrenHearOfIt) {
  TMdiProgram p;
  TForm* a = p.Child("a", Bounds(10, 10, 200, 150));
  TForm* b = p.Child("b", Bounds(300, 10, 200, 150));
  ASSERT_EQ(p.main.ActiveMDIChild(), b);
  EXPECT_TRUE(b->Active());
  EXPECT_FALSE(a->Active());

  p.log.clear();
  int activated = 0;
  a->OnActivate = [&](TComponent*) { ++activated; };
  Press(a->ClientWidget(), QPoint(20, 20));
  EXPECT_EQ(activated, 1);
  EXPECT_EQ(p.main.ActiveMDIChild(), a);
  EXPECT_EQ(p.main.MDIChildren(0), a);
  EXPECT_TRUE(a->Active());
  EXPECT_EQ(p.Names(), (std::vector<std::string>{"a mouseactivate", "b ncdeactivate", "b mdiactivate",
                                                 "a ncactivate", "a mdiactivate", "a lbuttondown"}));
  // WM_MDIACTIVATE names the child losing activation in WParam and the one gaining it in LParam.
  for (const TLogged& l : p.log)
    if (l.msg.Msg == WM_MDIACTIVATE) {
      EXPECT_EQ(l.msg.WParam, WPARAM(b)) << l.form;
      EXPECT_EQ(l.msg.LParam, LPARAM(a)) << l.form;
    }
  EXPECT_EQ(HiWord(p.log[0].msg.LParam), int(WM_LBUTTONDOWN));
  EXPECT_EQ(LoWord(p.log[0].msg.LParam), HTCLIENT);

  // A press on the caption reports its hit code; a click on a control inside activates too.
  p.log.clear();
  Press(b->Widget(), QPoint(50, kMDIFrameBorder + 3));
  EXPECT_EQ(p.main.ActiveMDIChild(), b);
  ASSERT_FALSE(p.log.empty());
  EXPECT_EQ(LoWord(p.log[0].msg.LParam), HTCAPTION);
  TButton button(a);
  button.SetParent(a);
  button.SetBounds(5, 5, 60, 24);
  SimulateClick(&button);
  EXPECT_EQ(p.main.ActiveMDIChild(), a);

  // A press on the active child changes nothing.
  p.log.clear();
  Press(a->ClientWidget(), QPoint(30, 30));
  EXPECT_EQ(p.Names(), (std::vector<std::string>{"a lbuttondown"}));
}

TEST(Mdi, NextPreviousHidingAndClosingMoveTheActivation) {
  TMdiProgram p;
  TForm* a = p.Child("a", Bounds(0, 0, 100, 100));
  TForm* b = p.Child("b", Bounds(20, 20, 100, 100));
  TForm* c = p.Child("c", Bounds(40, 40, 100, 100));
  auto order = [&] {
    std::vector<TForm*> z;
    for (int i = 0; i < p.main.MDIChildCount(); ++i) z.push_back(p.main.MDIChildren(i));
    return z;
  };
  EXPECT_EQ(order(), (std::vector<TForm*>{c, b, a}));
  p.main.Next();  // c goes to the bottom
  EXPECT_EQ(p.main.ActiveMDIChild(), b);
  EXPECT_EQ(order(), (std::vector<TForm*>{b, a, c}));
  p.main.Previous();  // the bottom one comes up
  EXPECT_EQ(p.main.ActiveMDIChild(), c);
  EXPECT_EQ(order(), (std::vector<TForm*>{c, b, a}));

  c->Hide();
  EXPECT_EQ(p.main.ActiveMDIChild(), b);
  c->Show();
  EXPECT_EQ(p.main.ActiveMDIChild(), c);

  // Closing minimizes by default; a child that frees itself is gone after the close.
  c->Close();
  EXPECT_EQ(c->WindowState(), wsMinimized);
  EXPECT_EQ(p.main.ActiveMDIChild(), b);
  b->OnClose = [](TComponent*, TCloseAction& action) { action = caFree; };
  b->Close();
  EXPECT_FALSE(b->Widget()->isVisible());
  Application()->ProcessMessages();
  EXPECT_EQ(p.main.MDIChildCount(), 2);
  EXPECT_EQ(p.main.ActiveMDIChild(), a) << "the next child that is not minimized";
  // A child that cannot be minimized stays open.
  a->BorderIcons = biSystemMenu;
  a->Close();
  EXPECT_EQ(a->WindowState(), wsNormal);
  EXPECT_TRUE(a->Widget()->isVisible());
}

TEST(Mdi, TileCascadeAndMinimizedChildrenShareTheClientArea) {
  TMdiProgram p;  // client 640 x 439
  TForm* a = p.Child("a", Bounds(0, 0, 100, 100));
  TForm* b = p.Child("b", Bounds(20, 20, 100, 100));
  TForm* c = p.Child("c", Bounds(40, 40, 100, 100));  // active: z-order c, b, a
  c->SetWindowState(wsMaximized);

  p.main.TileMode = tbVertical;  // side by side, the active child first
  p.main.Tile();
  EXPECT_EQ(c->WindowState(), wsNormal) << "tiling restores a maximized child";
  EXPECT_EQ(c->BoundsRect(), Rect(0, 0, 213, 439));
  EXPECT_EQ(b->BoundsRect(), Rect(213, 0, 426, 439));
  EXPECT_EQ(a->BoundsRect(), Rect(426, 0, 640, 439));

  p.main.TileMode = tbHorizontal;  // one above the other
  p.main.Tile();
  EXPECT_EQ(c->BoundsRect(), Rect(0, 0, 640, 146));
  EXPECT_EQ(b->BoundsRect(), Rect(0, 146, 640, 292));
  EXPECT_EQ(a->BoundsRect(), Rect(0, 292, 640, 439));

  // Four children make two by two; five put the extra one in the last band.
  TForm* d = p.Child("d", Bounds(0, 0, 100, 100));
  p.main.TileMode = tbVertical;
  p.main.Tile();
  EXPECT_EQ(d->BoundsRect(), Rect(0, 0, 320, 219));
  EXPECT_EQ(c->BoundsRect(), Rect(0, 219, 320, 439));
  EXPECT_EQ(b->BoundsRect(), Rect(320, 0, 640, 219));
  EXPECT_EQ(a->BoundsRect(), Rect(320, 219, 640, 439));

  // Cascade: the bottom of the z-order at the top-left, each next one a step further, the
  // active one in front; all of one size.
  d->Hide();
  p.main.Cascade();
  const int s = kMDICascadeStep;
  const int stagger = 439 / (3 * s);
  EXPECT_EQ(a->BoundsRect(), Bounds(0, 0, 640 - stagger * s, 439 - stagger * s));
  EXPECT_EQ(b->BoundsRect(), Bounds(s, s, 640 - stagger * s, 439 - stagger * s));
  EXPECT_EQ(c->BoundsRect(), Bounds(2 * s, 2 * s, 640 - stagger * s, 439 - stagger * s));

  // Minimized children line up along the bottom, and tiling leaves their row free.
  a->SetWindowState(wsMinimized);
  b->SetWindowState(wsMinimized);
  EXPECT_EQ(a->BoundsRect(), Bounds(0, 439 - kMDIMinimizedHeight, kMDIMinimizedWidth, kMDIMinimizedHeight));
  EXPECT_EQ(b->BoundsRect(), Bounds(kMDIMinimizedWidth, 439 - kMDIMinimizedHeight, kMDIMinimizedWidth,
                                    kMDIMinimizedHeight));
  EXPECT_EQ(b->ClientHeight(), 0) << "a minimized child is only its caption";
  p.main.Tile();
  EXPECT_EQ(c->BoundsRect(), Rect(0, 0, 640, 439 - kMDIMinimizedHeight));
  b->SetWindowState(wsNormal);
  EXPECT_EQ(b->BoundsRect(), Bounds(s, s, 640 - stagger * s, 439 - stagger * s)) << "back where it was";
  // Arranging puts the remaining minimized child in the first slot; a resized client keeps
  // them on its bottom edge.
  a->SetBounds(300, 10, kMDIMinimizedWidth, kMDIMinimizedHeight);
  p.main.ArrangeIcons();
  EXPECT_EQ(a->BoundsRect(), Bounds(0, 439 - kMDIMinimizedHeight, kMDIMinimizedWidth, kMDIMinimizedHeight));
  p.main.SetBounds(100, 100, 640, 380);
  EXPECT_EQ(a->Top(), 339 - kMDIMinimizedHeight);
}

namespace {

// A frameless child with a 10-pixel frame (20 at the top) of its own, hit-tested by itself.
struct TFramedChild {
  std::vector<TMessage> messages;
  std::vector<TRect> moving;  // WM_MOVING's rectangle as it came
  TForm* form;
  explicit TFramedChild(TMdiProgram& p) {
    form = new TForm(&p.main);
    form->SetBounds(10, 10, 200, 150);
    form->SetWindowStyle(form->WindowStyle() & ~unsigned(WS_CAPTION));
    form->WindowProc = [this](TMessage& m) {
      messages.push_back(m);
      if (m.Msg == WM_MOVING) moving.push_back(*reinterpret_cast<TRect*>(m.LParam));
      switch (m.Msg) {
        case WM_NCCALCSIZE: {
          TRect& r = reinterpret_cast<TNCCalcSizeParams*>(m.LParam)->rgrc[0];
          r.Left += 10; r.Top += 20; r.Right -= 10; r.Bottom -= 10;
          return;
        }
        case WM_NCPAINT: {
          TWindowCanvas dc(form);
          dc->ExcludeClipRect(form->WindowClientRect());
          dc->Brush.Color = clRed;
          dc->FillRect(Rect(0, 0, form->Width(), form->Height()));
          return;
        }
        case WM_NCHITTEST: {
          const TPoint o = form->ClientToScreen(Point(-10, -20));  // the window's top-left
          const int y = HiWord(m.LParam) - o.Y, x = LoWord(m.LParam) - o.X;
          m.Result = x >= form->Width() - 4 ? HTRIGHT : y < 20 ? HTCAPTION : HTCLIENT;
          return;
        }
        default: break;
      }
      static_cast<TControl*>(form)->WndProc(m);
    };
    form->SetFormStyle(fsMDIChild);
    form->Show();
  }
  ~TFramedChild() { delete form; }  // before the log its procedure writes to
  const TMessage* Last(unsigned msg) const {
    for (auto it = messages.rbegin(); it != messages.rend(); ++it)
      if (it->Msg == msg) return &*it;
    return nullptr;
  }
};

}  // namespace

TEST(Mdi, AFramelessChildHasItsOwnNonClientMessagesAndMovesAndSizesInsideTheClient) {
  TMdiProgram p;
  TFramedChild c(p);
  EXPECT_TRUE(c.form->Frameless());
  EXPECT_EQ(c.form->WindowClientRect(), Rect(10, 20, 190, 140));
  EXPECT_EQ(c.form->ClientToScreen(Point(0, 0)), Point(100 + 10 + 10, 100 + 41 + 10 + 20));

  // A press on the frame is hit-tested with the screen point and arrives as non-client input.
  QWidget* w = c.form->Widget();
  c.messages.clear();
  Press(w, QPoint(50, 5));
  const TMessage* hit = c.Last(WM_NCHITTEST);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(LoWord(hit->LParam), 100 + 10 + 50);
  EXPECT_EQ(HiWord(hit->LParam), 100 + 41 + 10 + 5);
  const TMessage* down = c.Last(WM_NCLBUTTONDOWN);
  ASSERT_NE(down, nullptr);
  EXPECT_EQ(int(down->WParam), HTCAPTION);
  ASSERT_TRUE(c.form->InSizeMoveLoop());

  // The caption drag moves the child inside the client; WM_MOVING speaks screen coordinates.
  auto drag = [&](QPoint from, int dx, int dy) {
    const QPointF g0 = w->mapToGlobal(QPointF(from));
    auto send = [&](QEvent::Type type, QPointF global) {
      const QPointF local = w->mapFromGlobal(global);
      QMouseEvent e(type, local, global, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                    type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(w, &e);
    };
    send(QEvent::MouseMove, g0 + QPointF(dx, dy));
    send(QEvent::MouseButtonRelease, g0 + QPointF(dx, dy));
  };
  drag(QPoint(50, 5), 30, 20);
  EXPECT_FALSE(c.form->InSizeMoveLoop());
  EXPECT_EQ(c.form->BoundsRect(), Bounds(40, 30, 200, 150));
  ASSERT_FALSE(c.moving.empty());
  EXPECT_EQ(c.moving.back(), Bounds(100 + 40, 100 + 41 + 30, 200, 150));

  // Sizing by the right edge.
  Press(w, QPoint(198, 70));
  ASSERT_TRUE(c.form->InSizeMoveLoop());
  drag(QPoint(198, 70), 25, 0);
  EXPECT_EQ(c.form->BoundsRect(), Bounds(40, 30, 225, 150));
  EXPECT_EQ(c.form->WindowClientRect(), Rect(10, 20, 215, 140));

  // Its frame is its own drawing, and the client clips it: moved partly out of the client, it
  // shows only inside it, never over the bars.
  c.form->SetBounds(-20, -10, 200, 150);
  c.messages.clear();
  const QImage shot = p.main.GrabWindow();
  EXPECT_NE(c.Last(WM_NCPAINT), nullptr);
  auto at = [&](int x, int y) { return shot.pixelColor(x, y).rgb() & 0xFFFFFF; };
  EXPECT_EQ(at(5, 41 + 5), 0xFF0000u) << "the child's frame inside the client";
  EXPECT_NE(at(5, 41 - 3), 0xFF0000u) << "nothing of it over the tabs bar";

  // Maximized, it is asked for its client area again and covers the client.
  c.form->SetWindowState(wsMaximized);
  EXPECT_EQ(c.form->BoundsRect(), p.ClientArea());
  EXPECT_EQ(c.form->WindowClientRect(), Rect(10, 20, 640 - 10, 439 - 10));

  // A double click on its own caption: the maximize box decides, as for any form; without it
  // the default procedure leaves the state alone (a form drawing its own frame decides itself).
  c.form->SetWindowState(wsMinimized);
  c.form->Perform(WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
  EXPECT_EQ(c.form->WindowState(), wsNormal);
  c.form->Perform(WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
  EXPECT_EQ(c.form->WindowState(), wsMaximized);
  c.form->BorderIcons = biSystemMenu | biMinimize;
  c.form->SetWindowState(wsMinimized);
  c.form->Perform(WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
  EXPECT_EQ(c.form->WindowState(), wsMinimized);
}

TEST(Mdi, TheDefaultChildFrameFollowsActivationAndItsButtonsAct) {
  TMdiProgram p;
  TForm* a = p.Child("a", Bounds(10, 10, 200, 150));
  TForm* b = p.Child("b", Bounds(300, 10, 200, 150));  // active
  const TPoint caption{kMDIFrameBorder + 1, kMDIFrameBorder + 1};  // left of the caption text
  b->RedrawFrame();
  a->RedrawFrame();
  EXPECT_EQ(b->FrameImage().Pixel(caption.X, caption.Y), ColorToRGB(clActiveCaption));
  EXPECT_EQ(a->FrameImage().Pixel(caption.X, caption.Y), ColorToRGB(clInactiveCaption));
  // The activation messages repaint both frames.
  p.Client()->Perform(WM_MDIACTIVATE, WPARAM(a));
  EXPECT_EQ(a->FrameImage().Pixel(caption.X, caption.Y), ColorToRGB(clActiveCaption));
  EXPECT_EQ(b->FrameImage().Pixel(caption.X, caption.Y), ColorToRGB(clInactiveCaption));

  // The active child's caption follows the main window's activation.
  p.log.clear();
  QEvent off(QEvent::WindowDeactivate), on(QEvent::WindowActivate);
  QApplication::sendEvent(p.main.Widget(), &off);
  QApplication::sendEvent(p.main.Widget(), &on);
  EXPECT_EQ(p.Names(), (std::vector<std::string>{"a ncdeactivate", "a ncactivate"}));

  // Hit codes come from the geometry the frame is painted with: three buttons on the right of
  // the caption, sizing edges around.
  auto hit = [&](int x, int y) {
    const TPoint origin = a->ClientToScreen(Point(-kMDIFrameBorder, -(kMDIFrameBorder + kMDICaptionHeight)));
    return int(a->Perform(WM_NCHITTEST, 0, MakeLParam(origin.X + x, origin.Y + y)));
  };
  const int step = kMDICaptionButton + kMDICaptionButtonGap;
  const int closeX = 200 - kMDIFrameBorder - kMDICaptionButtonGap - kMDICaptionButton / 2;
  const int buttonY = kMDIFrameBorder + kMDICaptionHeight / 2;
  struct Case {
    int x, y, code;
  } cases[] = {
      {closeX, buttonY, HTCLOSE},         {closeX - step, buttonY, HTMAXBUTTON},
      {closeX - 2 * step, buttonY, HTMINBUTTON}, {60, buttonY, HTCAPTION},
      {199, 70, HTRIGHT},                 {100, 149, HTBOTTOM},
      {0, 0, HTTOPLEFT},                  {100, 100, HTCLIENT},
  };
  for (const Case& c : cases) EXPECT_EQ(hit(c.x, c.y), c.code) << c.x << "," << c.y;
  EXPECT_EQ(a->FrameImage().Pixel(closeX - kMDICaptionButton / 2 + 1, buttonY - kMDICaptionButton / 2 + 1),
            ColorToRGB(clBtnFace))
      << "the close button is painted where it is hit";

  Press(a->Widget(), QPoint(closeX - step, buttonY));
  EXPECT_EQ(a->WindowState(), wsMaximized);
  a->SetWindowState(wsNormal);
  Press(a->Widget(), QPoint(closeX, buttonY));
  EXPECT_EQ(a->WindowState(), wsMinimized) << "closing a child minimizes it by default";
  EXPECT_EQ(hit(100, 10), HTCAPTION) << "a minimized child keeps its caption, without sizing edges";
  EXPECT_EQ(hit(1, 1), HTBORDER);
}

TEST(Mdi, ChildrenShownBeforeTheMainFormHearItAsTheParentsOpeningAndKeepTheirOrder) {
  TForm* previousMain = Application()->MainForm();
  {
    TForm main(nullptr);
    Application()->SetMainForm(&main);
    main.SetBounds(100, 100, 640, 480);
    main.SetFormStyle(fsMDIForm);
    std::vector<TForm*> kids;
    std::vector<std::pair<std::string, LPARAM>> shows;
    for (const char* name : {"a", "b", "c"}) {
      auto* f = new TForm(&main);
      f->SetName(name);
      f->SetBounds(10 + 20 * int(kids.size()), 10, 200, 150);
      f->SetFormStyle(fsMDIChild);
      // As a component that brings its form to the front when the form is shown by itself.
      f->WindowProc = [f, &shows](TMessage& m) {
        if (m.Msg == WM_SHOWWINDOW && m.WParam) {
          shows.emplace_back(f->Name(), m.LParam);
          if (m.LParam == 0) f->BringToFront();
        }
        static_cast<TControl*>(f)->WndProc(m);
      };
      f->Show();
      kids.push_back(f);
    }
    EXPECT_TRUE(shows.empty()) << "nothing shows while the main form is hidden";
    main.Show();
    QApplication::processEvents();
    const std::vector<std::pair<std::string, LPARAM>> parentOpening = {
        {"a", SW_PARENTOPENING}, {"b", SW_PARENTOPENING}, {"c", SW_PARENTOPENING}};
    EXPECT_EQ(shows, parentOpening);
    EXPECT_EQ(main.ActiveMDIChild(), kids[2]) << "showing the main form leaves the active child as it is";
    EXPECT_EQ(main.MDIChildren(0), kids[2]);
    auto topWidget = [&] {
      QWidget* top = nullptr;
      for (QObject* o : main.ClientHandle()->Widget()->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && w->isVisible()) top = w;
      return top;
    };
    EXPECT_EQ(topWidget(), kids[2]->Widget()) << "the active child stays on top";

    // A child shown by itself hears a plain show.
    shows.clear();
    kids[0]->Hide();
    kids[0]->Show();
    EXPECT_EQ(shows, (std::vector<std::pair<std::string, LPARAM>>{{"a", 0}}));
    EXPECT_EQ(topWidget(), kids[0]->Widget());
    while (main.MDIChildCount() > 0) delete main.MDIChildren(0);
  }
  Application()->SetMainForm(previousMain);
}

TEST(Mdi, CtrlF4ClosesTheActiveChildAndCtrlF6MovesToTheNext) {
  TMdiProgram p;
  TForm* a = p.Child("a", Bounds(10, 10, 200, 150));
  TForm* b = p.Child("b", Bounds(40, 40, 200, 150));
  auto* edit = new TMaskEdit(b);
  edit->SetParent(b);
  edit->SetBounds(5, 5, 100, 22);
  ActivateForm(&p.main);
  edit->SetFocus();
  QApplication::processEvents();
  std::vector<std::string> closed;
  for (TForm* f : {a, b})
    f->OnClose = [f, &closed](TComponent*, TCloseAction& action) {
      closed.push_back(f->Name());
      action = caHide;
    };
  ASSERT_EQ(p.main.ActiveMDIChild(), b);

  SimulateKey(VK_F6, ssCtrl);
  EXPECT_EQ(p.main.ActiveMDIChild(), a) << "Ctrl+F6: the next child";
  SimulateKey(VK_F6, ssCtrl | ssShift);
  EXPECT_EQ(p.main.ActiveMDIChild(), b) << "Ctrl+Shift+F6: the previous one";

  SimulateKey(VK_F4, ssCtrl);
  EXPECT_EQ(closed, std::vector<std::string>{"b"}) << "Ctrl+F4 closes the active child, not the main form";
  EXPECT_FALSE(b->Visible());
  EXPECT_EQ(p.main.ActiveMDIChild(), a);
  EXPECT_TRUE(p.main.Visible());

  // Without Ctrl the key is an ordinary one; without children nothing happens.
  a->Hide();
  SimulateKey(VK_F4, ssCtrl);
  EXPECT_EQ(closed, std::vector<std::string>{"b"});
}

TEST(Mdi, TheClientHearsItsResizeAsWmSize) {
  TMdiProgram p;
  std::vector<std::pair<int, int>> sizes;
  TForm* a = nullptr;
  bool fitted = false;
  TWndMethod previous = p.Client()->WindowProc;
  p.Client()->WindowProc = [&](TMessage& m) {
    if (m.Msg == WM_SIZE) {
      sizes.emplace_back(LoWord(m.LParam), HiWord(m.LParam));
      fitted = a && a->BoundsRect() == Rect(0, 0, LoWord(m.LParam), HiWord(m.LParam));
    }
    previous(m);
  };
  a = p.Child("a", Bounds(10, 10, 200, 150));
  a->SetWindowState(wsMaximized);
  p.main.SetBounds(100, 100, 700, 500);
  EXPECT_TRUE(fitted) << "the maximized child fits the client before the client hears WM_SIZE";
  ASSERT_FALSE(sizes.empty());
  EXPECT_EQ(sizes.back(), std::make_pair(700, 459));
  EXPECT_EQ(a->BoundsRect(), Rect(0, 0, 700, 459)) << "the maximized child is fitted by then";
  p.Client()->WindowProc = previous;
}

TEST(Mdi, TabMovesTheFocusInsideAChild) {
  TMdiProgram p;
  TForm* a = p.Child("a", Bounds(10, 10, 300, 200));
  std::vector<TButton*> buttons;
  for (int i = 0; i < 3; ++i) {
    auto* b = new TButton(a);
    b->SetParent(a);
    b->SetBounds(10, 10 + 30 * i, 80, 25);
    b->SetTabStop(true);
    buttons.push_back(b);
  }
  ActivateForm(&p.main);
  buttons[0]->SetFocus();
  QApplication::processEvents();
  SimulateKey(VK_TAB);
  EXPECT_TRUE(buttons[1]->Focused()) << "the child's tab order";
  SimulateKey(VK_TAB);
  SimulateKey(VK_TAB);
  EXPECT_TRUE(buttons[0]->Focused()) << "round the child's controls";
  SimulateKey(VK_TAB, ssShift);
  EXPECT_TRUE(buttons[2]->Focused());
}
