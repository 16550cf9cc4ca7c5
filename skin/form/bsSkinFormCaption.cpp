// The form's side of the caption objects: building them from the skin (or the default buttons),
// the border-icon rules, hints, layout on the frame, hot-object tracking, mouse routing and the
// three timers.
#include <algorithm>
#include <cmath>

#include "bsEffects.h"
#include "Input.h"
#include "SysInfo.h"
#include "bsSkinForm.h"
#include "bsSkinHint.h"
#include "bsUtils.h"

using namespace bsFormMetrics;

void TbsSkinForm::BuildFrameObjects() {
  FrameObjects.clear();
  hotObject_ = previousHotObject_ = capturedObject_ = -1;
  InvalidateGeometry();
  if (!skinData_ || skinData_->Empty()) return;
  TbsSkinData* d = skinData_;
  for (const auto& desc : d->SkinObjects) {
    const TbsDataSkinObject* o = desc.get();
    // Menu items, menu-bar items and menu-bar buttons belong to the menus, not to the frame.
    if (dynamic_cast<const TbsDataSkinMainMenuBarButton*>(o) || dynamic_cast<const TbsDataSkinMenuItem*>(o) ||
        dynamic_cast<const TbsDataSkinMainMenuItem*>(o))
      continue;
    if (dynamic_cast<const TbsDataSkinStdButton*>(o)) FrameObjects.push_back(std::make_unique<TbsSkinStdButtonObject>(this, d, o));
    else if (dynamic_cast<const TbsDataSkinButton*>(o)) FrameObjects.push_back(std::make_unique<TbsSkinButtonObject>(this, d, o));
    else if (dynamic_cast<const TbsDataSkinCaption*>(o)) FrameObjects.push_back(std::make_unique<TbsSkinCaptionObject>(this, d, o));
    else if (dynamic_cast<const TbsDataSkinAnimate*>(o)) FrameObjects.push_back(std::make_unique<TbsSkinAnimateObject>(this, d, o));
    else if (dynamic_cast<const TbsDataUserObject*>(o)) FrameObjects.push_back(std::make_unique<TbsUserObject>(this, d, o));
  }
  ApplyButtonVisibility();
}

void TbsSkinForm::CreateDefaultButtons() {
  FrameObjects.clear();
  hotObject_ = previousHotObject_ = capturedObject_ = -1;
  InvalidateGeometry();
  const std::pair<const char*, TbsStdCommand> buttons[] = {
      {"closebutton", cmClose},   {"maxbutton", cmMaximize},    {"minbutton", cmMinimize},
      {"rollupbutton", cmRollUp}, {"sysmenubutton", cmSysMenu}, {"traybutton", cmMinimizeToTray}};
  for (const auto& [name, command] : buttons)
    FrameObjects.push_back(std::make_unique<TbsSkinStdButtonObject>(this, skinData_, name, command));
  ApplyButtonVisibility();
}

void TbsSkinForm::ApplyButtonVisibility() {
  auto hide = [](TbsActiveSkinObject& o) {
    o.Enabled = false;
    // A button painted in the frame picture stays so that its disabled look covers it.
    o.Visible = !o.SkinRectInAPicture;
  };
  for (auto& obj : FrameObjects) {
    if (!obj->IsStdButton() && !obj->IsAnimation()) continue;
    if (HideCaptionButtons) {
      hide(*obj);
      continue;
    }
    if (auto* a = dynamic_cast<TbsSkinAnimateObject*>(obj.get()); a && !a->ButtonStyle) continue;
    switch (obj->Command()) {
      case cmDefault: {
        bool visible = false;
        if (OnActivateCustomObject) OnActivateCustomObject(obj->IDName, visible);
        obj->Visible = visible;
        break;
      }
      case cmMinimizeToTray: if (!(borderIcons_ & biMinimizeToTray)) hide(*obj); break;
      case cmRollUp: if (!(borderIcons_ & biRollUp)) hide(*obj); break;
      case cmMaximize: if (!(borderIcons_ & biMaximize)) hide(*obj); break;
      case cmMinimize: if (!(borderIcons_ & biMinimize)) hide(*obj); break;
      case cmSysMenu: if (!(borderIcons_ & biSystemMenu)) hide(*obj); break;
      default: break;  // close is never hidden by the border icons
    }
  }
  InvalidateGeometry();
  LoadDefaultHints();
}

