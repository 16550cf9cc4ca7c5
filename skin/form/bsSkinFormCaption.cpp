// The form's side of the caption objects: building them from the skin (or the default buttons),
// the border-icon rules, hints, layout on the frame, hot-object tracking, mouse routing and the
// three timers.
#include <QCursor>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "bsSkinForm.h"
#include "bsUtils.h"

void TbsSkinForm::BuildFrameObjects() {
  FrameObjects.clear();
  HotObject = PreviousHotObject = CapturedObject = -1;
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
  HotObject = PreviousHotObject = CapturedObject = -1;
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

namespace {
// Where a picture rect lies relative to the frame picture's four corner regions.
enum TCorner { cNone, cLT, cRT, cLB, cRB };
}  // namespace

void TbsSkinForm::LayoutFrameObjects() {
  if (!skinned_ || FrameObjects.empty()) return;
  const TbsSkinData& d = *skinData_;
  const int PW = d.Picture->Width(), PH = d.Picture->Height();
  const int dw = FrameWidth - PW, dh = FrameHeight - PH;
  const TRect regions[] = {Rect(0, 0, d.LeftTopPoint.X, d.LeftTopPoint.Y),
                           Rect(d.RightTopPoint.X, 0, PW, d.RightTopPoint.Y),
                           Rect(0, d.LeftBottomPoint.Y, d.LeftBottomPoint.X, PH),
                           Rect(d.RightBottomPoint.X, d.RightBottomPoint.Y, PW, PH)};
  auto where = [&](TPoint p) {
    for (int i = 0; i < 4; ++i)
      if (PtInRect(regions[i], p)) return TCorner(i + 1);
    return cNone;
  };
  // 1. Objects painted in the frame picture follow the corner they belong to.
  for (auto& obj : FrameObjects) {
    if (obj->SkinRectInAPicture) continue;
    TRect r = obj->SkinRect;
    const TPoint tl{r.Left, r.Top}, br{r.Right, r.Bottom};
    auto inside = [&](int i) { return PtInRect(regions[i], tl) && PtInRect(regions[i], br); };
    if (inside(0)) {
    } else if (inside(1)) {
      OffsetRect(r, dw, 0);
    } else if (inside(2)) {
      OffsetRect(r, 0, dh);
    } else if (inside(3)) {
      OffsetRect(r, dw, dh);
    } else {
      const TCorner a = where(tl), b = where(br);
      if (a == cLT && b == cRB) {
        r.Right += dw;
        r.Bottom += dh;
      } else if (a == cLT && b == cRT) {
        r.Right += dw;
      } else if (a == cLB && b == cRB) {
        r.Right += dw;
        OffsetRect(r, 0, dh);
      } else if (a == cLT && b == cLB) {
        r.Bottom += dh;
      } else if (a == cRT && b == cRB) {
        OffsetRect(r, dw, 0);
        r.Bottom += dh;
      }
    }
    obj->ObjectRect = r;
  }
  // 2. Buttons drawn from the active pictures are placed in the buttons (or caption) rect.
  TRect place;
  bool onCaption = false;
  if (IsNullRect(ScaledButtonsRect) && !IsNullRect(ScaledCaptionRect)) {
    place = ScaledCaptionRect;
    onCaption = true;
  } else if (!IsNullRect(ScaledButtonsRect)) {
    place = ScaledButtonsRect;
  } else {
    return;
  }
  auto takesPart = [](const TbsActiveSkinObject& o) {
    return o.Visible && o.SkinRectInAPicture && (o.IsStdButton() || o.IsAnimation());
  };
  auto size = [this](const TbsActiveSkinObject& o) {
    if (o.Command() == cmSysMenu && ShowIcon()) {
      const TBitmap& icon = SmallIcon();
      return TSize{icon.Width(), icon.Height()};
    }
    return TSize{o.SkinRect.Width(), o.SkinRect.Height()};
  };
  TbsActiveSkinObject* caption = nullptr;
  TbsActiveSkinObject* sysMenu = nullptr;
  for (auto& obj : FrameObjects) {
    if (!caption && obj->IsCaptionObject()) caption = obj.get();
    if (!sysMenu && takesPart(*obj) && obj->Command() == cmSysMenu) sysMenu = obj.get();
  }
  std::vector<TbsActiveSkinObject*> row;
  for (int command : {int(cmClose), int(cmMaximize), int(cmMinimize), int(cmRollUp), int(cmMinimizeToTray)}) {
    for (auto& obj : FrameObjects) {
      if (takesPart(*obj) && obj->Command() == command) {
        row.push_back(obj.get());
        break;
      }
    }
  }
  for (auto& obj : FrameObjects)
    if (takesPart(*obj) && obj->Command() == cmDefault) row.push_back(obj.get());
  const int y = place.Top;
  if (!ButtonsLeftAligned) {
    int x = place.Right;
    for (TbsActiveSkinObject* o : row) {
      const TSize s = size(*o);
      o->ObjectRect = Rect(x - s.cx, y, x, y + s.cy);
      x -= s.cx + ButtonGap;
    }
    if (caption && onCaption) caption->ObjectRect.Right = x + ButtonGap;
    if (sysMenu) {
      const TSize s = size(*sysMenu);
      x = ScaledCaptionRect.Left;
      const int top = ScaledCaptionRect.Height() / 2 + ScaledCaptionRect.Top - s.cy / 2;
      sysMenu->ObjectRect = Rect(x, top, x + s.cx, top + s.cy);
      x += s.cx + ButtonGap;
      if (caption) caption->ObjectRect.Left = x - ButtonGap;
    }
  } else {
    int x = place.Left;
    if (onCaption && sysMenu) row.push_back(sysMenu);
    for (TbsActiveSkinObject* o : row) {
      const TSize s = size(*o);
      o->ObjectRect = Rect(x, y, x + s.cx, y + s.cy);
      x += s.cx + ButtonGap;
    }
    if (caption && onCaption) caption->ObjectRect.Left = x + ButtonGap;
  }
}

// ---- hot object, capture and mouse routing ------------------------------------------------------

void TbsSkinForm::TestHotObject(int x, int y, bool inFrame) {
  if (FrameObjects.empty() || !IsFormActive()) return;
  PreviousHotObject = HotObject;
  int found = -1;
  for (int i = 0; i < int(FrameObjects.size()); ++i) {
    const auto& o = FrameObjects[std::size_t(i)];
    if (o->Enabled && o->Visible && PtInRect(o->ObjectRect, Point(x, y))) {
      found = i;
      break;
    }
  }
  HotObject = inFrame ? found : -1;
  if (CapturedObject >= 0 && HotObject != CapturedObject) HotObject = -1;
  if (HotObject == PreviousHotObject) return;
  // The hint window comes with the skinned hints; until then objects only change their looks.
  if (PreviousHotObject >= 0 && PreviousHotObject < int(FrameObjects.size())) {
    auto& prev = FrameObjects[std::size_t(PreviousHotObject)];
    if (prev->Enabled && prev->Visible) prev->MouseLeave();
  }
  if (HotObject >= 0 && HotObject < int(FrameObjects.size())) {
    auto& hot = FrameObjects[std::size_t(HotObject)];
    if (hot->Enabled && hot->Visible) hot->MouseEnter();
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
  if (HotObject < 0 || HotObject >= int(FrameObjects.size())) return;
  TbsActiveSkinObject* obj = FrameObjects[std::size_t(HotObject)].get();
  if (!obj->IsCaptionObject() && form_->Widget() && form_->Widget()->isVisible()) form_->Widget()->grabMouse();
  CapturedObject = HotObject;
  obj->MouseDown(x, y, button);
}

void TbsSkinForm::Release(TMouseButton button, int x, int y) {
  if (CapturedObject < 0 || CapturedObject >= int(FrameObjects.size())) return;
  TbsActiveSkinObject* obj = FrameObjects[std::size_t(CapturedObject)].get();
  if (!obj->IsCaptionObject() && form_->Widget() && QWidget::mouseGrabber() == form_->Widget())
    form_->Widget()->releaseMouse();
  CapturedObject = -1;
  // The object may close the form: nothing of it is touched afterwards.
  obj->MouseUp(x, y, button);
}

void TbsSkinForm::RouteFrameMouse(TMessage& msg) {
  const TPoint p = ScreenToWindow(TPoint{LoWord(msg.LParam), HiWord(msg.LParam)});
  const int hit = int(msg.WParam);
  auto object = [this](int index) -> TbsActiveSkinObject* {
    return index >= 0 && index < int(FrameObjects.size()) ? FrameObjects[std::size_t(index)].get() : nullptr;
  };
  switch (msg.Msg) {
    case WM_NCMOUSEMOVE:
      if (auto* o = object(CapturedObject >= 0 ? CapturedObject : HotObject)) o->MouseMove(p.X, p.Y);
      break;
    case WM_NCLBUTTONDOWN:
      // A press that started the move or size loop belongs to the loop.
      if (InSizeMove || form_->InSizeMoveLoop()) {
        if (!form_->InSizeMoveLoop()) InSizeMove = false;
        break;
      }
      TestHotObject(p.X, p.Y, true);
      Press(mbLeft, p.X, p.Y);
      if (hit == HTCAPTION) CapturedObject = -1;
      break;
    case WM_NCLBUTTONUP: Release(mbLeft, p.X, p.Y); break;
    case WM_NCLBUTTONDBLCLK:
      TestHotObject(p.X, p.Y, true);
      Press(mbLeft, p.X, p.Y);
      if (auto* o = object(HotObject)) o->DblClick();
      if (hit == HTCAPTION) {
        CaptionDoubleClick();
        CapturedObject = -1;
      }
      break;
    case WM_NCRBUTTONDOWN:
      TestHotObject(p.X, p.Y, true);
      Press(mbRight, p.X, p.Y);
      if (hit == HTCAPTION) {
        CapturedObject = -1;
        ShowSystemMenuAt(TPoint{LoWord(msg.LParam), HiWord(msg.LParam)});
      }
      break;
    case WM_NCRBUTTONUP: Release(mbRight, p.X, p.Y); break;
    case WM_NCRBUTTONDBLCLK:
      TestHotObject(p.X, p.Y, true);
      Press(mbRight, p.X, p.Y);
      if (hit == HTCAPTION) CapturedObject = -1;
      break;
    // While an object holds the capture its button-up may come as a client message.
    case WM_LBUTTONUP: Release(mbLeft, -1, -1); break;
    case WM_RBUTTONUP: Release(mbRight, -1, -1); break;
    default: break;
  }
}

TRect TbsSkinForm::ObjectScreenRect(const TbsActiveSkinObject* obj) const {
  TRect r = obj->ObjectRect;
  OffsetRect(r, form_->Left(), form_->Top());
  return r;
}

bool TbsSkinForm::ShowObjectMenu(TbsActiveSkinObject*, TComponent*, const TRect&) {
  // The skinned menu engine opens menus here (entering menu mode first). It is not part of the
  // program yet, so no menu opens.
  return false;
}

bool TbsSkinForm::ShowSystemMenuAt(TPoint) {
  // The system menu opens through the skinned menu engine (see ShowObjectMenu).
  return false;
}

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
  if (skinned_ && (FrameWidth < MinTrackWidth() || FrameHeight < MinTrackHeight())) return;
  TWindowCanvas dc(form_);
  if (!skinned_) {
    obj->Draw(dc.Canvas(), true);
    return;
  }
  const bool plain = IsFormActive() || !skinData_->AutoRenderingInactiveImage;
  if (plain) {
    obj->Draw(dc.Canvas(), true);
    return;
  }
  // The inactive effect covers the object as it covers the rest of the frame.
  TBitmap piece;
  piece.SetPixelFormat(pf24bit);
  piece.SetSize(obj->ObjectRect.Width(), obj->ObjectRect.Height());
  if (piece.Empty()) return;
  const TRect saved = obj->ObjectRect;
  piece.Canvas()->CopyRect(Rect(0, 0, piece.Width(), piece.Height()), *dc->Bitmap()->Canvas(), saved);
  OffsetRect(obj->ObjectRect, -saved.Left, -saved.Top);
  obj->Draw(piece.Canvas(), true);
  obj->ObjectRect = saved;
  dc->Draw(saved.Left, saved.Top, piece);
}

// ---- timers -------------------------------------------------------------------------------------

void TbsSkinForm::StartHoverTimer() {
  if (!FrameObjects.empty()) hoverTimer_->start();
}
void TbsSkinForm::StartMorphTimer() { morphStepTimer_->start(); }
void TbsSkinForm::StartFrameTimer() { frameStepTimer_->start(); }
bool TbsSkinForm::HoverTimerActive() const { return hoverTimer_->isActive(); }
bool TbsSkinForm::MorphTimerActive() const { return morphStepTimer_->isActive(); }
bool TbsSkinForm::FrameTimerActive() const { return frameStepTimer_->isActive(); }

void TbsSkinForm::HoverTimerTick() {
  if (FrameObjects.empty()) {
    hoverTimer_->stop();
    return;
  }
  if (!IsFormActive()) return;
  if (form_->InSizeMoveLoop()) {
    hoverTimer_->stop();
    return;
  }
  const QPoint c = QCursor::pos();
  const TPoint p = ScreenToWindow(TPoint{c.x(), c.y()});
  const TRect client = skinned_ ? ScaledClientRect
                                : Rect(3, DefaultCaptionHeight() + 3, FrameWidth - 3, FrameHeight - 3);
  if (!PtInRect(client, p)) TestHotObject(p.X, p.Y, true);
  else if (HotObject >= 0) TestHotObject(-1, -1, true);
}

void TbsSkinForm::MorphStepTimerTick() {
  bool stepped = false;
  for (std::size_t i = 0; i < FrameObjects.size(); ++i) {
    TbsActiveSkinObject* o = FrameObjects[i].get();
    if (!o->Morphs() || !o->NeedsMorphStep()) continue;
    // Steps of a fifth, kept on the grid so that five steps always make the whole change.
    const double steps = std::round(o->MorphFactor * 5) + (o->Highlighted ? 1 : -1);
    o->MorphFactor = std::clamp(steps, 0.0, 5.0) / 5;
    RedrawObject(o);
    stepped = true;
  }
  if (!stepped) morphStepTimer_->stop();
}

void TbsSkinForm::FrameStepTimerTick() {
  bool due = false;
  for (auto& obj : FrameObjects) {
    auto* a = dynamic_cast<TbsSkinAnimateObject*>(obj.get());
    if (!a || !a->Highlighted || (a->Pressed && !IsNullRect(a->DownSkinRect))) continue;
    due = true;
    if (a->Elapsed < a->TimerInterval) {
      a->Elapsed += 25;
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
    a->Elapsed = 25;
  }
  if (!due) frameStepTimer_->stop();
}
