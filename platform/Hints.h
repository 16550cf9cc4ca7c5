// Control hints (tooltips) of the application, in the classic shape: a hint window class that a
// program may replace, the show-hint switch, the pauses, and the show-hint event.
//
// While ShowHint is on, the service watches the mouse messages of the program (a message hook):
// when the mouse rests on a control with ShowHint and a Hint (the control itself, or the nearest
// parent that has both; windowless children count), the hint window shows the hint after
// HintPause (HintShortPause when a hint was showing just before), under the cursor, and hides it
// after HintHidePause, at a button press, a key press or a wheel turn, and when the mouse moves
// to another control. The hint comes back only after the mouse has left the control.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "Popup.h"

// The application's hint window: a popup sized to its text. ActivateHint takes the rectangle
// (screen coordinates) that CalcHintRect gave, moved to the hint's place.
class THintWindow : public TPopupWindow {
 public:
  explicit THintWindow(TComponent* owner);
  virtual void ActivateHint(TRect rect, const std::string& text);
  // The rectangle, at (0, 0), that holds the text.
  virtual TRect CalcHintRect(int maxWidth, const std::string& text);
  // Hides the window (not shown, no activation change).
  void ReleaseHint();

 protected:
  void DefaultHandler(TMessage& msg) override;
};

// Text measured and drawn as the classic calculate-rectangle measure does with no other format
// flags: every explicit line break ("\n", "\r\n") starts a line, nothing wraps. Lines are one
// text height apart; an empty text is one empty line.
TSize MultiLineTextExtent(TCanvas* canvas, const std::string& text);
void DrawMultiLineText(TCanvas* canvas, int x, int y, const std::string& text);

// What the show-hint event may change before a hint shows.
struct THintInfo {
  TControl* HintControl = nullptr;
  TPoint CursorPos;    // screen
  TPoint HintPos;      // screen: top-left of the hint
  int HideTimeout = 0;  // milliseconds
};
using TShowHintEvent = std::function<void(std::string& hintStr, bool& canShow, THintInfo& info)>;
using THintWindowClass = std::function<std::unique_ptr<THintWindow>()>;

// Height in pixels the hint goes below the cursor's hot spot (the system cursor's height).
int SystemCursorHeight();

class THintService {
 public:
  THintService();
  ~THintService();
  THintService(const THintService&) = delete;
  THintService& operator=(const THintService&) = delete;

  // On: the hint window is made from the class and the mouse is watched; off: the window goes.
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool v);
  // The class takes effect when the hint window is made next (switch ShowHint off and on).
  void SetHintWindowClass(THintWindowClass cls) { windowClass_ = std::move(cls); }
  unsigned HintPause = 500;
  unsigned HintShortPause = 50;
  unsigned HintHidePause = 2500;
  TShowHintEvent OnShowHint;

  THintWindow* HintWindow() const { return window_.get(); }
  // The control whose hint is pending or shown (null: none).
  TControl* HintControl() const { return control_; }
  // Hides a shown hint and forgets a pending one.
  void CancelHint();

 private:
  class TWatch;
  bool Hooked(TControl* target, TMessage& msg);
  void MouseOver(TControl* control);
  void ShowNow();
  void HideNow();
  bool showHint_ = false;
  THintWindowClass windowClass_;
  std::unique_ptr<THintWindow> window_;
  std::unique_ptr<TWatch> watch_;
  TControl* control_ = nullptr;
  bool shown_ = false;        // the hint of control_ is on screen
  bool done_ = false;         // control_'s hint was shown or cancelled: not again until it changes
  int hook_ = -1;
};

THintService& ApplicationHints();
