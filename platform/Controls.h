// Controls and windowed controls: bounds, parent, font, the replaceable window procedure.
// Every control owns one toolkit widget; its events reach WindowProc as window messages, and
// what the control's handlers pass on to DefaultHandler gets the toolkit's own handling.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "Classes.h"
#include "Fonts.h"
#include "Messages.h"
#include "Timers.h"
#include "Types.h"

class QWidget;
class QEvent;
class TWinControl;
class TControlBridge;
class TCanvas;

using TWndMethod = std::function<void(TMessage&)>;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64 };
using TShiftState = unsigned;
// Key state bits of mouse messages (WParam).
enum : unsigned { MK_LBUTTON = 1, MK_RBUTTON = 2, MK_SHIFT = 4, MK_CONTROL = 8, MK_MBUTTON = 16 };

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;

  TWinControl* Parent() const { return parent_; }
  virtual void SetParent(TWinControl* parent);

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  virtual void SetBounds(int left, int top, int width, int height);
  void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
  void SetTop(int v) { SetBounds(left_, v, width_, height_); }
  void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
  void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
  TRect BoundsRect() const { return Bounds(left_, top_, width_, height_); }
  virtual TRect ClientRect() const { return Rect(0, 0, width_, height_); }
  int ClientWidth() const { return ClientRect().Width(); }
  int ClientHeight() const { return ClientRect().Height(); }
  virtual void SetClientSize(int width, int height);
  TPoint ClientToScreen(TPoint p) const;
  TPoint ScreenToClient(TPoint p) const;

  TAlign Align() const { return align_; }
  void SetAlign(TAlign a);

  bool Visible() const { return visible_; }
  virtual void SetVisible(bool v);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool v);

  // Caption or text, as bytes in the program's code page (Big5).
  const std::string& Caption() const { return caption_; }
  virtual void SetCaption(const std::string& text);
  const TFont& Font() const { return font_; }
  virtual void SetFont(const TFont& f);
  TColor Color() const { return color_; }
  virtual void SetColor(TColor c);
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& h) { hint_ = h; }
  bool ShowHint = false;

  // The replaceable window procedure; WndProc until replaced.
  TWndMethod WindowProc;
  LRESULT Perform(unsigned msg, WPARAM wParam = 0, LPARAM lParam = 0);
  virtual void WndProc(TMessage& msg);
  // End of the chain: the toolkit's own handling of the event behind the message.
  virtual void DefaultHandler(TMessage& msg);

  TNotifyEvent OnClick;
  virtual void Click();

  // Sends msg for a toolkit input event in flight (the platform's input routing); true when the
  // message reached DefaultHandler, i.e. the toolkit's own handling of the event should follow.
  bool SendFromToolkit(QEvent* event, unsigned msg, WPARAM w, LPARAM l);

  QWidget* Widget() const { return widget_; }
  // The widget that holds the control's children and its client area (Widget() but for forms,
  // whose window has a frame around the client).
  virtual QWidget* ClientWidget() const { return widget_; }
  // A windowless control (one without a widget, a TGraphicControl) lives in its parent's
  // surface: the parent paints it and hands it the mouse messages that fall on it.
  bool Windowless() const { return widget_ == nullptr; }
  // Marks the whole control for repainting at the next paint (a windowless one: its rectangle
  // of the parent).
  void Invalidate();
  // Marks r (client coordinates) for repainting; only that part is painted again.
  void InvalidateRect(const TRect& r);
  // Paints what is marked now instead of when the message loop gets to it.
  void Update();
  // Invalidate and Update.
  void Repaint();
  void BringToFront();

 protected:
  // Takes ownership of the widget and starts passing its events to WindowProc.
  void SetWidget(QWidget* widget);
  virtual void ApplyFont();
  virtual void ApplyCaption();
  virtual void Resized() {}
  // A look at every event of the control's widgets before they become messages; handled := true
  // takes the event over (the result then says whether the toolkit stops it).
  virtual bool FilterEvent(QObject* watched, QEvent* event, bool& handled) {
    (void)watched; (void)event; handled = false; return false;
  }
  // Passes the events of one more widget of the control through FilterEvent.
  void WatchWidget(QWidget* widget);
  // Sends msg for the toolkit event in flight; true when the toolkit must not handle the event
  // (it did not reach DefaultHandler).
  bool DispatchEvent(QEvent* event, unsigned msg, WPARAM w, LPARAM l);

  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;

 private:
  friend class TControlBridge;
  friend class TWinControl;
  TWinControl* parent_ = nullptr;
  TAlign align_ = alNone;
  bool visible_ = true;
  bool enabled_ = true;
  std::string caption_;
  std::string hint_;
  TFont font_;
  TColor color_ = clBtnFace;
  QWidget* widget_ = nullptr;
  TControlBridge* bridge_ = nullptr;
};

