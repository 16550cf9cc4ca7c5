// Window behaviour of the skinned form: the window states emulated by moving and sizing the
// window, rolling up, the caption double-click, snapping to the screen's edges, the alpha fade-in,
// the caption button commands and the small caption icon.
#include <algorithm>

#include "Mdi.h"
#include "bsSkinForm.h"
#include "bsSkinHint.h"
#include "bsSkinPopupMenu.h"
#include "bsTrayIcon.h"
#include "bsUtils.h"

using namespace bsFormMetrics;

namespace {

// The first skinned-form component a form owns.
TbsSkinForm* SkinFormOf(TForm* form) {
  for (int i = 0; i < form->ComponentCount(); ++i)
    if (auto* sf = dynamic_cast<TbsSkinForm*>(form->Components(i))) return sf;
  return nullptr;
}

}  // namespace

std::string TbsSkinForm::CaptionText() const {
  // An MDI main form names its maximized child.
  if (HasMaximizedChild && form_->FormStyle() == fsMDIForm)
    if (TbsSkinForm* child = FindMaximizedChild()) return form_->Caption() + " - [" + child->Form()->Caption() + "]";
  return form_->Caption();
}

void TbsSkinForm::RunObjectCommand(int command) {
  switch (command) {
    case cmClose: form_->Close(); break;
    case cmMaximize:
      // A rolled-up window is rolled down before it is maximized, as the caption double click
      // does; otherwise it would stay marked rolled up at full height.
      if (!Maximized && RolledUp) SetRolledUp(false);
      SetSkinWindowState(Maximized ? wsNormal : wsMaximized);
      break;
    case cmMinimize:
      if (AlwaysMinimizeToTray) TrayMinimize();
      else SetSkinWindowState(Minimized ? wsNormal : wsMinimized);
      break;
    case cmRollUp: SetRolledUp(!RolledUp); break;
    case cmMinimizeToTray: TrayMinimize(); break;
    default: break;  // system menu: opened on press; custom: no window action
  }
}

void TbsSkinForm::SetTrayIcon(TbsTrayIcon* icon) {
  if (trayIcon_ == icon) return;
  if (trayIcon_) {
    if (trayRestoreIsDblClick_) trayIcon_->OnDblClick = nullptr;
    RemoveFreeNotification(trayIcon_);
  }
  trayIcon_ = icon;
  trayRestoreIsDblClick_ = false;
  if (!icon) return;
  FreeNotification(icon);
  if (!AlwaysShowInTray) icon->SetIconVisible(false);
  icon->MinimizeToTray = false;
  if (!icon->PopupMenu()) icon->SetPopupMenu(TrayMenu());
  if (!icon->OnDblClick) {
    icon->OnDblClick = [this](TComponent*) { TrayRestore(); };
    trayRestoreIsDblClick_ = true;
  }
}

void TbsSkinForm::TrayMinimize() {
  if (!trayIcon_) return;
  trayIcon_->MinimizeToTray = true;
  // The tray icon hears the application minimized: it hides the application and shows itself.
  Application()->Minimize();
  if (OnMinimizeToTray) OnMinimizeToTray(this);
}

void TbsSkinForm::TrayRestore() {
  if (!trayIcon_) return;
  trayIcon_->MinimizeToTray = false;
  trayIcon_->ShowApplication();
  Application()->Restore();
  if (!AlwaysShowInTray) trayIcon_->SetIconVisible(false);
  if (OnRestoreFromTray) OnRestoreFromTray(this);
}

TbsSkinPopupMenu* TbsSkinForm::TrayMenu() {
  if (trayMenu_) return trayMenu_;
  trayMenu_ = new TbsSkinPopupMenu(form_);
  FreeNotification(trayMenu_);
  trayMenu_->SetSkinData(menusSkinData_ ? menusSkinData_ : skinData_);
  TbsResourceStrData* strings = skinData_ ? skinData_->ResourceStrData() : nullptr;
  auto add = [&](const char* name, const char* key, const char* text, TNotifyEvent click) {
    auto* item = new TMenuItem(nullptr);
    item->SetName(name);
    const std::string s = strings ? strings->GetResStr(key) : std::string();
    item->Caption = s.empty() ? std::string(text) : s;
    item->OnClick = std::move(click);
    trayMenu_->Items()->Add(item);
    return item;
  };
  add("TRAY_SF_RESTORE", "MI_RESTORECAPTION", "&Restore", [this](TComponent*) { TrayRestore(); });
  auto* divider = new TMenuItem(nullptr);
  divider->Caption = "-";
  trayMenu_->Items()->Add(divider);
  add("TRAY_SF_CLOSE", "MI_CLOSECAPTION", "&Close", [this](TComponent*) { form_->Close(); })->ShortCut =
      ShortCut(VK_F4, ssAlt);
  return trayMenu_;
}

