// Skinned hints: TbsSkinHint, a component on the main form that makes TbsSkinHintWindow the
// application's hint window class (every control hint is drawn from the skin's [HINTWINDOW]
// description, or in a plain look without one), and that shows hints on request for things
// that are not controls (the skinned form's caption objects).
#pragma once
#include <memory>
#include <string>

#include "Classes.h"
#include "Fonts.h"
#include "Graphics.h"
#include "Hints.h"
#include "Timers.h"
#include "bsSkinData.h"

class TbsSkinHint;

// Pauses of the skinned hints (milliseconds).
constexpr unsigned bsHintShortPause = 100;

class TbsSkinHintWindow : public THintWindow {
 public:
  explicit TbsSkinHintWindow(TComponent* owner);

  // Shows text with rect's top-left corner as the hint's place (the size is measured here); shows
  // nothing while no TbsSkinHint of the main form is active.
  void ActivateHint(TRect rect, const std::string& text) override;
  TRect CalcHintRect(int maxWidth, const std::string& text) override;

  TbsSkinHint* HintComponent() const { return hintComponent_; }
  // The skin the hint is drawn from; null for the plain look.
  TbsSkinData* HintSkin() const { return hintSkin_; }
  // The text area and the description's corner points moved to the current size.
  TRect ClientArea() const { return clientArea_; }
  bool LayeredOn() const { return layeredOn_; }

 protected:
  void WndProc(TMessage& msg) override;

 private:
  void Prepare();  // hint component, skin and font of this activation
  TSize Measure(const std::string& text);
  void PaintHint(TCanvas* canvas);
  TbsSkinHint* hintComponent_ = nullptr;
  TbsSkinData* hintSkin_ = nullptr;
  TFont hintFont_;
  TRect clientArea_;
  TPoint frameLT_, frameRT_, frameLB_, frameRB_;
  bool layeredOn_ = false;
  int appliedAlpha_ = 0;
};

class TbsSkinHint : public TComponent {
 public:
  explicit TbsSkinHint(TComponent* owner);
  ~TbsSkinHint() override;

  // ---- Published properties ----
  TbsSkinData* SkinData() const { return skinData_; }
  void SetSkinData(TbsSkinData* data);
  bool Active() const { return active_; }
  // True deactivates every other active TbsSkinHint of the main form.
  void SetActive(bool value);
  bool AlphaBlend = false;
  int AlphaBlendValue = 0;
  const TFont& DefaultFont() const { return defaultFont_; }
  void SetDefaultFont(const TFont& f) { defaultFont_ = f; }
  bool UseSkinFont = true;
  TShowHintEvent OnShowHint;

  // Shows text in the component's own hint window under the cursor after the application's hint
  // pause; the hint hides again after the hint-hide pause.
  void ActivateObjectHint(const std::string& text);
  // Cancels a pending object hint and hides a shown one.
  void HideObjectHint();
  TbsSkinHintWindow* ObjectHintWindow() const { return objectHintWindow_.get(); }
  // A hint is pending or shown with its hide pause running.
  bool ObjectHintPending() const { return delayTimer_ && delayTimer_->Enabled(); }

  // The active component: the first active TbsSkinHint among the main form's components.
  static TbsSkinHint* FindActive();

  void Notification(TComponent* component, TOperation operation) override;

 private:
  void DelayTimerTick();
  TbsSkinData* skinData_ = nullptr;
  bool active_ = true;
  TFont defaultFont_;
  std::unique_ptr<TbsSkinHintWindow> objectHintWindow_;
  std::unique_ptr<TTimer> delayTimer_;
  bool delayShown_ = false;
  std::string pendingHintText_;
};
