// The MDI parts of the skinned form. A skinned MDI child minimizes, maximizes and restores
// through its MDI client and follows whatever state the client gives it; maximized, it fills
// the client's area without a frame, the main form's menu bar carries its buttons and the main
// form's caption names it. Minimized children line up from the bottom-left corner of the
// client at their frame's size. The main form's window menu lists the children; activation
// changes let the bars follow.
#include <algorithm>
#include <string>

#include "Forms.h"
#include "Mdi.h"
#include "Menus.h"
#include "bsSkinForm.h"
#include "bsUtils.h"

namespace {

// The window-menu item of a child is named after it: the child's name and this.
constexpr char kChildItemSuffix[] = "_SFCHILDITEM";

bool IsMDIChild(const TForm* f) { return f && f->FormStyle() == fsMDIChild; }

// The window menu must not be null; returns the first item whose name matches exactly, or null.
TMenuItem* ChildItem(TMenuItem* windowMenu, const std::string& name) {
  for (int i = 0; i < windowMenu->Count(); ++i)
    if (windowMenu->Items(i)->Name() == name) return windowMenu->Items(i);
  return nullptr;
}

// The suffix may appear anywhere in the name, not only at its end.
bool IsChildItemName(const std::string& name) { return name.find(kChildItemSuffix) != std::string::npos; }

}  // namespace

// Returns the form's first component that is a TbsSkinForm; a null form gives null.
TbsSkinForm* TbsSkinForm::SkinFormOf(const TForm* form) {
  if (!form) return nullptr;
  for (int i = 0; i < form->ComponentCount(); ++i)
    if (auto* sf = dynamic_cast<TbsSkinForm*>(form->Components(i))) return sf;
  return nullptr;
}

// The active child is checked first, so it wins when several children are maximized; a main form
// that is not an MDI form has none.
TbsSkinForm* TbsSkinForm::FindMaximizedChild() {
  TForm* main = Application()->MainForm();
  if (!main || main->FormStyle() != fsMDIForm) return nullptr;
  if (TbsSkinForm* active = SkinFormOf(main->ActiveMDIChild()); active && active->Maximized) return active;
  for (int i = 0; i < main->MDIChildCount(); ++i)
    if (TbsSkinForm* sf = SkinFormOf(main->MDIChildren(i)); sf && sf->Maximized) return sf;
  return nullptr;
}

// Each visible control aligned to an edge cuts that edge off. For example, in an 800 x 600 client
// with a 30-high top bar and a 150-wide left panel, the area is (150, 30, 800, 600), returned as
// (0, 0, 650, 570). Sizes are clamped at zero.
TRect TbsSkinForm::MDIClientArea() {
  TForm* main = Application()->MainForm();
  if (!main) return TRect{};
  const int width = main->ClientWidth(), height = main->ClientHeight();
  TRect area = Rect(0, 0, width, height);
  for (int i = 0; i < main->ControlCount(); ++i) {
    const TControl* c = main->Controls(i);
    if (!c->Visible()) continue;
    switch (c->Align()) {
      case alLeft: area.Left = std::max(area.Left, c->Left() + c->Width()); break;
      case alTop: area.Top = std::max(area.Top, c->Top() + c->Height()); break;
      case alRight: area.Right = std::min(area.Right, c->Left()); break;
      case alBottom: area.Bottom = std::min(area.Bottom, c->Top()); break;
      default: break;
    }
  }
  // The children's coordinates start at the client's corner.
  return Rect(0, 0, std::max(0, area.Width()), std::max(0, area.Height()));
}

// FollowMDIState raises minimizedSlotPending_, which PlaceMinimizedChild then uses up, so these
// calls keep this order.
bool TbsSkinForm::SetMDIChildState(TWindowState state) {
  if (!IsMDIChild(form_)) return false;
  form_->SetWindowState(state);
  FollowMDIState();
  PlaceMinimizedChild();
  return true;
}