void TbsSkinForm::SetSkinHint(TbsSkinHint* hint) {
  if (skinHint_ == hint) return;
  if (skinHint_) {
    skinHint_->HideObjectHint();
    RemoveFreeNotification(skinHint_);
  }
  skinHint_ = hint;
  if (hint) FreeNotification(hint);
}

void TbsSkinForm::SetSkinWindowState(TWindowState state) {
  if (state == SkinWindowState()) return;
  if (SetMDIChildState(state)) return;
  if (form_->CompositorPlaces()) {
    // The compositor places the window (a client cannot put itself at the work area's corner):
    // the state is asked of it, and the frame follows the size it gives.
    if (state == wsNormal && RolledUpWhileMaximized && RolledUp) {
      RolledUp = false;
      if (OnChangeRollUpState) OnChangeRollUpState(this);
    }
    RolledUpWhileMaximized = false;
    Maximized = state == wsMaximized;
    Minimized = state == wsMinimized;
    form_->AskWindowState(state);
    RepaintFrame();
    return;
  }
  const TRect bounds = form_->BoundsRect();
  switch (state) {
    case wsMinimized: {
      if (Application()->MainForm() == form_) {
        Application()->Minimize();
        return;
      }
      if (IsNullRect(RestoreBounds)) RestoreBounds = bounds;
      Minimized = true;
      Maximized = false;
      const TPoint slot = FindMinimizedSlot();
      form_->SetBounds(slot.X, slot.Y, MinTrackWidth(), MinTrackHeight());
      break;
    }
    case wsMaximized: {
      if (IsNullRect(RestoreBounds)) RestoreBounds = bounds;
      Maximized = true;
      Minimized = false;
      TRect area;
      GetMonitorArea(form_, !MaximizeOnFullScreen, area);
      if (!MaximizeOnFullScreen) {
        TRect monitor = area, screen;
        GetMonitorArea(form_, false, monitor);
        GetScreenArea(false, screen);
        // A task bar hidden at an edge of the screen stays reachable.
        if (area.Width() == monitor.Width() && area.Height() == monitor.Height() && monitor == screen)
          area = Rect(area.Left + 1, area.Top + 1, area.Right - 1, area.Bottom - 1);
      }
      form_->SetBounds(area.Left, area.Top, area.Width(), area.Height());
      break;
    }
    case wsNormal: {
      const bool wasRolledUpMaximized = RolledUpWhileMaximized;
      RolledUpWhileMaximized = false;
      Maximized = Minimized = false;
      // Rolled up while maximized: the restored window shows its whole restore bounds, so it is
      // no longer rolled up.
      if (wasRolledUpMaximized && RolledUp) {
        RolledUp = false;
        if (OnChangeRollUpState) OnChangeRollUpState(this);
      }
      if (!IsNullRect(RestoreBounds)) {
        const TRect& r = RestoreBounds;
        form_->SetBounds(r.Left, r.Top, r.Width(), r.Height());
      }
      StartHoverTimer();
      if (form_->Width() == bounds.Width() && form_->Height() == bounds.Height()) NudgeWidth();
      RepaintForm();
      RestoreBounds = TRect{};
      break;
    }
  }
  RepaintFrame();
}

TPoint TbsSkinForm::FindMinimizedSlot() {
  if (form_->FormStyle() == fsMDIChild) return FindMDIMinimizedSlot();
  const int w = MinTrackWidth(), h = MinTrackHeight();
  TRect area;
  GetMonitorArea(form_, true, area);
  int x = area.Left, y = area.Bottom - h;
  TApplication* app = Application();
  auto taken = [&](int left, int top) {
    for (int i = 0; i < app->FormCount(); ++i) {
      TForm* f = app->Forms(i);
      if (f == form_ || f == app->MainForm() || !f->Visible()) continue;
      TbsSkinForm* sf = SkinFormOf(f);
      if (sf && sf->Minimized && f->Left() == left && f->Top() == top) return true;
    }
    return false;
  };
  while (taken(x, y)) {
    x += w;
    if (x + w > area.Right) {
      x = area.Left;
      y -= h;
    }
    if (y < area.Top) return TPoint{area.Left, area.Bottom - h};
  }
  return TPoint{x, y};
}

void TbsSkinForm::SetRolledUp(bool value) {
  if (!(borderIcons_ & biRollUp) || Minimized) return;
  if (RolledUp && Maximized && !RolledUpWhileMaximized) return;
  // Rolling up twice would save the rolled-up height as the height to return to.
  if (value == RolledUp) return;
  if (Maximized) RolledUpWhileMaximized = value;
  RolledUp = value;
  if (value) {
    HeightBeforeRollUp = form_->Height();
    form_->SetHeight(MinTrackHeight());
  } else {
    form_->SetHeight(HeightBeforeRollUp);
  }
  RepaintFrame();
  if (OnChangeRollUpState) OnChangeRollUpState(this);
}