void TbsSkinForm::LoadDefaultHints() {
  if (!UseDefaultObjectHint || !skinData_) return;
  TbsResourceStrData* strings = skinData_->ResourceStrData();
  for (auto& obj : FrameObjects) {
    if (!obj->IsStdButton() && !obj->IsAnimation()) continue;
    const char* key = nullptr;
    const char* text = nullptr;
    switch (obj->Command()) {
      case cmClose: key = "CLOSEBUTTON_HINT"; text = "Close"; break;
      case cmMaximize: key = "MAXBUTTON_HINT"; text = "Maximize"; break;
      case cmMinimize: key = "MINBUTTON_HINT"; text = "Minimize"; break;
      case cmSysMenu: key = "MENUBUTTON_HINT"; text = "System menu"; break;
      case cmRollUp: key = "ROLLUPBUTTON_HINT"; text = "Roll Up"; break;
      case cmMinimizeToTray: key = "TRAYBUTTON_HINT"; text = "Minimize to Tray"; break;
      default: continue;  // custom objects keep their own hint
    }
    obj->Hint = strings ? strings->GetResStr(key) : text;
  }
}

// ---- hot object, capture and mouse routing ------------------------------------------------------

void TbsSkinForm::TestHotObject(int x, int y, bool inFrame) {
  if (FrameObjects.empty() || !IsFormActive()) return;
  Geometry();  // objects lie where the current geometry places them
  previousHotObject_ = hotObject_;
  int found = -1;
  for (int i = 0; i < int(FrameObjects.size()); ++i) {
    const auto& o = FrameObjects[std::size_t(i)];
    if (o->Enabled && o->Visible && PtInRect(o->ObjectRect, Point(x, y))) {
      found = i;
      break;
    }
  }
  hotObject_ = inFrame ? found : -1;
  if (capturedObject_ >= 0 && hotObject_ != capturedObject_) hotObject_ = -1;
  if (hotObject_ == previousHotObject_) return;
  if (previousHotObject_ >= 0 && previousHotObject_ < int(FrameObjects.size())) {
    auto& prev = FrameObjects[std::size_t(previousHotObject_)];
    if (prev->Enabled && prev->Visible) {
      prev->MouseLeave();
      if (ObjectHintsOn() && !prev->Hint.empty()) skinHint_->HideObjectHint();
    }
  }
  if (hotObject_ >= 0 && hotObject_ < int(FrameObjects.size())) {
    auto& hot = FrameObjects[std::size_t(hotObject_)];
    if (hot->Enabled && hot->Visible) {
      hot->MouseEnter();
      if (ObjectHintsOn() && !hot->Hint.empty()) skinHint_->ActivateObjectHint(hot->Hint);
    }
  }
}

void TbsSkinForm::ResetObjectStates() {
  for (auto& obj : FrameObjects) {
    if (auto* a = dynamic_cast<TbsSkinAnimateObject*>(obj.get())) {
      a->Hovered = a->Highlighted = false;
      a->FrameIndex = 1;
    } else if (!obj->IsCaptionObject()) {
      obj->Highlighted = obj->Hovered = false;
      obj->MorphFactor = 0;
    }
  }
}

void TbsSkinForm::Press(TMouseButton button, int x, int y) {
  if (hotObject_ < 0 || hotObject_ >= int(FrameObjects.size())) return;
  TbsActiveSkinObject* obj = FrameObjects[std::size_t(hotObject_)].get();
  // A press ends the object's hint, shown or pending.
  if (ObjectHintsOn()) skinHint_->HideObjectHint();
  // A button keeps the mouse until its release, wherever that happens.
  if (!obj->IsCaptionObject() && form_->Visible()) SetCapture(form_);
  capturedObject_ = hotObject_;
  // The object gets the point in its own coordinates.
  obj->MouseDown(x - obj->ObjectRect.Left, y - obj->ObjectRect.Top, button);
}

void TbsSkinForm::Release(TMouseButton button, int x, int y) {
  if (capturedObject_ < 0 || capturedObject_ >= int(FrameObjects.size())) return;
  TbsActiveSkinObject* obj = FrameObjects[std::size_t(capturedObject_)].get();
  if (!obj->IsCaptionObject() && GetCapture() == form_) ReleaseCapture();
  capturedObject_ = -1;
  // The object may close the form: nothing of it is touched afterwards.
  obj->MouseUp(x - obj->ObjectRect.Left, y - obj->ObjectRect.Top, button);
}

