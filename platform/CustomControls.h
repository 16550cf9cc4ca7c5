// Self-painting controls: the base classes of controls that draw themselves on a canvas.
//
// TCustomControl has a window of its own; it takes the keyboard focus only after
// SetCanFocus(true) (then TabStop puts it in the tab order). Each paint of it sends WM_ERASEBKGND and then WM_PAINT
// to its WindowProc, both with the paint's TCanvas* in WParam, and then paints its windowless
// children. The canvas is clipped to the part that needs painting (Canvas()->ClipRect()).
// WM_ERASEBKGND fills the client area with Color unless a handler takes it; WM_PAINT calls
// Paint with Canvas() set to the canvas.
//
// TGraphicControl has no window: its parent paints it in the parent's own surface (origin at the
// control's top-left, clipped to it) after painting itself, and hands it the mouse messages that
// fall on it, in its own coordinates. Invalidating it marks its rectangle of the parent.
//
// A left press and its release over the control make a click (OnClick). Both repaint
// themselves when their text, font, colour or enabled state changes (CM_TEXTCHANGED,
// CM_FONTCHANGED, CM_COLORCHANGED, CM_ENABLEDCHANGED reach WindowProc first).
#pragma once
#include <memory>

#include "Controls.h"
#include "Graphics.h"

// The canvas of a paint in progress, and a canvas for measuring text outside of one.
class TControlCanvas {
 public:
  explicit TControlCanvas(TControl* control) : control_(control) {}
  // During a paint: the paint's canvas. Outside of one: a canvas with the control's font for
  // measuring text; what is drawn on it does not reach the screen (paint in Paint, and call
  // Invalidate to get there).
  TCanvas* Get();
  bool Painting() const { return painting_ != nullptr; }
  // Runs paint with the canvas current.
  template <class F>
  void PaintWith(TCanvas* canvas, F&& paint) {
    TCanvas* outer = painting_;
    painting_ = canvas;
    canvas->Font = control_->Font();
    canvas->Brush.Color = control_->Color();
    canvas->Brush.Style = bsSolid;
    struct Restore {
      TCanvas*& slot;
      TCanvas* value;
      ~Restore() { slot = value; }
    } restore{painting_, outer};
    paint();
  }

 private:
  TControl* control_;
  TCanvas* painting_ = nullptr;
  std::unique_ptr<TBitmap> measure_;
};

class TCustomControl : public TWinControl {
 public:
  explicit TCustomControl(TComponent* owner);
  TCanvas* Canvas() { return canvas_.Get(); }

 protected:
  // Draws the control on Canvas(); the erase step has run already.
  virtual void Paint() {}
  void WndProc(TMessage& msg) override;
  void DefaultHandler(TMessage& msg) override;
  bool FilterEvent(QObject* watched, QEvent* event, bool& handled) override;

 private:
  TControlCanvas canvas_{this};
  bool clickPressed_ = false;
};

class TGraphicControl : public TControl {
 public:
  explicit TGraphicControl(TComponent* owner);
  TCanvas* Canvas() { return canvas_.Get(); }

 protected:
  virtual void Paint() {}
  void WndProc(TMessage& msg) override;
  void DefaultHandler(TMessage& msg) override;

 private:
  TControlCanvas canvas_{this};
  bool clickPressed_ = false;
};

// Draws onto canvas what the control's parent shows under the control, the control's top-left
// at (0, 0): the parent's background (WM_ERASEBKGND) and its own painting (WM_PAINT), each with
// the canvas, then the parent's windowless children that lie below the control. Controls drawn
// as transparent compose their picture on this. Nothing when the control has no parent.
void DrawParentImage(TControl* control, TCanvas& canvas);