void TbsSkinForm::CaptionDoubleClick() {
  const bool sizeable = form_->Sizeable();
  if (sizeable && Minimized) SetSkinWindowState(wsNormal);
  else if (sizeable && !Maximized && !RolledUp && (borderIcons_ & biMaximize)) SetSkinWindowState(wsMaximized);
  else if (sizeable && Maximized && !RolledUpWhileMaximized) SetSkinWindowState(wsNormal);
  else SetRolledUp(!RolledUp);
}

void TbsSkinForm::KeepOnWorkArea() {
  if (Maximized || Minimized || form_->Parent()) return;
  TRect area;
  // An MDI child is kept on its MDI client's area.
  if (form_->FormStyle() == fsMDIChild) area = MDIClientArea();
  else GetMonitorArea(form_, true, area);
  if (area.Width() <= 0 || area.Height() <= 0) return;
  const int width = std::min(form_->Width(), area.Width()), height = std::min(form_->Height(), area.Height());
  int left = std::clamp(form_->Left(), area.Left, area.Right - width);
  int top = std::clamp(form_->Top(), area.Top, area.Bottom - height);
  if (left != form_->Left() || top != form_->Top() || width != form_->Width() || height != form_->Height())
    form_->SetBounds(left, top, width, height);
}

void TbsSkinForm::SnapToEdges(int& left, int& top) {
  TRect area;
  TForm* main = Application()->MainForm();
  if (form_->FormStyle() == fsMDIChild && main && main->ClientHandle()) {
    // An MDI child snaps to its MDI client's area, on the screen as the moving rectangle is.
    area = MDIClientArea();
    const TPoint origin = main->ClientHandle()->ClientToScreen(TPoint{0, 0});
    OffsetRect(area, origin.X, origin.Y);
  } else {
    GetMonitorArea(form_, true, area);
  }
  const int M = MagneticSize;
  const int width = form_->Width(), height = form_->Height();
  if (area.Left - M < left && left < area.Left + M) left = area.Left;
  if (area.Top - M < top && top < area.Top + M) top = area.Top;
  const int right = left + width, bottom = top + height;
  if (area.Right - M < right && right < area.Right + M) left = area.Right - width;
  if (area.Bottom - M < bottom && bottom < area.Bottom + M) top = area.Bottom - height;
}

// ---- alpha blending -----------------------------------------------------------------------------

void TbsSkinForm::SetAlpha(int alpha) {
  SetWindowAlpha(form_, alpha);
  if (OnAlphaChanged) OnAlphaChanged(alpha);
}

void TbsSkinForm::SetLayered(bool on) {
  // The toolkit's window opacity stands in for the layered style: without it the window is opaque.
  if (layered_ && !on) SetAlpha(255);
  layered_ = on;
}

void TbsSkinForm::SetAlphaBlend(bool value) {
  if (value == AlphaBlend) return;
  AlphaBlend = value;
  if (Destroying() || !IsLayeredWindowOS()) return;
  if (value) {
    SetLayered(true);
    SetAlpha(AlphaBlendValue);
  } else {
    SetLayered(false);
  }
}

void TbsSkinForm::SetAlphaBlendValue(int value) {
  if (value == AlphaBlendValue) return;
  AlphaBlendValue = value;
  if (AlphaBlend && !Destroying() && IsLayeredWindowOS()) SetAlpha(value);
}

void TbsSkinForm::AlphaTimer() {
  const int target = AlphaBlendAnimation && !AlphaBlend ? 255 : AlphaBlendValue;
  if (AlphaBlendAnimation) {
    // One step of the fade-in per tick, so that every step is shown; the window is painted
    // before the first.
    if (fadeAlpha_ == 0) {
      form_->Repaint();
      SetTimer(form_, 1, kAlphaPeriodMs);
    }
    fadeAlpha_ = std::min(fadeAlpha_ + kAlphaStep, target);
    SetAlpha(fadeAlpha_);
    if (fadeAlpha_ < target) return;
    fadeAlpha_ = 0;
  } else if (target != 255) {
    SetAlpha(AlphaBlendValue);
  }
  KillTimer(form_, 1);
  if (target == 255) SetLayered(false);
}

// ---- small icon ---------------------------------------------------------------------------------

const TBitmap& TbsSkinForm::SmallIcon() {
  if (smallIconMade_) return smallIcon_;
  smallIconMade_ = true;
  smallIcon_ = form_->SmallIcon(clBtnFace);
  return smallIcon_;
}