void TbsSkinForm::FollowMDIState() {
  if (!IsMDIChild(form_)) return;
  const TWindowState state = form_->WindowState();
  // A state the skin already shows changes nothing, so repeated calls keep hover and object
  // states.
  if (state == SkinWindowState()) return;
  const bool wasMaximized = Maximized;
  Maximized = state == wsMaximized;
  Minimized = state == wsMinimized;
  // The frame moves from under the mouse (or goes, maximized): nothing of it stays hot; the
  // hover tracking starts again where the frame is.
  ResetObjectStates();
  ClearHotObject();
  if (!Maximized) StartHoverTimer();
  if (Minimized) minimizedSlotPending_ = true;
  RestoreBounds = TRect{};  // the client keeps the bounds to come back to
  RepaintFrame();
  TForm* main = Application()->MainForm();
  // The main form is told only by a child, and never while it is being destroyed.
  if (!main || main == form_ || main->Destroying()) return;
  if (Maximized) main->Perform(WM_SKINFORM_CHILDMAXIMIZED, 0, 0);
  else if (wasMaximized || Minimized) main->Perform(WM_SKINFORM_CHILDRESTORED, 0, 0);
}

// The pending flag is cleared before any check, so one request places the child at most once. It
// returns true only when the bounds actually changed.
bool TbsSkinForm::PlaceMinimizedChild() {
  if (!minimizedSlotPending_) return false;
  minimizedSlotPending_ = false;
  if (!Minimized || !IsMDIChild(form_)) return false;
  const TPoint slot = FindMinimizedSlot();
  const int w = MinTrackWidth(), h = MinTrackHeight();
  if (form_->Left() == slot.X && form_->Top() == slot.Y && form_->Width() == w && form_->Height() == h) return false;
  form_->SetBounds(slot.X, slot.Y, w, h);
  return true;
}

// Slots run rightward from the client's bottom-left, then one row up. For example, with a 650 x
// 570 area and 160 x 24 children, they go (0, 546), (160, 546), (320, 546), (480, 546), then (0,
// 522). Running past the top falls back to the first slot.
TPoint TbsSkinForm::FindMDIMinimizedSlot() {
  // The floor of 1 keeps each step of the search moving.
  const int w = std::max(1, MinTrackWidth()), h = std::max(1, MinTrackHeight());
  const TRect area = MDIClientArea();
  TForm* main = Application()->MainForm();
  auto taken = [&](int x, int y) {
    for (int i = 0; main && i < main->MDIChildCount(); ++i) {
      TForm* c = main->MDIChildren(i);
      if (c == form_ || !c->Visible()) continue;
      TbsSkinForm* sf = SkinFormOf(c);
      if (sf && sf->Minimized && c->Left() == x && c->Top() == y) return true;
    }
    return false;
  };
  int x = 0, y = area.Height() - h;
  while (taken(x, y)) {
    x += w;
    if (x + w > area.Width()) {
      x = 0;
      y -= h;
    }
    if (y < 0) return TPoint{0, area.Height() - h};
  }
  return TPoint{x, y};
}

// Every child is first asked to fit, so maximized ones refill the area. Minimized ones then move
// to a fresh slot, keeping their size.
void TbsSkinForm::RefitChildren() {
  if (form_->FormStyle() != fsMDIForm) return;
  for (int i = 0; i < form_->MDIChildCount(); ++i) form_->MDIChildren(i)->Perform(WM_SKINFORM_FITMDICHILD, 0, 0);
  for (int i = 0; i < form_->MDIChildCount(); ++i) {
    TForm* c = form_->MDIChildren(i);
    TbsSkinForm* sf = SkinFormOf(c);
    if (!sf || !sf->Minimized) continue;
    const TPoint slot = sf->FindMinimizedSlot();
    if (slot.X != c->Left() || slot.Y != c->Top()) c->SetBounds(slot.X, slot.Y, c->Width(), c->Height());
  }
}

// The client's window procedure is chained: a previously hooked client gets its old procedure
// back, and the new one is watched through a free notification.
void TbsSkinForm::HookMDIClient() {
  TMDIClient* client = form_->ClientHandle();
  if (!client || client == hookedClient_) return;
  if (hookedClient_) {
    hookedClient_->WindowProc = previousClientProc_;
    RemoveFreeNotification(hookedClient_);
  }
  hookedClient_ = client;
  FreeNotification(client);
  previousClientProc_ = client->WindowProc;
  // Background erasing is painted here and never reaches the previous procedure. Other messages go
  // to it first, and a resize then refits the children.
  client->WindowProc = [this](TMessage& m) {
    if (m.Msg == WM_ERASEBKGND && m.WParam && !Destroying()) {
      PaintMDIClientBackground(reinterpret_cast<TCanvas*>(m.WParam));
      m.Result = 1;
      return;
    }
    if (previousClientProc_) previousClientProc_(m);
    if (m.Msg == WM_SIZE && !Destroying() && !form_->Destroying()) {
      RefitChildren();
      // DrawLogo is given the client size, so a resize repaints the client to move the logo.
      if (!LogoBitMap.Empty() && hookedClient_) hookedClient_->Invalidate();
    }
  };
  client->Invalidate();
}