void TbsSkinForm::RouteFrameMouse(TMessage& msg) {
  const TPoint p = ScreenToWindow(TPoint{LoWord(msg.LParam), HiWord(msg.LParam)});
  const int hit = int(msg.WParam);
  auto object = [this](int index) -> TbsActiveSkinObject* {
    return index >= 0 && index < int(FrameObjects.size()) ? FrameObjects[std::size_t(index)].get() : nullptr;
  };
  switch (msg.Msg) {
    case WM_NCMOUSEMOVE:
      if (auto* o = object(capturedObject_ >= 0 ? capturedObject_ : hotObject_))
        o->MouseMove(p.X - o->ObjectRect.Left, p.Y - o->ObjectRect.Top);
      break;
    case WM_NCLBUTTONDOWN:
      // A press that started the move or size loop belongs to the loop.
      if (InSizeMove || form_->InSizeMoveLoop()) {
        if (!form_->InSizeMoveLoop()) InSizeMove = false;
        break;
      }
      TestHotObject(p.X, p.Y, true);
      Press(mbLeft, p.X, p.Y);
      if (hit == HTCAPTION) capturedObject_ = -1;
      break;
    case WM_NCLBUTTONUP: Release(mbLeft, p.X, p.Y); break;
    case WM_NCLBUTTONDBLCLK:
      TestHotObject(p.X, p.Y, true);
      Press(mbLeft, p.X, p.Y);
      if (auto* o = object(hotObject_)) o->DblClick();
      if (hit == HTCAPTION) {
        CaptionDoubleClick();
        capturedObject_ = -1;
      }
      break;
    case WM_NCRBUTTONDOWN:
      TestHotObject(p.X, p.Y, true);
      Press(mbRight, p.X, p.Y);
      if (hit == HTCAPTION) {
        capturedObject_ = -1;
        ShowSystemMenuAt(TPoint{LoWord(msg.LParam), HiWord(msg.LParam)});
      }
      break;
    case WM_NCRBUTTONUP: Release(mbRight, p.X, p.Y); break;
    case WM_NCRBUTTONDBLCLK:
      TestHotObject(p.X, p.Y, true);
      Press(mbRight, p.X, p.Y);
      if (hit == HTCAPTION) capturedObject_ = -1;
      break;
    // While an object holds the capture its button-up may come as a client message (its point
    // is not used: the object's own hover state says whether the release was inside).
    case WM_LBUTTONUP: Release(mbLeft, -1, -1); break;
    case WM_RBUTTONUP: Release(mbRight, -1, -1); break;
    default: break;
  }
}

TRect TbsSkinForm::ObjectScreenRect(const TbsActiveSkinObject* obj) const {
  TRect r = obj->ObjectRect;
  // The window's corner on screen (an MDI child's bounds are in its MDI client).
  const TPoint corner = ScreenToWindow(TPoint{0, 0});
  OffsetRect(r, -corner.X, -corner.Y);
  return r;
}

// ShowObjectMenu and ShowSystemMenuAt: bsSkinFormMenus.

void TbsSkinForm::ReleaseMenuObject() {
  for (auto& obj : FrameObjects) {
    auto* b = dynamic_cast<TbsSkinButtonObject*>(obj.get());
    if (b && b->Pressed && b->AttachedMenu) {
      b->SetPressed(false);
      return;
    }
  }
  for (auto& obj : FrameObjects) {
    auto* a = dynamic_cast<TbsSkinAnimateObject*>(obj.get());
    if (a && a->MenuShown) {
      a->Highlighted = true;
      a->FrameIndex = a->CountFrames;
      a->Pressed = a->MenuShown = false;
      a->PlayForward = false;
      StartFrameTimer();
      return;
    }
  }
}

// ---- painting one object ------------------------------------------------------------------------

void TbsSkinForm::RedrawObject(TbsActiveSkinObject* obj) {
  if (!obj || !form_ || form_->Destroying() || form_->BorderStyle() == bsNone) return;
  const TbsSkinFormGeometry& g = Geometry();
  if (skinned_ && (g.Width() < MinTrackWidth() || g.Height() < MinTrackHeight())) return;
  RedrawObjectInWindow(obj, g);
  // The frame in device pixels follows.
  const double ratio = form_->DevicePixelRatio();
  if (ratio == 1) return;
  if (skinned_ && stripsValid_) {
    // The object alone into the frame in device pixels when that frame is the current one and no
    // inactive effect spans it; else the frame is composed again.
    const bool effect = !IsFormActive() && skinData_->AutoRenderingInactiveImage;
    const TBitmap& shown = form_->DeviceFrame();
    const bool current = form_->DeviceFrameRatio() == ratio && shown.Width() == int(std::lround(g.Width() * ratio)) &&
                         shown.Height() == int(std::lround(g.Height() * ratio));
    if (current && !effect) {
      TPoint at;
      const TBitmap piece = DeviceObjectPiece(obj, g, ratio, at);
      form_->UpdateDeviceFrame(piece, at.X, at.Y);
      return;
    }
    TBitmap* source = stripsSource_ ? const_cast<TBitmap*>(stripsSource_) : skinData_->Picture.get();
    PaintDeviceFrame(g, source, ratio);
  } else if (!skinned_) {
    PaintDefaultObjectInDevice(obj, g, ratio);
  }
}

