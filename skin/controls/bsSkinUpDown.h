// The skinned up-down buttons: two arrow buttons that raise and lower an integer position, drawn
// from the skin's "hupdown" / "vupdown" description, from its "resizebutton" description when
// the control is not to take the skin's size, or in the scroll bar's plain button look.
//
// A click changes the position on release; a held button repeats on a platform timer at the
// platform's key repeat delay and rate. The buttons' places (ButtonRect) are the one geometry
// that painting and hit testing read.
#pragma once
#include "bsSkinScrollBar.h"

enum TbsUDOrientation { udHorizontal, udVertical };

// The two buttons.
enum TbsUpDownButton : int { udbNone = -1, udbUp = 0, udbDown = 1 };

class TbsSkinUpDown : public TbsSkinCustomControl {
 public:
  explicit TbsSkinUpDown(TComponent* owner);
  ~TbsSkinUpDown() override;

  // Take size, shape and button places from the description; off: two halves of any size.
  bool UseSkinSize() const { return useSkinSize_; }
  void SetUseSkinSize(bool v);
  TbsUDOrientation Orientation() const { return orientation_; }
  // Also switches the description name between "hupdown" and "vupdown" when it is the other's.
  void SetOrientation(TbsUDOrientation v);
  // The step; 0 leaves the position alone (the button events still fire).
  int Increment = 1;
  int Position() const { return position_; }
  // Ignored outside Min..Max; otherwise stored and OnChange fires (also without a change).
  void SetPosition(int v);
  int Min() const { return min_; }
  void SetMin(int v);
  int Max() const { return max_; }
  void SetMax(int v);
  // A step past Max goes on from Min, and below Min from Max.
  bool Wrap = false;

  TNotifyEvent OnChange;
  TNotifyEvent OnUpButtonClick, OnDownButtonClick;

  // Where a button lies now (client coordinates).
  TRect ButtonRect(TbsUpDownButton b) const;
  TbsUpDownButton HoverButton() const { return hoverButton_; }
  TbsUpDownButton PressedButton() const { return pressedButton_; }
  bool ButtonMouseIn(TbsUpDownButton b) const { return b != udbNone && buttons_[b].mouseIn; }
  bool ButtonDown(TbsUpDownButton b) const { return b != udbNone && buttons_[b].down; }
  bool Repeating() const { return repeatAction_ != 0; }

  void FindSkinDescription() override;

 protected:
  void WndProc(TMessage& msg) override;
  void DrawDefaultImage(TBitmap& bitmap) override;
  void DrawSkinImage(TBitmap& bitmap) override;
  void FitSizeToSkin(int& width, int& height) override;
  void UpdateSkinRegion() override;

 private:
  struct TButtonState {
    bool mouseIn = false;
    bool down = false;
  };
  bool SkinSized() const { return useSkinSize_ && skinIndex_ != -1 && upDownDescription_; }
  TbsUpDownButton ButtonAt(TPoint p) const;
  void UpdateHover(TPoint p);
  void Press(TPoint p);
  void Release();
  void Step(TbsUpDownButton b);
  void RepeatTick();
  int Arrow(TbsUpDownButton b) const;
  void DrawResizeButton(TBitmap& bitmap, TbsUpDownButton b);

  bool useSkinSize_ = true;
  TbsUDOrientation orientation_ = udHorizontal;
  int position_ = 0, min_ = 0, max_ = 100;
  TButtonState buttons_[2];
  TbsUpDownButton hoverButton_ = udbNone, pressedButton_ = udbNone;
  int repeatAction_ = 0;  // 0 none, 1 step down, 2 step up
  bool firstTick_ = false;

  bool upDownDescription_ = false;
  TRect upButtonRect_, activeUpButtonRect_, downUpButtonRect_;
  TRect downButtonRect_, activeDownButtonRect_, downDownButtonRect_;
};
