// The skinned scroll bar: a track with a thumb between two arrow buttons, drawn from the skin's
// "hscrollbar", "vscrollbar" or "bothhscrollbar" description or in a plain look of its own.
//
// The bar keeps an integer position in Min..Max; with a page size above 0 the thumb is as long
// as the page is of the range. A press on a button steps (SmallChange), a press on the track
// pages toward the pointer (LargeChange), both repeating while the button is held, on one
// platform timer at the platform's key repeat delay and rate; the thumb drags. Painting, hit
// testing and the drag all read one geometry, TbsScrollBarLayout, made from the bar's state.
#pragma once
#include <functional>
#include <string>

#include "bsSkinCtrls.h"

enum TScrollBarKind { sbHorizontal, sbVertical };

// What happened to the position, for OnScroll (the classic scroll request codes).
enum TbsScrollCode {
  scLineUp = 0,        // a step toward Min (the down button, a left/up key, the wheel away)
  scLineDown = 1,      // a step toward Max
  scPageUp = 2,        // a page toward Min (the track before the thumb)
  scPageDown = 3,      // a page toward Max
  scTrack = 5,         // the thumb moved under the pointer
  scEndScroll = 8,     // the button that scrolled was released
};

using TbsMouseEvent = std::function<void(TComponent* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TbsScrollEvent = std::function<void(TComponent* sender, TbsScrollCode code, int position)>;

// Timer identifier of the repeat of a held button (WM_TIMER WParam).
constexpr unsigned bsRepeatTimerId = 1;

// DrawArrowGlyph's directions.
constexpr int bsArrowLeft = 1, bsArrowRight = 2, bsArrowUp = 3, bsArrowDown = 4;

// The plain look of a scroll bar's button or thumb, shared with the up-down buttons: a 1-pixel
// frame round a filled inside (pressed, hot or normal colours) and, unless arrow is 0, a black
// arrow in that direction.
void DrawPlainScrollButton(TCanvas* c, const TRect& r, bool hot, bool pressed, int arrow);

// Parts of the bar.
enum TbsScrollPart : int { spNone = -1, spThumb = 0, spUpButton = 1, spDownButton = 2 };

// The places of the bar's parts at one size and state, in the bar's client coordinates.
struct TbsScrollBarLayout {
  TRect track;
  TRect thumb;
  TRect upButton;    // raises the position: the right or the bottom end
  TRect downButton;  // lowers it: the left or the top end
  int trackStart = 0, trackEnd = 0;  // range of the thumb's centre along the track
  int thumbShift = 0;                // the thumb's distance from the track's start
  int thumbLength = 0;
  // The part at p (thumb first, then the up and the down button), spNone for none.
  TbsScrollPart PartAt(TPoint p) const;
};

class TbsSkinScrollBar : public TbsSkinCustomControl {
 public:
  explicit TbsSkinScrollBar(TComponent* owner);
  ~TbsSkinScrollBar() override;

  TScrollBarKind Kind() const { return kind_; }
  // Also turns the bar: the description name follows when it is the other kind's default
  // ("hscrollbar" / "vscrollbar"), a size lying the wrong way is swapped and the default size
  // moves to the other side.
  void SetKind(TScrollBarKind k);
  int Min() const { return min_; }
  void SetMin(int v);
  int Max() const { return max_; }
  void SetMax(int v);
  int Position() const { return position_; }
  // Clamped to Min..Max (Max - PageSize + 1 with a page); fires OnChange when it changed.
  void SetPosition(int v);
  int SmallChange() const { return smallChange_; }
  void SetSmallChange(int v);
  int LargeChange() const { return largeChange_; }
  void SetLargeChange(int v);
  int PageSize() const { return pageSize_; }
  // Refused (the old page stays) when the page would pass Max from the position.
  void SetPageSize(int v);
  // Range, page and position at once, without OnChange.
  void SetRange(int min, int max, int pageSize, int position);
  // The bar ends in a corner square where a horizontal and a vertical bar meet.
  bool Both() const { return both_; }
  void SetBoth(bool v);
  int BothMarkerWidth() const { return bothMarkerWidth_; }
  void SetBothMarkerWidth(int v);
  std::string BothSkinDataName = "bothhscrollbar";
  // The bar may take the keyboard focus (arrow keys and the wheel then move it).
  bool CanFocused() const { return canFocused_; }
  void SetCanFocused(bool v);

  TNotifyEvent OnChange;
  TNotifyEvent OnLastChange;  // the thumb was let go
  TNotifyEvent OnUpButtonClick, OnDownButtonClick;  // when set, they replace the buttons' step
  TNotifyEvent OnPageUp, OnPageDown;
  TbsScrollEvent OnScroll;
  TbsMouseEvent OnMouseDown, OnMouseUp;
  std::function<void(TComponent* sender, TShiftState shift, int x, int y)> OnMouseMove;

  // The geometry of the bar now (what painting and hit testing read).
  TbsScrollBarLayout Layout() const;
  // The position the thumb takes at distance a from the track's start.
  int PositionForThumbShift(int a) const;

  // Run-time state, for the look and for tests.
  TbsScrollPart HoverPart() const { return hoverPart_; }
  TbsScrollPart PressedPart() const { return pressedPart_; }
  bool Dragging() const { return dragging_; }
  bool Repeating() const { return repeatAction_ != raNone; }
  bool PartMouseIn(TbsScrollPart p) const { return p >= 0 && parts_[p].mouseIn; }
  bool PartDown(TbsScrollPart p) const { return p >= 0 && parts_[p].down; }

  void FindSkinDescription() override;
  void ApplySkinChange() override;

 protected:
  void WndProc(TMessage& msg) override;
  void DrawDefaultImage(TBitmap& bitmap) override;
  void DrawSkinImage(TBitmap& bitmap) override;
  void FitSizeToSkin(int& width, int& height) override;

 private:
  enum TRepeatAction { raNone = 0, raStepDown = 1, raStepUp = 2, raPageToStart = 3, raPageToEnd = 4 };
  struct TPartState {
    bool mouseIn = false;
    bool down = false;
  };
  bool UsesScrollDescription() const { return skinIndex_ != -1 && scrollDescription_; }
  bool Horizontal() const { return kind_ == sbHorizontal; }
  int ClampPosition(int v) const;
  bool IsFocused() const;
  void PressPart(TbsScrollPart part, TPoint p);
  void ReleasePart(TbsScrollPart part);
  void UpdateHover(TPoint p);
  void StepDown();
  void StepUp();
  void PageToStart();
  void PageToEnd();
  void StartRepeat();
  void StopRepeat();
  void RepeatTick();
  void Scrolled(TbsScrollCode code);
  void DrawPlainPart(TCanvas* c, const TRect& r, TbsScrollPart part, int arrow);
  void DrawSkinButton(TBitmap& bitmap, const TRect& r, TbsScrollPart part);
  void DrawSkinThumb(TBitmap& bitmap, const TRect& r);
  void MouseDown(TMouseButton button, TMessage& msg);
  void MouseUp(TMouseButton button, TMessage& msg);

  TScrollBarKind kind_ = sbHorizontal;
  int min_ = 0, max_ = 100, position_ = 0;
  int smallChange_ = 1, largeChange_ = 1, pageSize_ = 0;
  bool both_ = false;
  int bothMarkerWidth_ = 19;
  bool canFocused_ = false;
  std::string savedSkinDataName_;

  TPartState parts_[3];
  TbsScrollPart hoverPart_ = spNone, pressedPart_ = spNone;
  bool dragging_ = false;
  int dragStartCoord_ = 0, dragStartShift_ = 0;
  TPoint lastMousePos_;
  bool leftButtonDown_ = false;
  TRepeatAction repeatAction_ = raNone;
  bool firstTick_ = false;

  // Copied from the description.
  bool scrollDescription_ = false;
  TRect trackArea_, upButtonRect_, activeUpButtonRect_, downUpButtonRect_;
  TRect downButtonRect_, activeDownButtonRect_, downDownButtonRect_;
  TRect thumbRect_, activeThumbRect_, downThumbRect_;
  int thumbOffset1_ = 0, thumbOffset2_ = 0;
  bool thumbTransparent_ = false;
  TColor thumbTransparentColor_ = 0;
  TRect glyphRect_, activeGlyphRect_, downGlyphRect_;
};