void TbsSkinForm::RedrawObjectInWindow(TbsActiveSkinObject* obj, const TbsSkinFormGeometry& g) {
  TWindowCanvas dc(form_);
  if (!skinned_) {
    obj->Draw(dc.Canvas(), true);
    return;
  }
  const bool plain = IsFormActive() || !skinData_->AutoRenderingInactiveImage;
  if (plain) {
    // An object lies on the top or bottom strip: the edges the window picture holds stay.
    const bool heldBefore = held_.valid && form_->FramePictureSerial() == held_.serial + 1;
    obj->Draw(dc.Canvas(), true);
    if (heldBefore) held_.serial = form_->FramePictureSerial();
    return;
  }
  KeepStrips(true, false);
  // The inactive effect covers the object as it covers the rest of the frame.
  TBitmap piece;
  piece.SetPixelFormat(pf24bit);
  piece.SetSize(obj->ObjectRect.Width(), obj->ObjectRect.Height());
  if (piece.Empty()) return;
  const TRect r = obj->ObjectRect;
  // Under the object: the kept strip as composed (before the effect), else the window's picture.
  const bool inTop = r.Bottom <= g.Client().Top;
  TBitmap& strip = inTop ? stripTop_ : stripBottom_;
  TRect under = r;
  if (!inTop) OffsetRect(under, 0, -g.Client().Bottom);
  if (stripsValid_ && !strip.Empty())
    piece.Canvas()->CopyRect(Rect(0, 0, piece.Width(), piece.Height()), *strip.Canvas(), under);
  else if (dc->Bitmap())
    piece.Canvas()->CopyRect(Rect(0, 0, piece.Width(), piece.Height()), *dc->Bitmap()->Canvas(), r);
  // The piece's canvas lies where the object does.
  piece.Canvas()->SetOrigin(-r.Left, -r.Top);
  obj->Draw(piece.Canvas(), true);
  piece.Canvas()->SetOrigin(0, 0);
  TbsEffectBmp e(piece);
  ApplyInactiveEffect(e, skinData_->InactiveEffect);
  e.Draw(dc.Canvas(), r.Left, r.Top);
}

// ---- timers -------------------------------------------------------------------------------------

// Starting a running timer leaves it running on its period.
void TbsSkinForm::StartHoverTimer() {
  if (!FrameObjects.empty()) hoverTimer_->SetEnabled(true);
}
void TbsSkinForm::StartMorphTimer() { morphStepTimer_->SetEnabled(true); }
void TbsSkinForm::StartFrameTimer() { frameStepTimer_->SetEnabled(true); }
bool TbsSkinForm::HoverTimerActive() const { return hoverTimer_->Running(); }
bool TbsSkinForm::MorphTimerActive() const { return morphStepTimer_->Running(); }
bool TbsSkinForm::FrameTimerActive() const { return frameStepTimer_->Running(); }

void TbsSkinForm::HoverTimerTick() {
  if (FrameObjects.empty()) {
    hoverTimer_->SetEnabled(false);
    return;
  }
  if (!IsFormActive()) return;
  if (form_->InSizeMoveLoop()) {
    hoverTimer_->SetEnabled(false);
    return;
  }
  const TPoint p = ScreenToWindow(GetCursorPos());
  if (!PtInRect(Geometry().Client(), p)) TestHotObject(p.X, p.Y, true);
  else if (hotObject_ >= 0) TestHotObject(-1, -1, true);
}

void TbsSkinForm::MorphStepTimerTick() {
  bool stepped = false;
  for (std::size_t i = 0; i < FrameObjects.size(); ++i) {
    TbsActiveSkinObject* o = FrameObjects[i].get();
    if (!o->Morphs() || !o->NeedsMorphStep()) continue;
    // Equal steps, kept on the grid so that the steps always make the whole change.
    const double steps = std::round(o->MorphFactor * kMorphSteps) + (o->Highlighted ? 1 : -1);
    o->MorphFactor = std::clamp(steps, 0.0, double(kMorphSteps)) / kMorphSteps;
    RedrawObject(o);
    stepped = true;
  }
  if (!stepped) morphStepTimer_->SetEnabled(false);
}

void TbsSkinForm::FrameStepTimerTick() {
  bool due = false;
  for (auto& obj : FrameObjects) {
    auto* a = dynamic_cast<TbsSkinAnimateObject*>(obj.get());
    if (!a || !a->Highlighted || (a->Pressed && !IsNullRect(a->DownSkinRect))) continue;
    due = true;
    if (a->Elapsed < a->TimerInterval) {
      a->Elapsed += kFramePeriodMs;
      continue;
    }
    if (a->PlayForward) {
      if (++a->FrameIndex > a->CountFrames) a->FrameIndex = 1;
      if (!a->Cycle && a->FrameIndex == a->CountFrames) a->Highlighted = false;
    } else {
      if (--a->FrameIndex <= 0) a->FrameIndex = a->CountFrames;
      if (a->FrameIndex == 1) a->Highlighted = false;
    }
    RedrawObject(a);
    a->Elapsed = kFramePeriodMs;
  }
  if (!due) frameStepTimer_->SetEnabled(false);
}