void TbsSkinForm::PaintMDIClientBackground(TCanvas* canvas) {
  const int cw = hookedClient_->ClientWidth(), ch = hookedClient_->ClientHeight();
  const TRect client = Rect(0, 0, cw, ch);
  auto tile = [&](const TBitmap& t) {
    // A zero-sized bitmap would never advance the loops, so empty tiles are skipped.
    if (cw <= 0 || ch <= 0 || t.Empty()) return;
    for (int x = 0; x < cw; x += t.Width())
      for (int y = 0; y < ch; y += t.Height()) canvas->Draw(x, y, t);
  };
  // The skin's MDI background picture is used when its index is set, else the form's background
  // picture. Failing that, the skin's client part is tiled; without a skin, the client is filled
  // with the workspace colour. The logo is drawn unless a skin falls back to the solid fill.
  const TbsSkinData* d = skinned_ ? skinData_ : nullptr;
  TBitmap* picture = d ? d->ActivePicture(d->MdiBgPictureIndex >= 0 ? d->MdiBgPictureIndex : d->BgPictureIndex)
                       : nullptr;
  if (picture) {
    tile(*picture);
  } else if (d && !IsNullRect(d->ClientRect)) {
    // The skin's client part, as the form's own client background.
    TBitmap t;
    t.SetPixelFormat(pf24bit);
    t.SetSize(RectWidth(d->ClientRect), RectHeight(d->ClientRect));
    t.Canvas()->CopyRect(Rect(0, 0, t.Width(), t.Height()), *d->Picture->Canvas(), d->ClientRect);
    tile(t);
  } else {
    canvas->Brush.Style = bsSolid;
    canvas->Brush.Color = d ? clBtnFace : clAppWorkSpace;
    canvas->FillRect(client);
    if (d) return;
  }
  DrawLogo(canvas, cw, ch);
}

void TbsSkinForm::AddWindowMenuItem() {
  TForm* main = Application()->MainForm();
  // The item exists only while the main form is skinned and has a window menu. It is found again
  // by name, so repeated shows reuse it and only its caption and check mark change.
  if (!main || main == form_ || !SkinFormOf(main) || !main->WindowMenu) return;
  const std::string name = form_->Name() + kChildItemSuffix;
  TMenuItem* item = ChildItem(main->WindowMenu, name);
  if (!item) {
    item = new TMenuItem(nullptr);
    item->SetName(name);
    TForm* child = form_;
    // Clicking brings a minimized child back to normal before showing it.
    item->OnClick = [child](TComponent*) {
      if (TbsSkinForm* sf = SkinFormOf(child); sf && sf->Minimized) sf->SetSkinWindowState(wsNormal);
      child->Show();
    };
    main->WindowMenu->Add(item);
  }
  item->Caption = form_->Caption();
  item->Checked = main->ActiveMDIChild() == form_;
}

void TbsSkinForm::RemoveWindowMenuItem() {
  TForm* main = Application()->MainForm();
  if (!main || main == form_ || main->Destroying() || !main->WindowMenu) return;
  TMenuItem* menu = main->WindowMenu;
  if (TMenuItem* item = ChildItem(menu, form_->Name() + kChildItemSuffix)) menu->Delete(menu->IndexOf(item));
  if (main->MDIChildCount() == 0)
    for (int i = 0; i < menu->Count(); ++i)
      if (IsChildItemName(menu->Items(i)->Name())) {
        menu->Delete(i);
        break;
      }
}

void TbsSkinForm::CheckWindowMenuItems() {
  TForm* main = Application()->MainForm();
  if (!main || !main->WindowMenu) return;
  TForm* active = main->ActiveMDIChild();
  // With no active child the name stays empty, while every child item's name holds the suffix, so
  // all items end unchecked.
  const std::string activeName = active ? active->Name() + kChildItemSuffix : std::string();
  TMenuItem* menu = main->WindowMenu;
  for (int i = 0; i < menu->Count(); ++i)
    if (TMenuItem* item = menu->Items(i); IsChildItemName(item->Name())) item->Checked = item->Name() == activeName;
}

