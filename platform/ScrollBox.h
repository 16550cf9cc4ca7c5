// A scroll box: a windowed control that shows part of a taller area of controls and scrolls it
// vertically. Controls are placed on Content() in the area's own coordinates; scrolling moves
// the content as a whole (the controls keep their bounds). The wheel over the box (what its
// controls pass on) scrolls it, and a control inside that takes the keyboard focus is scrolled
// into view. The box draws no scroll bar of its own: a program pairs it with the bar it wants,
// following OnScroll and calling ScrollTo.
#pragma once
#include <memory>

#include "Controls.h"

class TScrollBox : public TWinControl {
 public:
  explicit TScrollBox(TComponent* owner);
  ~TScrollBox() override;

  // The scrolled area; its height is set by SetContentHeight, its width follows the box.
  TWinControl* Content() const;
  void SetContentHeight(int height);
  int ContentHeight() const { return contentHeight_; }

  // How far the content is scrolled (0 .. MaxScroll) and how far it can be: the content's height
  // less the box's.
  int ScrollPos() const { return scroll_; }
  int MaxScroll() const;
  // Scrolls to y, clamped to 0 .. MaxScroll.
  void ScrollTo(int y);
  // Scrolls the least that brings the control (on the content, at any depth) wholly into view,
  // its top first when it is taller than the box.
  void ScrollInView(const TControl* control);
  // Pixels one notch of the wheel scrolls.
  int WheelStep = 48;
  // When the content's colour is not to be used, the form the box is on paints the background
  // behind the content (WM_ERASEBKGND to the form, the canvas moved to the form's client).
  bool ParentBackground = true;

  // After the position or the range changed.
  TNotifyEvent OnScroll;

 protected:
  void WndProc(TMessage& msg) override;
  void Resized() override;

 private:
  class TContent;
  class TFocusWatch;
  void Place();
  TContent* content_ = nullptr;
  std::unique_ptr<TFocusWatch> focusWatch_;
  int contentHeight_ = 0;
  int scroll_ = 0;
};