class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;

  int ControlCount() const { return int(controls_.size()); }
  TControl* Controls(int i) const { return controls_.at(std::size_t(i)); }

  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool v);
  int TabOrder() const { return tabOrder_; }
  void SetTabOrder(int v);
  // A control can take the focus when it and its parents up to its form are visible and
  // enabled and it is a focusable control (SetCanFocus); SetFocus does nothing otherwise.
  virtual bool CanFocus() const;
  void SetFocus();
  bool Focused() const;

  // Lays out the children that have an alignment.
  void AlignControls();

  // Paints the control into canvas (its client area at the canvas's origin): WM_ERASEBKGND and
  // WM_PAINT with the canvas (TCanvas* in WParam), then the windowless children.
  void PaintWindow(TCanvas& canvas);
  // A toolkit paint event of one of the control's widgets as PaintWindow on a canvas clipped to
  // the region to paint; an error goes to the error box.
  void PaintWidget(QWidget* widget, QEvent* paintEvent);
  // Paints the visible windowless children that meet the canvas's clip, each with its origin
  // at the child's top-left and clipped to it, bottom first; stops before `upTo` when given.
  void PaintControls(TCanvas& canvas, const TControl* upTo = nullptr);
  // The topmost visible and enabled windowless child at p (client coordinates), or null.
  TControl* ControlAtPos(TPoint p) const;

  void SetBounds(int left, int top, int width, int height) override;
  // Whether the control takes the keyboard focus at all (by mouse or by tab).
  void SetCanFocus(bool v);

 protected:
  // The plain WM_ERASEBKGND: the canvas the message carries filled with the control's colour.
  void EraseWithColor(TMessage& msg);
  // Mouse messages that fall on a windowless child go to it, in its coordinates: the child under
  // the pointer, or the one that took a button press until the last button is released. It
  // also gets CM_MOUSEENTER and CM_MOUSELEAVE as the pointer comes and goes.
  void WndProc(TMessage& msg) override;
  void Resized() override { AlignControls(); }
  void UpdateFocusPolicy();
  void UpdateTabChain();

 private:
  friend class TControl;
  bool MouseToControl(TMessage& msg);
  void SetMouseControl(TControl* hot);
  void ForgetControl(TControl* c);
  std::vector<TControl*> controls_;
  TControl* mouseCapture_ = nullptr;  // windowless child that took a press
  TControl* mouseHot_ = nullptr;      // windowless child under the pointer
  bool aligning_ = false;
  bool tabStop_ = false;
  int tabOrder_ = -1;
};

// The control a widget belongs to (the widget's own, or the nearest of its parents'); null for a
// widget of no control (a modal box).
TControl* ControlOfWidget(QWidget* widget);

// Delivers a posted message through the event loop (asynchronously), in post order; never to a
// control that went away meanwhile.
void PostMessage(TControl* control, unsigned msg, WPARAM wParam = 0, LPARAM lParam = 0);

// Synthetic input through the toolkit, as a user's mouse would give it (tests, automation).
void SimulateClick(TControl* control, TPoint clientPoint = TPoint{-1, -1});

class TRegion;
// The control's window shape: only the region's pixels show and take the mouse. An empty
// region makes the window rectangular again.
void SetControlShape(TControl* control, const TRegion& region);