void TbsSkinForm::MDIMessage(TMessage& msg) {
  TbsSkinForm* mainSkin = SkinFormOf(Application()->MainForm());
  switch (msg.Msg) {
    case WM_SKINFORM_CHILDMAXIMIZED:
      HasMaximizedChild = true;
      RepaintFrame();
      if (MainMenuBar) MainMenuBar->ChildMaximized();
      break;
    case WM_SKINFORM_CHILDRESTORED:
      // Another child may still be maximized; only when none is does the flag clear.
      if (!FindMaximizedChild()) HasMaximizedChild = false;
      RepaintFrame();
      if (MainMenuBar) MainMenuBar->ChildRestored();
      break;
    case WM_SKINFORM_FITMDICHILD:
      if (Maximized && IsMDIChild(form_)) {
        const TRect area = MDIClientArea();
        form_->SetBounds(0, 0, area.Width(), area.Height());
      }
      break;
    case WM_SKINDATA_AFTERCHANGE:
      // Only a change of this form's own skin data refits the children.
      if (reinterpret_cast<TbsSkinData*>(msg.WParam) == skinData_ && skinData_) RefitChildren();
      break;
    case WM_SHOWWINDOW:
      if (form_->FormStyle() == fsMDIForm) {
        if (msg.WParam) HookMDIClient();
      } else if (IsMDIChild(form_)) {
        // Showing and hiding along with the main form changes nothing in its list.
        if (msg.WParam) AddWindowMenuItem();
        else if (msg.LParam != SW_PARENTCLOSING) RemoveWindowMenuItem();
      }
      break;
    case WM_SETTEXT:
      if (!IsMDIChild(form_)) break;
      if (TForm* main = Application()->MainForm(); main && main->WindowMenu)
        if (TMenuItem* item = ChildItem(main->WindowMenu, form_->Name() + kChildItemSuffix))
          item->Caption = form_->Caption();
      if (mainSkin && mainSkin != this) {
        if (Maximized) mainSkin->RepaintFrame();  // its caption names this child
        if (mainSkin->MDITabsBar) mainSkin->MDITabsBar->DrawTab(form_);  // its tab shows its caption
      }
      break;
    case WM_MDIACTIVATE: {
      // The child gaining activation tells the main form's bars, which merge its menu.
      if (!IsMDIChild(form_) || reinterpret_cast<TForm*>(msg.LParam) != form_) break;
      CheckWindowMenuItems();
      if (mainSkin && mainSkin != this) {
        if (Maximized) mainSkin->RepaintFrame();
        if (mainSkin->MDITabsBar) {
          mainSkin->MDITabsBar->AddTab(form_);  // a child's tab comes with its first activation
          mainSkin->MDITabsBar->UpdateActiveTab();
        }
        if (mainSkin->MainMenuBar) mainSkin->MainMenuBar->Rebuild();
      }
      break;
    }
    default:
      break;
  }
}

void TbsSkinForm::MDIChildGone() {
  if (hookedClient_) {
    // The old procedure goes back only while the form still owns that client.
    if (form_ && form_->ClientHandle() == hookedClient_) hookedClient_->WindowProc = previousClientProc_;
    RemoveFreeNotification(hookedClient_);
    hookedClient_ = nullptr;
  }
  if (!IsMDIChild(form_)) return;
  TForm* main = Application()->MainForm();
  TbsSkinForm* mainSkin = SkinFormOf(main);
  if (!main || main == form_ || main->Destroying() || !mainSkin || mainSkin == this) return;
  if (mainSkin->MDITabsBar) mainSkin->MDITabsBar->RemoveTab(form_);
  RemoveWindowMenuItem();
  // A maximized child leaving tells the main form it was restored, so its menu bar and caption
  // stop showing it.
  if (Maximized) {
    Maximized = false;
    main->Perform(WM_SKINFORM_CHILDRESTORED, 0, 0);
  }
}

bool TbsSkinForm::MaximizedMDIChild() const {
  return Maximized && form_ && form_->FormStyle() == fsMDIChild;
}
